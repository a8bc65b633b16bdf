#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zephlin {

class ServerConnection;
class ServerList;
struct ServerNode;
struct Settings;

// The settings page that connects: the server tree, Connect and Disconnect,
// the identity fields, the nickname list and the connect-time messages.
// Every control writes straight into the settings model.
class ConnectionPage : public QWidget {
    Q_OBJECT
public:
    ConnectionPage(Settings& settings, ServerList& servers, QWidget* parent = nullptr);
    void attach(ServerConnection* connection);

    void setConnectButtons(bool connectEnabled, bool disconnectEnabled);
    void appendServerMessage(const QString& text);
    void clearServerMessages();
    void refreshNicknames();

private:
    QWidget* buildServerBox();
    QWidget* buildIdentityBox();
    QWidget* buildMessagesBox();
    void fillTree();
    void addTreeItems(QTreeWidgetItem* parentItem, const ServerNode* node);
    void addNickname();
    void nicknameChosen();

    Settings& m_settings;
    ServerList& m_servers;
    ServerConnection* m_connection = nullptr;
    QTreeWidget* m_servertree = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    QListWidget* m_mynicklistbox = nullptr;
    QLineEdit* m_newNick = nullptr;
    QPlainTextEdit* m_motd = nullptr;
};

} // namespace zephlin
