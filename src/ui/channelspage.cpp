/*
 * Builds the Channels tab from three group boxes: a sortable, multi-select favourites list that is
 * loaded from the settings' favchannels and written back after every change, a join form with
 * channel, key and description, and an invite and private chat form. The connection and the sender
 * are attached after construction, and each action that sends something checks for its target
 * first and does nothing without it. A favourite is "#name", optionally followed by
 * DescriptionSeparator and a description, and joining one uses only the text before its first
 * space. Every line field has this page as its event filter, which swallows Return and Enter.
 */
#include "ui/channelspage.h"

#include "commands/messagesender.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

// Two spaces either side of the dash, so that joinFavorite can cut at the first space: "#foo  -
// music" joins "#foo".
const QString ChannelsPage::DescriptionSeparator = QStringLiteral("  -  ");

namespace {
QPushButton* pushButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Not auto-default, so a focused button does not become a dialog's default button for the
    // Return key.
    button->setAutoDefault(false);
    return button;
}

QToolButton* toolButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    return button;
}

QString withHash(const QString& channel) {
    // Empty input stays empty, so callers can still test for emptiness afterwards. "foo" becomes
    // "#foo", "#foo" is returned unchanged, and "foo key" becomes "#foo key".
    return channel.isEmpty() || channel.startsWith(u'#') ? channel : u'#' + channel;
}
} // namespace

ChannelsPage::ChannelsPage(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("channelspage"));
    auto* columns = new QHBoxLayout(this);
    columns->addWidget(buildFavoritesBox(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildJoinBox());
    right->addWidget(buildInviteBox());
    right->addStretch(1);
    columns->addLayout(right, 1);
}

QLineEdit* ChannelsPage::lineField(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Every field created here routes its events through eventFilter first.
    edit->installEventFilter(this);
    return edit;
}

QWidget* ChannelsPage::buildFavoritesBox() {
    auto* box = new QGroupBox(QStringLiteral("Favorite Channels"), this);
    auto* layout = new QVBoxLayout(box);
    auto* tools = new QHBoxLayout;
    QToolButton* joinSelected =
        toolButton(QStringLiteral("ToolButton9"), QStringLiteral("Join Selected Channels"), box);
    QToolButton* removeSelected = toolButton(
        QStringLiteral("ToolButton22"), QStringLiteral("Remove Selected Channels from List"), box);
    tools->addWidget(joinSelected);
    tools->addWidget(removeSelected);
    tools->addStretch(1);
    layout->addLayout(tools);
    m_favchannels = new QListWidget(box);
    m_favchannels->setObjectName(QStringLiteral("favchannels"));
    m_favchannels->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_favchannels->setSortingEnabled(true);
    // Sorting is on, so the stored order is not kept on screen. The first row becomes current only
    // when at least one favourite was loaded.
    m_favchannels->addItems(m_settings.favchannels);
    if (m_favchannels->count() > 0) m_favchannels->setCurrentRow(0);
    layout->addWidget(m_favchannels, 1);
    connect(joinSelected, &QToolButton::clicked, this, &ChannelsPage::joinSelectedClicked);
    connect(removeSelected, &QToolButton::clicked, this, &ChannelsPage::removeSelectedClicked);
    connect(m_favchannels, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { joinFavorite(item->text()); });
    return box;
}

