/*
 * Builds the program at start-up in a fixed dependency order and writes its state back at exit.
 * start() first picks and fills the home folder and reads the ini file and the server list. It
 * then builds the window and chats, the server connection, DCC, scripts and the command layer, and
 * each stage is handed pointers to objects made by earlier stages. Application itself serves as
 * the connection's teardown hook and as the target of the script objects' actions. Closing the
 * window runs shutdown(), which stops the connection, closes the chats and saves the settings, the
 * server list and the ignore list.
 */
#include "app/application.h"

#include "chattext/chatlook.h"
#include "dcc/fileserver.h"
#include "extras/shippedhelp.h"
#include "extras/shippedposters.h"
#include "net/serverconnection.h"
#include "settings/inifile.h"
#include "settings/programfolder.h"
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"
#include "ui/channelspage.h"
#include "ui/chats/chatpage.h"
#include "ui/chats/chatpanels.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/connectionpage.h"
#include "ui/dcc/fileserverpage.h"
#include "ui/dcc/filespage.h"
#include "ui/ignorepage.h"
#include "ui/mainwindow.h"
#include "ui/menumods/menumodpage.h"
#include "ui/miscpage.h"
#include "ui/themes/sendthemedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace zephlin {

namespace {
const QString IniName = QStringLiteral("zephlin.ini");
const QString ServerListName = QStringLiteral("zepsrvs.txt");
} // namespace

Application::Application(const CommandLine& commandLine) : m_commandLine(commandLine) {}

Application::~Application() = default;

bool Application::start(const QString& executableDir) {
    // m_folder is set here, and every later path (ini, server list, themes, logs) is built from
    // it. If this step fails, the caller gets false and nothing is built.
    if (!prepareHome(executableDir)) return false;
    const IniFile ini = loadSettings();
    // The bookmark comes from the settings just loaded, so the server list must be read after
    // loadSettings.
    const bool serversRead =
        m_servers.load(m_folder + ServerListName, m_settings.serverlistbookmark);
    // The order of these calls matters: startWindow makes m_window and m_chatActions for
    // startConnection, startDcc wraps m_connection, and startCommands dereferences m_dcc and
    // m_sounds.
    startWindow();
    startConnection();
    startDcc();
    startScripts();
    startCommands();

    m_window->setStatus(QStringLiteral("Welcome to ZephlinIRC!"));
    // The saved nick from the last exit is applied only once the connection exists.
    m_connection->changeNickname(m_settings.user.lastnick);
    // m_ignore is created in startConnection, but it reads its entries from the ini that
    // loadSettings kept.
    m_ignore->load(ini);
    m_window->connectionPage()->ignorePage()->attach(m_ignore.get());
    restoreWindow();
    if (!serversRead)
        m_window->showMessage(MessageKind::Warning,
                              QStringLiteral("Server List not found (zepsrvs.txt).  A blank Server "
                                             "List was created instead."));
    connectFromCommandLine();
    return true;
}

bool Application::prepareHome(const QString& executableDir) {
    ProgramFolderChoice choice;
    choice.homeOption = m_commandLine.home;
    choice.homeVariable = qEnvironmentVariable("ZEPHLIN_HOME");
    choice.executableDir = executableDir;
    choice.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The choice weighs the --home option, the ZEPHLIN_HOME variable, the executable's folder and
    // the platform's writable data location.
    m_folder = chooseProgramFolder(choice);
    const QString themes = m_folder + QStringLiteral("themes/");
    // A first start is recognised only by a missing themes folder, tested before anything is
    // written. Themes, posters and the example menu mod are installed only on a first start, so
    // later starts leave the user's copies alone.
    const bool firstStart = !QFileInfo::exists(themes);
    if (!prepareProgramFolder(m_folder)) {
        qWarning("Can't create the home folder %s", qPrintable(m_folder));
        return false;
    }
    installFontSubstitutions();
    // An install failure only warns; start-up goes on with whatever the folder holds.
    if (firstStart && !installshippedthemes(themes))
        qWarning("Can't write the shipped themes into %s", qPrintable(themes));
    if (firstStart && !installShippedPosters(m_folder + QStringLiteral("posters/")))
        qWarning("Can't write the shipped posters into %s", qPrintable(m_folder));
    if (firstStart && !installShippedMenuMod(m_folder + QStringLiteral("Menu Mods/")))
        qWarning("Can't write the example menu mod into %s", qPrintable(m_folder));
    // Also for a home folder made before the help pages came.
    if (!QFileInfo::exists(m_folder + QStringLiteral("Help")) &&
        !installShippedHelp(m_folder + QStringLiteral("Help/")))
        qWarning("Can't write the help pages into %s", qPrintable(m_folder));
    return true;
}

