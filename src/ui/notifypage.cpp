/*
 * Builds the Notify List tab: a tool bar, a row of column switches and a tree view mirroring the
 * NotifyList of the attached ServerConnection. Every action changes the NotifyList, copies its
 * captions into the settings, then calls refreshView, which rebuilds or refills the items and
 * recomputes buttons and column widths. Until attach there is no list and the actions do nothing;
 * after it, the connection's notifyChanged also drives refreshView. A caption edit needs
 * NotifyListView's one-shot permission and is applied on a queued call after the editor closes.
 */
#include "ui/notifypage.h"

#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "core/frontend.h"
#include "net/notifylist.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
// Each item keeps its entry's caption under this role as well as in its text, so the caption from
// before an edit is still known after the editor has replaced the text.
constexpr int CaptionRole = Qt::UserRole + 1;

// The view's column for each switch, in notifylimit order.
constexpr std::array<int, 8> SwitchColumn = {1 + NotifyEntry::Address, 1 + NotifyEntry::Channels,
                                             1 + NotifyEntry::Idle,    1 + NotifyEntry::Name,
                                             1 + NotifyEntry::Ping,    1 + NotifyEntry::Server,
                                             1 + NotifyEntry::Time,    1 + NotifyEntry::Version};

QIcon markIcon(const QColor& fill, const QColor& border) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(fill);
    // The 9-pixel circle inset by 1.5 keeps the 1.5-pixel pen inside the 12-pixel transparent
    // square.
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return QIcon(pixmap);
}

QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    return button;
}
} // namespace

const QStringList NotifyPage::ColumnCaptions = {
    QStringLiteral("NickName"), QStringLiteral("Name"),    QStringLiteral("Address"),
    QStringLiteral("Server"),   QStringLiteral("Idle"),    QStringLiteral("Ping"),
    QStringLiteral("Time"),     QStringLiteral("Version"), QStringLiteral("Channels")};
// One floor in pixels per column of ColumnCaptions, caption column first.
const std::array<int, 9> NotifyPage::MinimumWidths = {100, 25, 35, 30, 20, 25, 25, 35, 45};

NotifyListView::NotifyListView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("notifylistview"));
    setRootIsDecorated(false);
    setSelectionMode(SingleSelection);
    setAllColumnsShowFocus(true);
    // One-shot, so each beginEdit opens one window of EditPermissionMs in which a single edit may
    // start; double-clicks and other triggers outside it are refused.
    m_editPermission.setSingleShot(true);
    m_editPermission.setInterval(EditPermissionMs);
}

void NotifyListView::beginEdit() {
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    // The timer must run before editItem, because editItem reaches the edit override, which
    // refuses without the permission.
    m_editPermission.start();
    setFocus();
    editItem(item, 0);
}

bool NotifyListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the caption, and only while the permission runs; it is used up by the edit.
    if (index.column() != 0 || !m_editPermission.isActive() ||
        !QTreeWidget::edit(index, trigger, event))
        return false;
    // Stopped only after the base class accepted, so a refused attempt leaves the permission
    // running.
    m_editPermission.stop();
    return true;
}

