#pragma once

#include "app/ircurl.h"
#include "audio/midiplayer.h"
#include "audio/waveplayer.h"
#include "chanlist/channellist.h"
#include "chanlist/connectionlisthost.h"
#include "chats/chatregistry.h"
#include "commands/chatactions.h"
#include "commands/chatmenuactions.h"
#include "commands/dccactions.h"
#include "commands/menumod.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "commands/themesending.h"
#include "dcc/connectiondcclink.h"
#include "dcc/dcchub.h"
#include "extras/poster.h"
#include "extras/rawdata.h"
#include "extras/sounds.h"
#include "extras/weblinks.h"
#include "net/hostresolver.h"
#include "protection/connectionprotectionlink.h"
#include "protection/ignorelist.h"
#include "scripts/scriptengine.h"
#include "scripts/scriptlibrary.h"
#include "settings/inifile.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "ui/chats/chatlinkactions.h"
#include "ui/chats/chatmenu.h"
#include "ui/dcc/transferactions.h"

#include <memory>
#include <QObject>

namespace zephlin {

class MainWindow;
class ServerConnection;

// Wires the subsystems together at start-up and saves everything at exit.
class Application : public QObject, private ConnectionTeardown, private ScriptActions {
    Q_OBJECT
public:
    explicit Application(const CommandLine& commandLine);
    ~Application() override;

    bool start(const QString& executableDir);
    MainWindow* window() const { return m_window.get(); }
    ChatRegistry* chats() const { return m_chats.get(); }
    ChatMenu* chatMenu() const { return m_chatMenu.get(); }

private:
    // The hub goes before the connection at exit; a late teardown finds none.
    void clearDccOfferQueues() override {
        if (m_dcc) m_dcc->clearOfferQueues();
    }
    void freeDccChatsAndTransfers() override {
        if (m_dcc) m_dcc->freeChatsAndTransfers();
    }
    void switchFileServerOff() override;
    void removeAllChats() override { m_chats->removeAllChats(); }
    // What the script objects do.
    void sendLine(const QString& line) override;
    void writeChatLine(Tpickeritem& chat, const QString& text, int style) override;
    QString ownNick() const override;
    void startKickbanWhois(const QString& nick, Tpickeritem& chat) override;
    void offerFile(const QString& nick, const QString& fileName, const QString& folder) override;

    // The home folder chosen and filled with what a first start ships.
    bool prepareHome(const QString& executableDir);
    // The window, the chats on it and the poster behind the picker.
    void startWindow();
    // The server connection and what it reaches: sounds, ignore, channel list.
    void startConnection();
    // Typed lines, slash commands, chat links, the chat menu and raw data.
    void startCommands();
    void startDcc();
    // Returns the file as read, for the parts read after the window is built.
    IniFile loadSettings();
    void startScripts();
    // The chat popup menu and the menu mod named in the settings.
    void startChatMenu();
    // What the chat menu asks of the window, the picker and theme sending.
    void wireChatMenuHooks();
    // The poster, its colours on the picker and the tile frame colour.
    void startPoster();
    void applyPoster();
    void restoreWindow();
    void shutdown();
    void connectFromCommandLine();

    CommandLine m_commandLine;
    QString m_folder;
    Settings m_settings;
    ServerList m_servers;
    ScriptEngine m_scripts;
    // Before everything that may raise an event while going.
    WavePlayer m_wavplayer;
    MidiPlayer m_midplayer;
    std::unique_ptr<Sounds> m_sounds;
    ProcessStarter m_starter;
    std::unique_ptr<WebLinks> m_webLinks;
    std::unique_ptr<ScriptLibrary> m_scriptLibrary;
    std::unique_ptr<RawDataFacility> m_raw;
    std::unique_ptr<ChatRegistry> m_chats;
    std::unique_ptr<ChatActions> m_chatActions;
    SystemHostResolver m_resolver;
    // Outlives the connection and the window that use it.
    ConnectionProtectionLink m_protectionLink;
    std::unique_ptr<IgnoreList> m_ignore;
    // The picker draws it, so it goes after the window.
    std::unique_ptr<Poster> m_poster;
    std::unique_ptr<MainWindow> m_window;
    ConnectionListHost m_listHost;
    std::unique_ptr<ChannelList> m_channelList;
    DccOffersForwarder m_dccOffers;
    std::unique_ptr<ServerConnection> m_connection;
    std::unique_ptr<ConnectionDccLink> m_dccLink;
    std::unique_ptr<DccHub> m_dcc;
    std::unique_ptr<FileTransferActions> m_transferActions;
    std::unique_ptr<ThemeSending> m_themeSending;
    std::unique_ptr<MessageSender> m_sender;
    std::unique_ptr<SlashCommands> m_commands;
    std::unique_ptr<ChatLinkActions> m_linkActions;
    CompiledMenu m_compiledMenu;
    std::unique_ptr<MenuModRunner> m_menuMods;
    std::unique_ptr<ChatMenuActions> m_menuActions;
    std::unique_ptr<ChatMenu> m_chatMenu;
};

} // namespace zephlin
