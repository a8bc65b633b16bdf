/*
 * Builds the channel-list tab: a toolbar of buttons and filter fields, a progress gauge and a
 * read-only tree view. The page holds no list data. attach binds it to a ChannelList: it shows the
 * list's model, sends the filters and button presses to the list, and redraws buttons, gauge and
 * columns from its signals. Everything starts disabled, and setConnected and showState switch
 * parts on.
 */
#include "ui/chanlist/channellistpage.h"

#include "chanlist/channellist.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zephlin {

ChannelListPage::ChannelListPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("channelpanel"));
    auto* layout = new QVBoxLayout(this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("chtoolbar"));
    // Buttons made with the third argument true are toggles that report through toggled; the
    // others only emit clicked.
    m_get = addButton(QStringLiteral("ToolButton8"), QStringLiteral("Get Channel List"), false);
    m_shortList = addButton(QStringLiteral("ToolButton20"), QStringLiteral("Short List"), true);
    m_addFavorite =
        addButton(QStringLiteral("ToolButton12"),
                  QStringLiteral("Add Selected Channel to Favorite Channels List"), false);
    m_refilter =
        addButton(QStringLiteral("ToolButton10"), QStringLiteral("Re-Filter Channel List"), false);
    m_smut = addButton(QStringLiteral("smutcheck"), QStringLiteral("Remove Adult Themes"), true);
    m_join =
        addButton(QStringLiteral("ToolButton21"), QStringLiteral("Join Selected Channel"), false);
    m_special = addButton(QStringLiteral("ToolButton41"),
                          QStringLiteral("Use Special Channel List Processing"), true);
    // buildFilters enables m_special, so it must run after m_special is created above.
    buildFilters();
    layout->addWidget(m_toolbar);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("channelguage"));
    // A 0..0 range shows QProgressBar's busy indicator until showProgress sets the list's real
    // maximum.
    m_gauge->setRange(0, 0);
    m_gauge->setValue(0);
    layout->addWidget(m_gauge);

    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("channellist"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_view, 1);
    m_toolbar->setEnabled(false);
    m_view->setEnabled(false);
}

QToolButton* ChannelListPage::addButton(const QString& name, const QString& caption,
                                        bool checkable) {
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setCheckable(checkable);
    // Every button starts disabled. showState enables them from the list's state, except Special
    // Processing, which buildFilters enables.
    button->setEnabled(false);
    m_toolbar->addWidget(button);
    return button;
}

void ChannelListPage::buildFilters() {
    m_toolbar->addSeparator();
    m_useKeyword = new QCheckBox(QStringLiteral("Keyword"), m_toolbar);
    m_useKeyword->setObjectName(QStringLiteral("CheckBox7"));
    m_toolbar->addWidget(m_useKeyword);
    m_keyword = new QLineEdit(m_toolbar);
    m_keyword->setObjectName(QStringLiteral("Edit1"));
    m_toolbar->addWidget(m_keyword);
    auto spin = [this](const QString& name, const QString& caption, int value) {
        m_toolbar->addWidget(new QLabel(caption, m_toolbar));
        auto* box = new QSpinBox(m_toolbar);
        box->setObjectName(name);
        // Both spin boxes share ChannelFilter's count bounds and start from a default-constructed
        // filter's minUsers and maxUsers.
        box->setRange(ChannelFilter::LowestCount, ChannelFilter::HighestCount);
        box->setValue(value);
        m_toolbar->addWidget(box);
        return box;
    };
    const ChannelFilter defaults;
    m_min = spin(QStringLiteral("SpinEdit1"), QStringLiteral("Min. Users"), defaults.minUsers);
    m_max = spin(QStringLiteral("SpinEdit3"), QStringLiteral("Max Users"), defaults.maxUsers);
    m_special->setEnabled(true);
}

