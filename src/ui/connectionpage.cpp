/*
 * Builds the settings page as a set of tabs. The constructor makes the Connection tab and five
 * fixed tabs. The attach calls then hand in the server connection, the message sender and the
 * optional Scripting, Sounds and Misc pages, adding each optional page only once. The line edits
 * and check boxes come from boundLineEdit and boundCheckBox and write into the settings model as
 * they change. The nickname list is only a view of settings.user.nicks: every change to that list
 * is followed by refreshNicknames, which also runs when the connection emits nicknamesChanged.
 */
#include "ui/connectionpage.h"

#include "commands/messagesender.h"
#include "net/serverconnection.h"
#include "settings/settings.h"
#include "ui/aliaspage.h"
#include "ui/channelspage.h"
#include "ui/chattext/tchattext.h"
#include "ui/ignorepage.h"
#include "ui/messagespage.h"
#include "ui/miscpage.h"
#include "ui/notifypage.h"
#include "ui/rawdatapage.h"
#include "ui/scripts/scriptingpage.h"
#include "ui/serverpanel.h"
#include "ui/soundspage.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zephlin {

// Tabs keep this order: Connection, Messages, Notify List, Aliases, Channels and Ignore. Later
// attach calls add Scripting, Sounds and Misc after these, in the order the calls are made.
ConnectionPage::ConnectionPage(Settings& settings, ServerList& servers, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("settingspanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingstabs"));
    m_tabs->addTab(buildConnectionTab(servers), QStringLiteral("Connection"));
    m_messagesPage = new MessagesPage(settings, m_tabs);
    m_tabs->addTab(m_messagesPage, QStringLiteral("Messages"));
    m_notifyPage = new NotifyPage(settings, m_tabs);
    m_tabs->addTab(m_notifyPage, QStringLiteral("Notify List"));
    m_aliasPage = new AliasPage(settings, m_tabs);
    m_tabs->addTab(m_aliasPage, QStringLiteral("Aliases"));
    m_channelsPage = new ChannelsPage(settings, m_tabs);
    m_tabs->addTab(m_channelsPage, QStringLiteral("Channels"));
    m_ignorePage = new IgnorePage(m_tabs);
    m_tabs->addTab(m_ignorePage, QStringLiteral("Ignore"));
    layout->addWidget(m_tabs);
}

QWidget* ConnectionPage::buildConnectionTab(ServerList& servers) {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("connectiontab"));
    auto* columns = new QHBoxLayout(tab);
    auto* serverBox = new QGroupBox(QStringLiteral("Servers"), tab);
    auto* serverLayout = new QVBoxLayout(serverBox);
    // The server tree takes the left column with stretch 1 and the right column gets stretch 2, so
    // two thirds of any extra width goes right. In the right column, the server-info tabs take the
    // spare height.
    m_serverPanel = new ServerPanel(m_settings, servers, serverBox);
    serverLayout->addWidget(m_serverPanel);
    // After the panel imports, the identity fields and lists are read again from the settings.
    connect(m_serverPanel, &ServerPanel::imported, this, &ConnectionPage::showImported);
    auto* right = new QVBoxLayout;
    right->addWidget(buildIdentityBox());
    right->addWidget(buildMessagesBox());
    right->addWidget(buildServerInfoTabs(), 1);
    columns->addWidget(serverBox, 1);
    columns->addLayout(right, 2);
    return tab;
}

// Passes the connection down to the server, notify and channels pages, and keeps it for nickname
// changes. Until this runs, choosing or deleting a nickname sends nothing to a server.
void ConnectionPage::attach(ServerConnection* connection, FrontEnd* frontEnd) {
    m_connection = connection;
    m_serverPanel->attach(connection, frontEnd);
    m_notifyPage->attach(connection, frontEnd);
    m_channelsPage->attach(connection);
    connect(connection, &ServerConnection::nicknamesChanged, this,
            &ConnectionPage::refreshNicknames);
}

void ConnectionPage::attachSender(MessageSender* sender) {
    m_sender = sender;
    m_notifyPage->attachSender(sender);
    m_channelsPage->attachSender(sender);
}

// If the tab already exists, this returns at once, so a repeated call adds no second tab and the
// new library is ignored.
void ConnectionPage::attachScripts(ScriptLibrary& library, FrontEnd* frontEnd) {
    if (m_scriptingPage) return;
    m_scriptingPage = new ScriptingPage(library, frontEnd, m_tabs);
    m_tabs->addTab(m_scriptingPage, QStringLiteral("Scripting"));
}

