#pragma once

#include "app/ircurl.h"
#include "chats/chatregistry.h"
#include "commands/chatactions.h"
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "extras/sounds.h"
#include "dcc/dcchub.h"
#include "extras/rawdata.h"
#include "net/hostresolver.h"
#include "scripts/scriptengine.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "ui/chats/chatlinkactions.h"

#include <QObject>
#include <memory>

namespace zephlin {

class MainWindow;
class ServerConnection;

// Wires the subsystems together at start-up and saves everything at exit.
class Application : public QObject, private ConnectionTeardown, private DccActions {
    Q_OBJECT
public:
    explicit Application(const CommandLine& commandLine);
    ~Application() override;

    bool start(const QString& executableDir);
    MainWindow* window() const { return m_window.get(); }

private:
    void clearDccOfferQueues() override { m_dcc.clearOfferQueues(); }
    void freeDccChatsAndTransfers() override { m_dcc.freeChatsAndTransfers(); }
    void switchFileServerOff() override { m_dcc.switchFileServerOff(); }
    void removeAllChats() override { m_chats->removeAllChats(); }
    void offerFile(const QString& nick, const QString& name, const QString& folder) override {
        m_dcc.offerFile(nick, name, folder);
    }
    void offerChat(const QString& nick) override { m_dcc.offerChat(nick); }
    void sendToChat(Tpickeritem& chat, const QByteArray& bytes) override {
        m_dcc.sendToChat(chat, bytes);
    }

    void loadSettings();
    void restoreWindow();
    void shutdown();
    void connectFromCommandLine();

    CommandLine m_commandLine;
    QString m_folder;
    Settings m_settings;
    ServerList m_servers;
    ScriptEngine m_scripts;
    std::unique_ptr<RawDataFacility> m_raw;
    std::unique_ptr<ChatRegistry> m_chats;
    std::unique_ptr<ChatActions> m_chatActions;
    DccHub m_dcc;
    SystemHostResolver m_resolver;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ServerConnection> m_connection;
    std::unique_ptr<Sounds> m_sounds;
    std::unique_ptr<MessageSender> m_sender;
    std::unique_ptr<SlashCommands> m_commands;
    std::unique_ptr<ChatLinkActions> m_linkActions;
};

} // namespace zephlin
