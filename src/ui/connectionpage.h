#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;

namespace zephlin {

class FrontEnd;
class RawDataFacility;
class RawDataPage;
class ServerConnection;
class ServerList;
class ServerPanel;
class Tchattext;
struct Settings;

// The settings page that connects: the server tree and its buttons, the
// identity fields, the nickname list, the connect-time messages, and the
// server's own pages (Message of the Day, Raw Data). Every control writes
// straight into the settings model.
class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    ConnectionPage(Settings& settings, ServerList& servers, QWidget* parent = nullptr);
    void attach(ServerConnection* connection, FrontEnd* frontEnd);
    void attachRawData(RawDataFacility* facility);

    ServerPanel* serverPanel() const { return m_serverPanel; }
    RawDataPage* rawDataPage() const { return m_rawDataPage; }
    void setConnectButtons(bool connectEnabled, bool disconnectEnabled);
    void appendServerMessage(const QString& text);
    void clearServerMessages();
    void setRawInputEnabled(bool enabled);
    void refreshNicknames();

private:
    QWidget* buildIdentityBox();
    QWidget* buildMessagesBox();
    QWidget* buildServerInfoTabs();
    void addNickname();
    void nicknameChosen();

    Settings& m_settings;
    ServerConnection* m_connection = nullptr;
    ServerPanel* m_serverPanel = nullptr;
    QListWidget* m_mynicklistbox = nullptr;
    QLineEdit* m_newNick = nullptr;
    QTabWidget* m_serverInfo = nullptr;
    Tchattext* m_motd = nullptr;
    RawDataPage* m_rawDataPage = nullptr;
};

} // namespace zephlin