void ConnectionPage::attachSounds(Sounds& sounds, const QString& programFolder) {
    if (m_soundsPage) return;
    m_soundsPage = new SoundsPage(sounds, programFolder, m_tabs);
    m_tabs->addTab(m_soundsPage, QStringLiteral("Sounds"));
}

// The page is made once; later calls ignore their arguments and return the page made first.
MiscPage* ConnectionPage::attachMisc(Poster& poster, WebLinks& links,
                                     const QString& programFolder) {
    if (!m_miscPage) {
        m_miscPage = new MiscPage(m_settings, poster, links, programFolder, m_tabs);
        m_tabs->addTab(m_miscPage, QStringLiteral("Misc"));
    }
    return m_miscPage;
}

// The raw-data page is created by the constructor through buildServerInfoTabs, so it exists by the
// time this is called.
void ConnectionPage::attachRawData(RawDataFacility* facility) {
    m_rawDataPage->attach(facility);
}

// The object names given here are the ones showImported uses to find these edits, so they must
// stay in step.
QWidget* ConnectionPage::buildIdentityBox() {
    auto* box = new QGroupBox(QStringLiteral("Identity"), this);
    auto* form = new QFormLayout(box);
    UserSettings& user = m_settings.user;
    form->addRow(QStringLiteral("Full Name:"),
                 boundLineEdit(QStringLiteral("nametext"), user.name, box));
    form->addRow(QStringLiteral("E-Mail:"),
                 boundLineEdit(QStringLiteral("emailtext"), user.email, box));
    form->addRow(QStringLiteral("Identd:"),
                 boundLineEdit(QStringLiteral("identdtext"), user.identd, box));
    // SASL PLAIN at login; both empty: no SASL.
    form->addRow(QStringLiteral("Account:"),
                 boundLineEdit(QStringLiteral("saslaccounttext"), user.saslAccount, box));
    QLineEdit* password = boundLineEdit(QStringLiteral("saslpasswordtext"), user.saslPassword, box);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), password);
    m_mynicklistbox = new QListWidget(box);
    m_mynicklistbox->setObjectName(QStringLiteral("mynicklistbox"));
    m_mynicklistbox->setMaximumHeight(110);
    connect(m_mynicklistbox, &QListWidget::itemDoubleClicked, this,
            &ConnectionPage::nicknameChosen);
    auto* deleteAction = new QAction(QStringLiteral("Delete Nickname"), m_mynicklistbox);
    // The Delete key works only while the list has focus. The tool button below triggers the same
    // action.
    deleteAction->setShortcut(QKeySequence::Delete);
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    m_mynicklistbox->addAction(deleteAction);
    connect(deleteAction, &QAction::triggered, this, &ConnectionPage::deleteNickname);
    form->addRow(QStringLiteral("Nicknames:"), m_mynicklistbox);
    m_newNick = new QLineEdit(box);
    m_newNick->setObjectName(QStringLiteral("newnicktext"));
    m_newNick->setPlaceholderText(QStringLiteral("Add a Nickname and press Enter"));
    connect(m_newNick, &QLineEdit::returnPressed, this, &ConnectionPage::addNickname);
    auto* deleteButton = new QToolButton(box);
    deleteButton->setObjectName(QStringLiteral("deletenickbutton"));
    deleteButton->setDefaultAction(deleteAction);
    auto* nickRow = new QHBoxLayout;
    nickRow->addWidget(m_newNick, 1);
    nickRow->addWidget(deleteButton);
    // A row with an empty label puts the entry and the delete button under the list.
    form->addRow(QString(), nickRow);
    // The list is filled from the settings as soon as it is built.
    refreshNicknames();
    return box;
}

QWidget* ConnectionPage::buildMessagesBox() {
    auto* box = new QGroupBox(QStringLiteral("Messages"), this);
    auto* layout = new QVBoxLayout(box);
    MessageSettings& messages = m_settings.messages;
    layout->addWidget(boundCheckBox(QStringLiteral("CheckBox6"),
                                    QStringLiteral("Sent to Channels When you QUIT"),
                                    messages.quitEnabled, box));
    layout->addWidget(boundLineEdit(QStringLiteral("Edit2"), messages.quit, box));
    m_away = boundCheckBox(
        QStringLiteral("CheckBox8"),
        QStringLiteral("You are AWAY - Users will be given the message below when they attempt "
                       "to Private Msg. you ."),
        messages.awayEnabled, box);
    layout->addWidget(m_away);
    layout->addWidget(boundLineEdit(QStringLiteral("Edit14"), messages.away, box));
    m_invisible = boundCheckBox(QStringLiteral("CheckBox10"), QStringLiteral("Invisible"),
                                messages.invisible, box);
    layout->addWidget(m_invisible);
    // Only a click by the user goes to the server, after the box has set the model.
    connect(m_away, &QCheckBox::clicked, this, [this] {
        if (m_sender) m_sender->awayToggled();
    });
    connect(m_invisible, &QCheckBox::clicked, this, [this] {
        if (m_sender) m_sender->invisibleToggled();
    });
    return box;
}

