#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace zephlin {

class AliasPage;
class ChannelsPage;
class FrontEnd;
class IgnorePage;
class MessageSender;
class MessagesPage;
class MiscPage;
class Poster;
class NotifyPage;
class RawDataFacility;
class RawDataPage;
class ServerConnection;
class ServerList;
class ScriptingPage;
class ScriptLibrary;
class ServerPanel;
class Sounds;
class SoundsPage;
class Tchattext;
struct Settings;
class WebLinks;

// The "Settings" page, a tab per area. Its "Connection" tab holds the server
// tree and its buttons, the identity fields, the nickname list, the
// connect-time messages, and the server's own pages (Message of the Day, Raw
// Data). Every control writes straight into the settings model.
class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    ConnectionPage(Settings& settings, ServerList& servers, QWidget* parent = nullptr);
    void attach(ServerConnection* connection, FrontEnd* frontEnd);
    void attachRawData(RawDataFacility* facility);
    // The away and invisible boxes and the pages that join and open chats.
    void attachSender(MessageSender* sender);
    // Adds the "Scripting" tab for the library.
    void attachScripts(ScriptLibrary& library, FrontEnd* frontEnd);
    // Adds the "Sounds" tab.
    void attachSounds(Sounds& sounds, const QString& programFolder);
    // Adds the "Misc" tab: posters, the tile frame colour, the browser, help.
    MiscPage* attachMisc(Poster& poster, WebLinks& links, const QString& programFolder);

    ServerPanel* serverPanel() const { return m_serverPanel; }
    RawDataPage* rawDataPage() const { return m_rawDataPage; }
    QTabWidget* tabs() const { return m_tabs; }
    MessagesPage* messagesPage() const { return m_messagesPage; }
    NotifyPage* notifyPage() const { return m_notifyPage; }
    AliasPage* aliasPage() const { return m_aliasPage; }
    ChannelsPage* channelsPage() const { return m_channelsPage; }
    IgnorePage* ignorePage() const { return m_ignorePage; }
    ScriptingPage* scriptingPage() const { return m_scriptingPage; }
    SoundsPage* soundsPage() const { return m_soundsPage; }
    MiscPage* miscPage() const { return m_miscPage; }
    void setConnectButtons(bool connectEnabled, bool disconnectEnabled);
    void appendServerMessage(const QString& text);
    void clearServerMessages();
    void setRawInputEnabled(bool enabled);
    void refreshNicknames();
    // After an import: the identity, nicknames and notify list anew.
    void showImported();

private:
    QWidget* buildConnectionTab(ServerList& servers);
    QWidget* buildIdentityBox();
    QWidget* buildMessagesBox();
    QWidget* buildServerInfoTabs();
    void addNickname();
    void nicknameChosen();
    void deleteNickname();

    Settings& m_settings;
    ServerConnection* m_connection = nullptr;
    MessageSender* m_sender = nullptr;
    QTabWidget* m_tabs = nullptr;
    ServerPanel* m_serverPanel = nullptr;
    QCheckBox* m_away = nullptr;
    QCheckBox* m_invisible = nullptr;
    QListWidget* m_mynicklistbox = nullptr;
    QLineEdit* m_newNick = nullptr;
    QTabWidget* m_serverInfo = nullptr;
    Tchattext* m_motd = nullptr;
    RawDataPage* m_rawDataPage = nullptr;
    MessagesPage* m_messagesPage = nullptr;
    NotifyPage* m_notifyPage = nullptr;
    AliasPage* m_aliasPage = nullptr;
    ChannelsPage* m_channelsPage = nullptr;
    IgnorePage* m_ignorePage = nullptr;
    ScriptingPage* m_scriptingPage = nullptr;
    SoundsPage* m_soundsPage = nullptr;
    MiscPage* m_miscPage = nullptr;
};

} // namespace zephlin