void Application::startWindow() {
    const QString themes = m_folder + QStringLiteral("themes/");
    // The window keeps the settings and server list by reference. Both are declared before
    // m_window, so they are destroyed after it.
    m_window = std::make_unique<MainWindow>(m_settings, m_servers);
    m_raw = std::make_unique<RawDataFacility>(*m_window, m_folder);
    m_chats = std::make_unique<ChatRegistry>(*m_window, m_settings.chats,
                                             m_folder + QStringLiteral("logs"));
    m_chats->pickersetup();
    // An empty theme-use list is replaced by the defaults before the window is given it.
    if (m_settings.display.themeuses.isEmpty()) m_settings.display.themeuses = defaultthemeuses();
    m_window->attachThemes(themes, m_settings.display.themeuses);
    // startConnection runs later, so this nick supplier may be called with no connection yet. In
    // that case it falls back to the nick saved in the settings.
    m_window->attachChats(*m_chats, themes, &m_settings.display.themeuses, [this] {
        return m_connection ? m_connection->defaultNick() : m_settings.user.lastnick;
    });
    m_webLinks = std::make_unique<WebLinks>(m_settings.browser, m_starter, *m_window, m_folder);
    // startPoster uses the window's picker and m_webLinks, so it must follow both.
    startPoster();
    m_chatActions = std::make_unique<ChatActions>(*m_chats, m_scripts, m_settings);
    // The lambda reads m_chatActions only when a channel is left, and by then it has been made.
    m_chats->setLeaveChannel([this](Tpickeritem& chat) { m_chatActions->leaveChannel(chat); });
}

void Application::startConnection() {
    // Every field ends up pointing at a member declared before m_connection, so each one is
    // destroyed after the connection.
    ConnectionServices services;
    services.ui = m_window.get();
    services.events = &m_scripts;
    services.raw = m_raw.get();
    // Application privately implements ConnectionTeardown, so the connection's teardown calls
    // reach the overrides in the header.
    services.teardown = this;
    services.resolver = &m_resolver;
    services.settings = &m_settings;
    services.servers = &m_servers;
    services.chats = m_chatActions.get();
    m_sounds = std::make_unique<Sounds>(m_settings.sound, m_folder, m_wavplayer, m_midplayer);
    m_scripts.setSoundHook(m_sounds.get());
    services.sounds = m_sounds.get();
    services.dcc = &m_dccOffers;
    // The ignore list and the channel list are built on link objects that have no connection yet.
    // The setConnection calls below complete the links once m_connection exists.
    m_ignore = std::make_unique<IgnoreList>(m_protectionLink);
    services.protection = m_ignore.get();
    m_channelList = std::make_unique<ChannelList>(m_listHost);
    services.channelList = m_channelList.get();
    m_connection = std::make_unique<ServerConnection>(services);
    m_protectionLink.setConnection(m_connection.get());
    m_listHost.setConnection(m_connection.get());
    m_listHost.setFavorites([this](const QString& channel) {
        m_window->connectionPage()->channelsPage()->addFavorite(channel);
    });
    m_window->attachChannelList(m_channelList.get());
}