QWidget* ChannelsPage::buildJoinBox() {
    auto* box = new QGroupBox(QStringLiteral("Join a Channel"), this);
    auto* grid = new QGridLayout(box);
    m_channel = lineField(QStringLiteral("Edit5"), box);
    m_key = lineField(QStringLiteral("Edit6"), box);
    m_description = lineField(QStringLiteral("Edit20"), box);
    QPushButton* join = pushButton(QStringLiteral("Button5"), QStringLiteral("Join"), box);
    QPushButton* add =
        pushButton(QStringLiteral("Button3"), QStringLiteral("Add to Favorites"), box);
    grid->addWidget(new QLabel(QStringLiteral("Channel"), box), 0, 0);
    grid->addWidget(m_channel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password"), box), 1, 0);
    grid->addWidget(m_key, 1, 1);
    grid->addWidget(join, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Description"), box), 2, 0);
    grid->addWidget(m_description, 2, 1);
    grid->addWidget(add, 2, 2);
    connect(join, &QPushButton::clicked, this, &ChannelsPage::joinClicked);
    connect(add, &QPushButton::clicked, this, &ChannelsPage::addToFavoritesClicked);
    return box;
}

QWidget* ChannelsPage::buildInviteBox() {
    auto* box = new QGroupBox(QStringLiteral("Invite and Private Chat"), this);
    auto* grid = new QGridLayout(box);
    m_inviteNick = lineField(QStringLiteral("Edit16"), box);
    m_inviteChannel = lineField(QStringLiteral("Edit17"), box);
    m_privateNick = lineField(QStringLiteral("Edit18"), box);
    QPushButton* invite = pushButton(QStringLiteral("Button12"), QStringLiteral("Invite"), box);
    QPushButton* doButton = pushButton(QStringLiteral("Button13"), QStringLiteral("Do"), box);
    grid->addWidget(new QLabel(QStringLiteral("Nickname"), box), 0, 0);
    grid->addWidget(m_inviteNick, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Channel"), box), 1, 0);
    grid->addWidget(m_inviteChannel, 1, 1);
    grid->addWidget(invite, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Start a Private Chat with"), box), 2, 0);
    grid->addWidget(m_privateNick, 2, 1);
    grid->addWidget(doButton, 2, 2);
    connect(invite, &QPushButton::clicked, this, &ChannelsPage::inviteClicked);
    connect(doButton, &QPushButton::clicked, this, &ChannelsPage::privateChatClicked);
    return box;
}

bool ChannelsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true stops Return and Enter from ever reaching the field, so pressing them in
        // any line field does nothing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChannelsPage::joinClicked() {
    QString text = m_channel->text().trimmed();
    // A key alone would join "# key".
    if (text.isEmpty()) return;
    // The key goes after a space and withHash runs on the whole text: channel "foo" with key "k"
    // sends "#foo k".
    const QString key = m_key->text().trimmed();
    if (!key.isEmpty()) text += u' ' + key;
    // With no sender attached, nothing is joined.
    if (m_sender) m_sender->joinChannel(withHash(text));
}

void ChannelsPage::addToFavoritesClicked() {
    // withHash leaves an empty channel empty, so the check below still rejects blank input.
    const QString channel = withHash(m_channel->text().trimmed());
    if (channel.isEmpty()) return;
    const QString description = m_description->text().trimmed();
    // Channel "foo" with description "music" is stored as "#foo  -  music"; without a description
    // it is just "#foo".
    addFavorite(description.isEmpty() ? channel : channel + DescriptionSeparator + description);
}

void ChannelsPage::addFavorite(const QString& item) {
    // Duplicates are not checked, and sorting places the new item among the others. Settings are
    // updated at once.
    m_favchannels->addItem(item);
    storeFavorites();
}

void ChannelsPage::joinSelectedClicked() {
    for (QListWidgetItem* item : m_favchannels->selectedItems())
        joinFavorite(item->text());
}

void ChannelsPage::removeSelectedClicked() {
    // Deleting a QListWidgetItem also takes it out of the list, so the settings are rewritten
    // afterwards from the rows that remain.
    qDeleteAll(m_favchannels->selectedItems());
    storeFavorites();
}

void ChannelsPage::inviteClicked() {
    const QString nick = m_inviteNick->text().trimmed();
    const QString channel = m_inviteChannel->text().trimmed();
    // Both fields and a connection are required; otherwise the click is ignored without a message.
    if (nick.isEmpty() || channel.isEmpty() || !m_connection) return;
    m_connection->sendLine(QStringLiteral("INVITE ") + nick + u' ' + channel);
    m_connection->setStatus(QStringLiteral("Invited ") + nick + QStringLiteral(" to ") + channel +
                            u'.');
}

void ChannelsPage::privateChatClicked() {
    const QString nick = m_privateNick->text().trimmed();
    if (!nick.isEmpty() && m_sender) m_sender->startPrivateChat(nick);
}

void ChannelsPage::joinFavorite(const QString& item) {
    // section takes the first space-separated word: "#foo  -  music" gives "#foo".
    if (m_sender) m_sender->joinChannel(item.section(u' ', 0, 0));
}

// Replaces the stored list with the rows in their current, sorted order.
void ChannelsPage::storeFavorites() {
    QStringList items;
    for (int i = 0; i < m_favchannels->count(); ++i)
        items << m_favchannels->item(i)->text();
    m_settings.favchannels = items;
}

} // namespace zephlin