// Needs a non-null list before any signal reaches pushFilter, showState, showProgress or the
// button lambdas, which use m_list unchecked. The filter widgets are connected only here, so edits
// made before attach go nowhere. The closing calls push the current filter and copy the list's
// state and progress into the page.
void ChannelListPage::attach(ChannelList* list) {
    m_list = list;
    m_view->setModel(list->model());
    m_view->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->header()->setStretchLastSection(true);
    connect(list, &ChannelList::stateChanged, this, &ChannelListPage::showState);
    connect(list, &ChannelList::progressChanged, this, &ChannelListPage::showProgress);
    connect(list, &ChannelList::shortListChanged, this, &ChannelListPage::showShortList);
    connect(m_useKeyword, &QCheckBox::toggled, this, &ChannelListPage::pushFilter);
    connect(m_keyword, &QLineEdit::textChanged, this, &ChannelListPage::pushFilter);
    connect(m_min, &QSpinBox::valueChanged, this, &ChannelListPage::pushFilter);
    connect(m_max, &QSpinBox::valueChanged, this, &ChannelListPage::pushFilter);
    connect(m_smut, &QToolButton::toggled, this, &ChannelListPage::pushFilter);
    // Special Processing and Short List go straight to the list's slots. Short List comes back to
    // the page through shortListChanged and showShortList.
    connect(m_special, &QToolButton::toggled, list, &ChannelList::setSpecialProcessing);
    connect(m_shortList, &QToolButton::toggled, list, &ChannelList::setShortList);
    connect(m_get, &QToolButton::clicked, list, &ChannelList::getChannelList);
    connect(m_refilter, &QToolButton::clicked, list, &ChannelList::refilter);
    // Join and Add Favorite pass the selected row, or -1 when nothing is selected; a double-click
    // passes the clicked row.
    connect(m_join, &QToolButton::clicked, this, [this] { m_list->joinSelected(selectedRow()); });
    connect(m_view, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { m_list->joinSelected(index.row()); });
    connect(m_addFavorite, &QToolButton::clicked, this,
            [this] { m_list->addSelectedToFavorites(selectedRow()); });
    pushFilter();
    showState();
    showProgress();
}

void ChannelListPage::setConnected(bool connected) {
    // The list is told only once it is attached, but the toolbar follows the connection either
    // way.
    if (m_list) m_list->setConnected(connected);
    m_toolbar->setEnabled(connected);
}

void ChannelListPage::pushFilter() {
    ChannelFilter filter;
    filter.useKeyword = m_useKeyword->isChecked();
    filter.keyword = m_keyword->text().trimmed();
    filter.minUsers = m_min->value();
    filter.maxUsers = m_max->value();
    filter.removeAdult = m_smut->isChecked();
    m_list->setFilter(filter);
}

void ChannelListPage::showState() {
    const bool get = m_list->getEnabled();
    const bool others = m_list->listButtonsEnabled();
    m_get->setEnabled(get);
    m_smut->setEnabled(get);
    // The four list buttons share one flag from the list, while Remove Adult Themes follows Get.
    for (QToolButton* button : {m_shortList, m_addFavorite, m_refilter, m_join})
        button->setEnabled(others);
    m_view->setEnabled(m_list->viewEnabled());
    // The rows look faded while they come in.
    QPalette palette = m_view->palette();
    // The text is ButtonText while the view is enabled and PlaceholderText while it is not. Both
    // colours are read from the page's own palette.
    palette.setColor(QPalette::Text, m_list->viewEnabled()
                                         ? QWidget::palette().color(QPalette::ButtonText)
                                         : QWidget::palette().color(QPalette::PlaceholderText));
    m_view->setPalette(palette);
}

void ChannelListPage::showProgress() {
    // Setting the range before the value keeps the value from being clamped to the old maximum. A
    // maximum of 0 shows the busy indicator.
    m_gauge->setRange(0, m_list->gaugeMaximum());
    m_gauge->setValue(m_list->gaugeValue());
}

void ChannelListPage::showShortList(bool on) {
    // Short mode hides the users and topic columns and the header, leaving the remaining columns.
    m_view->setColumnHidden(ChannelListModel::UsersColumn, on);
    m_view->setColumnHidden(ChannelListModel::TopicColumn, on);
    m_view->setHeaderHidden(on);
    // setChecked is called only on a real change, so a state set by the list does not reach
    // setShortList again through toggled.
    if (m_shortList->isChecked() != on) m_shortList->setChecked(on);
}

int ChannelListPage::selectedRow() const {
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Single selection gives at most one row; -1 stands for none.
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace zephlin