QWidget* ConnectionPage::buildServerInfoTabs() {
    m_serverInfo = new QTabWidget(this);
    m_serverInfo->setObjectName(QStringLiteral("serverinfo"));
    m_motd = new Tchattext(m_serverInfo);
    m_motd->setObjectName(QStringLiteral("motdview"));
    m_serverInfo->addTab(m_motd, QStringLiteral("Message of the Day"));
    m_rawDataPage = new RawDataPage(m_serverInfo);
    m_serverInfo->addTab(m_rawDataPage, QStringLiteral("Raw Data"));
    return m_serverInfo;
}

void ConnectionPage::setConnectButtons(bool connectEnabled, bool disconnectEnabled) {
    m_serverPanel->setConnectButtons(connectEnabled, disconnectEnabled);
}

void ConnectionPage::setRawInputEnabled(bool enabled) {
    m_rawDataPage->setInputEnabled(enabled);
}

// Server lines are added to the message-of-the-day view in the server style.
void ConnectionPage::appendServerMessage(const QString& text) {
    m_motd->addline(StyleServer, text);
}

void ConnectionPage::clearServerMessages() {
    m_motd->clear();
}

// Reloads only the three identity edits, the nickname list and the notify view from the settings.
// Any edit that isn't found by its object name is skipped.
void ConnectionPage::showImported() {
    const UserSettings& user = m_settings.user;
    const std::pair<const char*, const QString*> fields[] = {
        {"nametext", &user.name}, {"emailtext", &user.email}, {"identdtext", &user.identd}};
    for (const auto& [name, text] : fields)
        if (auto* edit = findChild<QLineEdit*>(QLatin1String(name))) edit->setText(*text);
    refreshNicknames();
    m_notifyPage->refreshView();
}

// Clearing and refilling drops the current selection. The rows keep the order of
// settings.user.nicks, which deleteNickname relies on when it uses a row number as a list index.
void ConnectionPage::refreshNicknames() {
    m_mynicklistbox->clear();
    m_mynicklistbox->addItems(m_settings.user.nicks);
}

// The text is trimmed first, so "  bob " becomes "bob". Empty names and names with a space or
// comma are rejected, and the text is left in the box. A name already in the list adds nothing,
// but the box is still cleared.
void ConnectionPage::addNickname() {
    const QString nick = m_newNick->text().trimmed();
    if (nick.isEmpty() || nick.contains(u' ') || nick.contains(u',')) return;
    if (!m_settings.user.nicks.contains(nick)) {
        m_settings.user.nicks.append(nick);
        sortNicknames(m_settings.user.nicks);
        refreshNicknames();
    }
    m_newNick->clear();
}

// Removes the nickname in the current row, then selects the same row again, or the last row if the
// removed one was last. For example, deleting row 2 from [a,b,c] leaves [a,b] and selects row 1,
// b.
void ConnectionPage::deleteNickname() {
    const int row = m_mynicklistbox->currentRow();
    QStringList& nicks = m_settings.user.nicks;
    if (row < 0 || row >= nicks.size()) return;
    const QString deleted = nicks.takeAt(row);
    refreshNicknames();
    // When the list is now empty, nothing is selected and the nickname in use is left unchanged.
    if (nicks.isEmpty()) return;
    const int next = std::min(row, int(nicks.size()) - 1);
    m_mynicklistbox->setCurrentRow(next);
    // Only the nickname in use moves on, to the entry that takes its place;
    // deleting any other entry leaves the nickname alone.
    if (m_connection && deleted == m_connection->defaultNick())
        m_connection->changeNickname(nicks[next]);
}

// Double-clicking a nickname asks the server to switch to it, but only once a connection is
// attached.
void ConnectionPage::nicknameChosen() {
    const QListWidgetItem* item = m_mynicklistbox->currentItem();
    if (item && m_connection) m_connection->changeNickname(item->text());
}

} // namespace zephlin