NotifyPage::NotifyPage(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings),
      m_onlineIcon(markIcon(QColor(0x3c, 0xb3, 0x4a), QColor(0x1d, 0x6b, 0x27))),
      m_offlineIcon(markIcon(QColor(0xd8, 0xd8, 0xd8), QColor(0x80, 0x80, 0x80))) {
    setObjectName(QStringLiteral("notifypage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildSwitches());
    m_view = new NotifyListView(this);
    m_view->setHeaderLabels(ColumnCaptions);
    m_view->header()->setStretchLastSection(false);
    layout->addWidget(m_view, 1);
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, &NotifyPage::updateButtons);
    // itemChanged also fires while refreshView writes items; m_rebuilding makes captionEdited
    // ignore those.
    connect(m_view, &QTreeWidget::itemChanged, this, &NotifyPage::captionEdited);
    // Before attach there is no list, so this only sets buttons and column widths for an empty
    // view.
    refreshView();
}

QWidget* NotifyPage::buildToolBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("notifytoolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_add = toolButton(QStringLiteral("ToolButton5"), QStringLiteral("Add User"), bar);
    m_edit = toolButton(QStringLiteral("ToolButton18"), QStringLiteral("Edit User"), bar);
    m_delete = toolButton(QStringLiteral("ToolButton19"), QStringLiteral("Delete User"), bar);
    m_refresh = toolButton(QStringLiteral("ToolButton23"), QStringLiteral("Refresh User"), bar);
    m_dcc = toolButton(QStringLiteral("ToolButton24"), QStringLiteral("Request DCC Chat"), bar);
    m_query =
        toolButton(QStringLiteral("ToolButton26"), QStringLiteral("Request Private Chat"), bar);
    for (QToolButton* button : {m_add, m_edit, m_delete, m_refresh, m_dcc, m_query})
        row->addWidget(button);
    row->addStretch(1);
    connect(m_add, &QToolButton::clicked, this, &NotifyPage::addUser);
    connect(m_edit, &QToolButton::clicked, this, &NotifyPage::editUser);
    connect(m_delete, &QToolButton::clicked, this, &NotifyPage::deleteUser);
    connect(m_refresh, &QToolButton::clicked, this, &NotifyPage::refreshUser);
    connect(m_dcc, &QToolButton::clicked, this, &NotifyPage::requestDccChat);
    connect(m_query, &QToolButton::clicked, this, &NotifyPage::requestPrivateChat);
    return bar;
}

QWidget* NotifyPage::buildSwitches() {
    static const std::array<const char*, 8> names = {
        "addressbutton", "channelsbutton", "idlebutton", "namebutton",
        "pingbutton",    "serverbutton",   "timebutton", "versionbutton"};
    static const std::array<const char*, 8> captions = {
        "Show Address", "Show Channels", "Show Idle", "Show Name",
        "Show Ping",    "Show Server",   "Show Time", "Show Version"};
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("notifyswitches"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const QString& limit = m_settings.notify.notifylimit;
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        QToolButton* button =
            toolButton(QString::fromLatin1(names[i]), QString::fromLatin1(captions[i]), bar);
        button->setCheckable(true);
        // A switch is on unless its character is '0'; missing characters count as off, so "101"
        // turns on address and idle and leaves the other six off.
        button->setChecked(int(i) < limit.size() && limit[int(i)] != u'0');
        connect(button, &QToolButton::clicked, this, &NotifyPage::switchClicked);
        m_switches[i] = button;
    }
    // Shown in the order of the columns they switch.
    std::array<QToolButton*, 8> byColumn{};
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        byColumn[std::size_t(SwitchColumn[i] - 1)] = m_switches[i];
    for (QToolButton* button : byColumn)
        row->addWidget(button);
    row->addStretch(1);
    return bar;
}

void NotifyPage::attach(ServerConnection* connection, FrontEnd* frontEnd) {
    m_connection = connection;
    m_frontEnd = frontEnd;
    connect(connection, &ServerConnection::notifyChanged, this, &NotifyPage::refreshView);
    refreshView();
}

NotifyList* NotifyPage::list() const {
    // Null until attach; each action checks for a list through this call.
    return m_connection ? &m_connection->notifyList() : nullptr;
}

QString NotifyPage::selectedCaption() const {
    const QList<QTreeWidgetItem*> selected = m_view->selectedItems();
    // Reads the role, not the text, so an item mid-edit still names its entry.
    return selected.isEmpty() ? QString() : selected.first()->data(0, CaptionRole).toString();
}

int NotifyPage::selectedIndex() const {
    const QString caption = selectedCaption();
    // -1 without a list or selection; otherwise whatever indexOf reports for the caption.
    return list() && !caption.isEmpty() ? list()->indexOf(caption) : -1;
}

void NotifyPage::select(int index) {
    // Out-of-range indexes, including -1, give a null item and are ignored.
    QTreeWidgetItem* item = m_view->topLevelItem(index);
    if (!item) return;
    m_view->setCurrentItem(item);
    item->setSelected(true);
    m_view->scrollToItem(item);
}

void NotifyPage::updateButtons() {
    NotifyList* notify = list();
    NotifyList::Buttons buttons;
    if (notify) buttons = notify->buttons(selectedIndex());
    // The limit holds with nothing selected too.
    const bool full = notify && notify->entries().size() >= std::size_t(NotifyList::MaxEntries);
    m_add->setEnabled(notify && buttons.add && !full);
    m_edit->setEnabled(buttons.edit);
    m_delete->setEnabled(buttons.remove);
    m_refresh->setEnabled(buttons.refresh);
    m_dcc->setEnabled(buttons.dcc);
    m_query->setEnabled(buttons.query);
}

// Called only with a list; true when the counts and each caption match in order, meaning the items
// can be refilled in place.
bool NotifyPage::captionsMatchView() const {
    const std::vector<NotifyEntry>& entries = list()->entries();
    if (int(entries.size()) != m_view->topLevelItemCount()) return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (m_view->topLevelItem(int(i))->data(0, CaptionRole).toString() != entries[i].caption)
            return false;
    return true;
}

void NotifyPage::fillItem(QTreeWidgetItem* item, int index) {
    // index is both the item's row and the entry's position, which refreshView keeps equal.
    // Details past the end of entry.columns show empty, as QList::value returns a default QString.
    // Rewriting the text from the entry also undoes a rejected edit left in the item.
    const NotifyEntry& entry = list()->entries()[std::size_t(index)];
    item->setData(0, CaptionRole, entry.caption);
    item->setText(0, entry.caption);
    item->setIcon(0, entry.mark == NotifyEntry::Online ? m_onlineIcon : m_offlineIcon);
    item->setToolTip(0, entry.mark == NotifyEntry::Online ? QStringLiteral("Online")
                                                          : QStringLiteral("Offline"));
    for (int column = 0; column < NotifyEntry::ColumnCount; ++column)
        item->setText(column + 1, entry.columns.value(column));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

void NotifyPage::refreshView() {
    // Set across the rebuild so the itemChanged from setData and setText is ignored by
    // captionEdited.
    m_rebuilding = true;
    if (list()) {
        // Marks and details change while the user may be editing: keep the items then.
        if (!captionsMatchView()) {
            // Captured before clear and restored by caption, so the selection follows its entry
            // even when rows shift.
            const QString selected = selectedCaption();
            m_view->clear();
            for (std::size_t i = 0; i < list()->entries().size(); ++i)
                m_view->addTopLevelItem(new QTreeWidgetItem);
            if (!selected.isEmpty()) select(list()->indexOf(selected));
        }
        for (int i = 0; i < m_view->topLevelItemCount(); ++i)
            fillItem(m_view->topLevelItem(i), i);
    }
    m_rebuilding = false;
    updateButtons();
    layoutNotifyColumns();
}

bool NotifyPage::columnShown(int column) const {
    for (std::size_t i = 0; i < m_switches.size(); ++i)
        if (SwitchColumn[i] == column) return m_switches[i]->isChecked();
    // Column 0 and any column no switch names are always shown.
    return true;
}

void NotifyPage::layoutNotifyColumns() {
    const QFontMetrics metrics(m_view->font());
    for (int column = 0; column < int(MinimumWidths.size()); ++column) {
        if (!columnShown(column)) {
            m_view->setColumnHidden(column, true);
            continue;
        }
        m_view->setColumnHidden(column, false);
        // Width is the larger of the floor and the widest text, plus padding: with a 16-pixel
        // icon, a caption column whose widest nick is 80 pixels gets max(100, 80) + 22 + 15 = 137.
        int widest = MinimumWidths[std::size_t(column)];
        for (int i = 0; i < m_view->topLevelItemCount(); ++i)
            widest = qMax(widest, metrics.horizontalAdvance(m_view->topLevelItem(i)->text(column)));
        // The mark's icon shares the caption column.
        const int icon = column == 0 ? m_view->iconSize().width() + 6 : 0;
        m_view->setColumnWidth(column, widest + icon + WidthPadding);
    }
}

void NotifyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_view->setFocus();
}

void NotifyPage::storeCaptions() {
    // Keeps the settings' notifies equal to the list's captions after each add, rename or delete.
    if (list()) m_settings.notify.notifies = list()->captions();
}

void NotifyPage::addUser() {
    NotifyList* notify = list();
    // Checked again because addUser is public and can be called while Add is disabled.
    if (!notify || notify->entries().size() >= std::size_t(NotifyList::MaxEntries)) return;
    const int index = notify->addEntry();
    storeCaptions();
    refreshView();
    // Selected only after refreshView has created the new entry's item.
    select(index);
    m_view->setFocus();
}

void NotifyPage::editUser() {
    // Edits only when the selected caption is found in the list.
    if (selectedIndex() >= 0) m_view->beginEdit();
}

void NotifyPage::captionEdited(QTreeWidgetItem* item, int column) {
    if (m_rebuilding || column != 0) return;
    // The role still holds the name from before the edit, while the text holds what the user
    // typed.
    const QString oldCaption = item->data(0, CaptionRole).toString();
    const QString text = item->text(0);
    // The editor is still closing: change the items after it has gone.
    QMetaObject::invokeMethod(
        this, [this, oldCaption, text] { finishEdit(oldCaption, text); }, Qt::QueuedConnection);
}

void NotifyPage::finishEdit(const QString& oldCaption, const QString& text) {
    NotifyList* notify = list();
    if (!notify) return;
    // The entry is looked up by its old caption because its row may have moved since the edit
    // began.
    const NotifyList::EditResult result = notify->renameEntry(notify->indexOf(oldCaption), text);
    if (result == NotifyList::EditResult::Disallowed && m_frontEnd)
        m_frontEnd->showMessage(MessageKind::Warning,
                                QStringLiteral("Cannot use the following characters in a "
                                               "Nickname: \r\n") +
                                    NotifyList::DisallowedCharacters);
    // On Renamed the entry is selected under the trimmed text; otherwise under the old caption.
    const QString caption = result == NotifyList::EditResult::Renamed ? text.trimmed() : oldCaption;
    storeCaptions();
    // refreshView refills items from the list, so a refused name vanishes from the view.
    refreshView();
    select(notify->indexOf(caption));
}

void NotifyPage::deleteUser() {
    NotifyList* notify = list();
    const int index = selectedIndex();
    if (!notify || index < 0) return;
    // removeEntry gives the row to select next; a negative value selects nothing.
    const int next = notify->removeEntry(index);
    storeCaptions();
    refreshView();
    if (next >= 0) {
        select(next);
        m_view->setFocus();
    }
}

void NotifyPage::refreshUser() {
    const int index = selectedIndex();
    if (index < 0) return;
    // A non-negative index implies a list, so list() is not null here.
    list()->refresh(index);
    refreshView();
}

void NotifyPage::requestDccChat() {
    const QString caption = selectedCaption();
    if (!caption.isEmpty()) offerDccChat(caption);
}

void NotifyPage::offerDccChat(const QString& nick) {
    // Does nothing until attachDcc has supplied a DccActions.
    if (m_dccActions) m_dccActions->offerChat(nick);
}

void NotifyPage::requestPrivateChat() {
    const QString caption = selectedCaption();
    // Needs both a selection and an attached MessageSender.
    if (!caption.isEmpty() && m_sender) m_sender->startPrivateChat(caption);
}

void NotifyPage::switchClicked() {
    // Built in m_switches order, not screen order: address and ping on gives "10001000". It is
    // stored in the settings and passed to the list before the columns are laid out again.
    QString limit;
    for (QToolButton* button : m_switches)
        limit += button->isChecked() ? u'1' : u'0';
    m_settings.notify.notifylimit = limit;
    if (list()) list()->setColumnSwitches(limit);
    layoutNotifyColumns();
}

} // namespace zephlin