void Application::startCommands() {
    // Notify captions and column switches are pushed from the settings into the connection's
    // notify list; shutdown reads the captions back.
    m_connection->notifyList().setCaptions(m_settings.notify.notifies);
    m_connection->notifyList().setColumnSwitches(m_settings.notify.notifylimit);
    // The default of -1 leaves the ident port as it was. Any other value, 0 included, is passed
    // on.
    if (m_commandLine.identPort >= 0)
        m_connection->ident().setPort(quint16(m_commandLine.identPort));
    m_window->attach(m_connection.get());
    m_chatActions->setConnection(m_connection.get());
    m_chats->setLineTime([this] { return m_connection->lineTime(); });
    // The sender and the slash commands need each other, so the sender is made first and then
    // given the commands through setSlashCommands.
    m_sender = std::make_unique<MessageSender>(*m_connection, *m_chats, *m_chatActions, m_scripts,
                                               m_settings, *m_dcc);
    m_commands =
        std::make_unique<SlashCommands>(*m_connection, *m_chats, *m_chatActions, *m_window,
                                        m_scripts, m_settings, *m_dcc, *m_sounds, *m_sender);
    m_sender->setSlashCommands(m_commands.get());
    ChatLinkActions::Parts links;
    links.pages = m_window->chatPanels();
    links.sender = m_sender.get();
    links.connection = m_connection.get();
    links.writer = m_chatActions.get();
    links.settings = &m_settings;
    links.ui = m_window.get();
    links.dcc = m_dcc.get();
    links.web = m_webLinks.get();
    m_linkActions = std::make_unique<ChatLinkActions>(links);
    m_window->chatPanels()->setLinkActions(m_linkActions.get());
    m_window->connectionPage()->attachSounds(*m_sounds, m_folder);
    startChatMenu();
    m_chats->setTypedLineHandler(m_sender.get());
    m_window->connectionPage()->attachSender(m_sender.get());
    // Raw lines go straight out through sendLine, not through the automatic lane that script lines
    // use.
    m_raw->setSender([this](const QString& line) { m_connection->sendLine(line); });
    m_window->attachRawData(m_raw.get());
    // Closing the main window is the only path to shutdown() in this class.
    m_window->setCloseHandler([this] { shutdown(); });
}

void Application::startPoster() {
    // The default poster colours are taken from the application palette's dark, highlight and
    // button-text roles.
    const QPalette palette = QApplication::palette();
    m_poster = std::make_unique<Poster>(
        m_folder + QStringLiteral("posters/"),
        [this](const QString& text) { m_window->setStatus(text); },
        defaultPosterColours(palette.color(QPalette::Dark), palette.color(QPalette::Highlight),
                             palette.color(QPalette::ButtonText)));
    m_window->picker()->setPoster(m_poster.get());
    MiscPage* misc = m_window->connectionPage()->attachMisc(*m_poster, *m_webLinks, m_folder);
    // These signals are connected before misc->start(), so anything it emits while starting
    // already reaches applyPoster and the chat panels.
    connect(misc, &MiscPage::posterChanged, this, &Application::applyPoster);
    connect(misc, &MiscPage::tileFrameColourChanged, m_window->chatPanels(),
            &ChatPanels::setFrameColour);
    misc->start();
}

void Application::applyPoster() {
    const PosterColours& c = m_poster->colours();
    // Only the first colour, the button colour, comes from the live palette; the other five come
    // from the poster.
    m_window->picker()->setColours({QApplication::palette().color(QPalette::Button), c.text,
                                    c.selectedBack, c.selectedText, c.tiledBack, c.tiledText});
    m_window->picker()->posterChanged();
}

