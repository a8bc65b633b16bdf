#pragma once

#include <QTimer>
#include <QWidget>

class QMenu;
class QPushButton;
class QToolButton;

namespace zephlin {

class FrontEnd;
class ServerConnection;
class ServerList;
class ServerTreeView;
struct ServerNode;
struct Settings;

// The server tree with its tool buttons, Connect and Disconnect, and the
// recent-server menu that a long press on Connect opens.
class ServerPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int RecentPressMs = 300;

    ServerPanel(Settings& settings, ServerList& servers, QWidget* parent = nullptr);
    void attach(ServerConnection* connection, FrontEnd* frontEnd);

    void setConnectButtons(bool connectEnabled, bool disconnectEnabled);
    void updateButtons();
    ServerTreeView* tree() const { return m_tree; }
    QMenu* recentMenu() const { return m_connectmenu; }
    void refreshRecentMenu();
    void chooseRecent(int slot);
    void openRecentMenu();
    // importbutton: the Import dialog, shown beside the window.
    void openImport();

signals:
    // An import changed the identity, nicknames or notify list.
    void imported();

private:
    QToolButton* toolButton(const char* name, const QString& hint, int standardIcon);
    void addFolder();
    void addServer();
    void moveSelected(bool up);
    void deleteSelected();
    void removeNode(ServerNode* node);
    void clearRecent();

    Settings& m_settings;
    ServerList& m_servers;
    ServerConnection* m_connection = nullptr;
    FrontEnd* m_frontEnd = nullptr;
    ServerTreeView* m_tree = nullptr;
    QToolButton* m_newFolder = nullptr;
    QToolButton* m_newServer = nullptr;
    QToolButton* m_editServer = nullptr;
    QToolButton* m_downServer = nullptr;
    QToolButton* m_upServer = nullptr;
    QToolButton* m_deleteServer = nullptr;
    QToolButton* m_clearRecent = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_disconnect = nullptr;
    QPushButton* m_import = nullptr;
    QMenu* m_connectmenu = nullptr;
    QTimer m_recenttimer;
};

} // namespace zephlin
