#pragma once

#include <array>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

class QToolButton;

namespace zephlin {

class DccActions;
class FrontEnd;
class MessageSender;
class NotifyList;
class ServerConnection;
struct Settings;

// notifylistview: captions are edited only while a one-shot permission,
// granted by "Edit User", runs.
class NotifyListView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int EditPermissionMs = 1000;

    explicit NotifyListView(QWidget* parent = nullptr);
    // Grants the permission and edits the current entry's caption.
    void beginEdit();
    bool isEditing() const { return state() == EditingState; }
    bool editPermitted() const { return m_editPermission.isActive(); }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QTimer m_editPermission;
};

// The "Notify List" settings tab: the friends, their details and the tool bar.
class NotifyPage : public QWidget {
    Q_OBJECT
public:
    static const QStringList ColumnCaptions;
    static const std::array<int, 9> MinimumWidths;
    static constexpr int WidthPadding = 15;

    explicit NotifyPage(Settings& settings, QWidget* parent = nullptr);
    void attach(ServerConnection* connection, FrontEnd* frontEnd);
    void attachSender(MessageSender* sender) { m_sender = sender; }
    // The DCC button offers its chats through dcc.
    void attachDcc(DccActions* dcc) { m_dccActions = dcc; }
    NotifyListView* view() const { return m_view; }

    void refreshView();
    void layoutNotifyColumns();

    void addUser();
    void editUser();
    void deleteUser();
    void refreshUser();
    void requestDccChat();
    void requestPrivateChat();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildToolBar();
    QWidget* buildSwitches();
    NotifyList* list() const;
    int selectedIndex() const;
    QString selectedCaption() const;
    void select(int index);
    void updateButtons();
    bool captionsMatchView() const;
    void fillItem(QTreeWidgetItem* item, int index);
    void captionEdited(QTreeWidgetItem* item, int column);
    void finishEdit(const QString& oldCaption, const QString& text);
    void switchClicked();
    bool columnShown(int column) const;
    void storeCaptions();
    void offerDccChat(const QString& nick);

    Settings& m_settings;
    ServerConnection* m_connection = nullptr;
    FrontEnd* m_frontEnd = nullptr;
    MessageSender* m_sender = nullptr;
    DccActions* m_dccActions = nullptr;
    NotifyListView* m_view = nullptr;
    QToolButton* m_add = nullptr;     // ToolButton5
    QToolButton* m_edit = nullptr;    // ToolButton18
    QToolButton* m_delete = nullptr;  // ToolButton19
    QToolButton* m_refresh = nullptr; // ToolButton23
    QToolButton* m_dcc = nullptr;     // ToolButton24
    QToolButton* m_query = nullptr;   // ToolButton26
    // In notifylimit order: address, channels, idle, name, ping, server, time, version.
    std::array<QToolButton*, 8> m_switches{};
    QIcon m_onlineIcon;
    QIcon m_offlineIcon;
    bool m_rebuilding = false;
};

} // namespace zephlin