void Application::startChatMenu() {
    // A menu mod command runs as a slash command. It goes to the chat that findchat returns for
    // that kind and target, and kind and target are passed along as well.
    m_menuMods = std::make_unique<MenuModRunner>(
        *m_window, [this](int kind, const QString& target, const QString& command) {
            m_commands->runSlashCommand(m_chats->findchat(kind, target), kind, target, command);
        });
    m_chatMenu = std::make_unique<ChatMenu>(*m_chats, m_window.get());
    m_chatMenu->setSoundFolder(&m_settings.sound.psounddialogpath, m_folder);
    ChatMenuParts parts;
    parts.connection = m_connection.get();
    parts.chats = m_chats.get();
    parts.writer = m_chatActions.get();
    parts.commands = m_commands.get();
    parts.sender = m_sender.get();
    parts.dcc = m_dcc.get();
    parts.sounds = m_sounds.get();
    parts.host = m_chatMenu.get();
    parts.mods = m_menuMods.get();
    parts.menu = &m_compiledMenu;
    m_menuActions = std::make_unique<ChatMenuActions>(parts);
    m_chatMenu->setActions(m_menuActions.get());
    wireChatMenuHooks();
    // The menu mod named in the settings is loaded into m_compiledMenu, which m_menuActions was
    // already given above.
    m_window
        ->attachMenuMods(m_folder + QStringLiteral("Menu Mods/"), m_settings.modname,
                         m_compiledMenu, *m_chatMenu)
        ->loadCurrent();
    m_window->chatPanels()->setChatMenu(m_chatMenu.get());
}

void Application::wireChatMenuHooks() {
    m_chatMenu->onToggleTiling = [this](Tpickeritem& chat) {
        // Toggling on a tiled chat untiles every chat; on an untiled chat it tiles the chats,
        // passing that chat.
        if (chat.isTiled())
            m_chats->untileAll();
        else
            m_chats->tileChats(&chat);
    };
    m_chatMenu->onSendTheme = [this](Tpickeritem& chat, const QString& nick) {
        // A chat with no page in the panels is skipped without any message.
        if (const ChatPage* page = m_window->chatPanels()->pageOf(chat))
            m_themeSending->sendTheme(page->loadedtheme().record, nick);
    };
    m_chatMenu->onShowThemeInfo = [this](Tpickeritem& chat) {
        if (const ChatPage* page = m_window->chatPanels()->pageOf(chat))
            m_themeSending->showThemeInfo(chat, page->loadedtheme());
    };
    m_chatMenu->onChooseFileToSend = [this](const QString& nick) {
        m_window->filesPage()->sendFilesTo(nick);
    };
}

void Application::startDcc() {
    // The DCC link wraps the connection, so startDcc must follow startConnection.
    m_dccLink = std::make_unique<ConnectionDccLink>(*m_connection);
    m_dcc = std::make_unique<DccHub>(*m_dccLink, *m_window, *m_chats, m_settings, m_folder);
    m_dcc->setSoundFolder([this] { return m_sounds->soundFolder(); });
    // The connection was given m_dccOffers in startConnection; only at this point does the
    // forwarder learn of the hub.
    m_dccOffers.setHub(m_dcc.get());
    // An empty file server root is filled with a default under the home folder. The settings keep
    // that value, so shutdown saves it.
    if (m_settings.fileServer.root.isEmpty())
        m_settings.fileServer.root = FileServer::defaultRoot(m_folder);
    // The hub's expire runs on each poll tick of the connection's lag timer, not on a timer of its
    // own.
    connect(&m_connection->lagisontimer(), &LagIsonTimer::pollDue, m_dcc.get(), &DccHub::expire);
    m_transferActions = std::make_unique<FileTransferActions>(m_dcc->transfers());
    m_window->attachDcc(m_dcc.get());
    FilesPage* files = m_window->filesPage();
    files->attach(m_dcc->transfers().outbound(), m_dcc->transfers().inbound(),
                  m_transferActions.get(), m_window.get());
    files->fileServerPage()->setProgramFolder(m_folder);
    files->fileServerPage()->refresh();
    m_themeSending =
        std::make_unique<ThemeSending>(*m_dcc, *m_chatActions, m_folder + QStringLiteral("themes/"),
                                       sendThemeDialogs(m_window.get()));
}

void Application::startScripts() {
    m_scriptLibrary = std::make_unique<ScriptLibrary>(m_folder);
    m_scripts.setObjects(&m_scriptLibrary->objects());
    // Script actions reach the private ScriptActions overrides of this class.
    m_scripts.setActions(this);
    m_scriptLibrary->loadAtStart(m_settings.scriptslast);
    m_window->connectionPage()->attachScripts(*m_scriptLibrary, m_window.get());
}

// Script objects speak on their own, so their lines wait behind the user's.
void Application::sendLine(const QString& line) {
    m_connection->sendAutomatic(line);
}

void Application::writeChatLine(Tpickeritem& chat, const QString& text, int style) {
    m_chatActions->writeChatLine(&chat, text, style);
}

QString Application::ownNick() const {
    return m_connection->defaultNick();
}

void Application::startKickbanWhois(const QString& nick, Tpickeritem& chat) {
    // The whois is tagged "kickban", carries the chat, and goes in the automatic lane like other
    // script traffic.
    m_connection->inquiries().whois(nick, QStringLiteral("kickban"), &chat, SendLane::Automatic);
}

void Application::offerFile(const QString& nick, const QString& fileName, const QString& folder) {
    m_dcc->offerFile(nick, fileName, folder);
}

void Application::switchFileServerOff() {
    // Nothing happens while there is no hub.
    if (!m_dcc) return;
    m_dcc->switchFileServerOff();
    m_window->filesPage()->fileServerPage()->refresh();
}

IniFile Application::loadSettings() {
    IniFile ini;
    // The file is returned so that start() can load the ignore list from it after the window
    // exists.
    ini.load(m_folder + IniName);
    zephlin::loadSettings(ini, m_settings);
    return ini;
}

void Application::restoreWindow() {
    const WindowSettings& window = m_settings.window;
    if (window.maximized) {
        m_window->showMaximized();
        return;
    }
    // Saved sizes are raised to at least 200 by 150, so a saved 0 by 0 window opens at 200 by 150.
    // The position is used as saved.
    m_window->setGeometry(window.winx, window.winy, qMax(window.winwidth, 200),
                          qMax(window.winheight, 150));
    m_window->show();
}

void Application::connectFromCommandLine() {
    if (!m_commandLine.url) return;
    // The URL is copied by value so the single-shot lambda holds its own channel.
    const IrcUrl url = *m_commandLine.url;
    // Once: a reconnect rejoins the channels that are open by then.
    if (!url.channel.isEmpty())
        connect(
            m_connection.get(), &ServerConnection::loginCompleted, this,
            [this, url] { m_connection->sendLine(QStringLiteral("JOIN ") + url.channel); },
            Qt::SingleShotConnection);
    m_connection->connectToServer(
        url.host + (url.tls ? QStringLiteral(" - ircs://") : QStringLiteral(" - irc://")), url.host,
        url.port);
}

void Application::shutdown() {
    // The connection stops and the chats close first. After that, the nick and the notify captions
    // are read back from the connection.
    m_connection->shutdown();
    m_chats->closeallchats();
    m_servers.save(m_folder + ServerListName);
    m_settings.user.lastnick = m_connection->defaultNick();
    m_settings.notify.notifies = m_connection->notifyList().captions();
    m_settings.serverlistbookmark = m_servers.bookmark();
    m_settings.scriptslast = m_scriptLibrary->lastSetting();
    WindowSettings& window = m_settings.window;
    window.maximized = m_window->isMaximized();
    if (!window.maximized) {
        const QRect geometry = m_window->geometry();
        window.winx = geometry.x();
        window.winy = geometry.y();
        window.winwidth = geometry.width();
        window.winheight = geometry.height();
    }
    IniFile ini;
    // The ini is read again so that saveSettings writes into the file as it now stands on disk
    // rather than into an empty one.
    ini.load(m_folder + IniName);
    // The ignore list writes its own entries through the callback.
    zephlin::saveSettings(ini, m_settings, [this](IniFile& file) { m_ignore->save(file); });
    // holdsSecret is passed to save; a failed write only warns.
    if (!ini.save(m_folder + IniName, m_settings.holdsSecret()))
        qWarning("Can't write %s", qPrintable(m_folder + IniName));
}

} // namespace zephlin
