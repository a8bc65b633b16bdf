#pragma once

#include <QSet>
#include <QTimer>
#include <QTreeWidget>

namespace zephlin {

class ServerList;
struct ServerNode;

// The server tree, drawn from the ServerList model after every change.
// Labels are edited only under a one-shot permission, and nodes are moved
// by dragging them onto folders.
class ServerTreeView : public QTreeWidget {
    Q_OBJECT
public:
    enum class ScrollDirection { None, Up, Down };
    static constexpr int EditPermissionMs = 1000;
    static constexpr int ScrollTickMs = 100;

    explicit ServerTreeView(ServerList& servers, QWidget* parent = nullptr);

    void rebuild();
    ServerNode* nodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOf(const ServerNode* node) const;
    // The edit button or a right click: grants the permission and edits.
    void beginEdit();
    bool isDragging() const { return m_dragged != nullptr && m_dragging; }
    bool isEditing() const { return state() == EditingState; }
    ScrollDirection scrollDirection() const { return m_scroll; }

signals:
    void treeChanged();
    void deleteKeyPressed();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void addItems(QTreeWidgetItem* parentItem, ServerNode* node);
    void applyEdit(QTreeWidgetItem* item);
    void dragOver(const QPoint& pos);
    void finishDrag(const QPoint& pos);
    void setScrollDirection(ScrollDirection direction);
    void scrollTick();
    QIcon iconFor(int icon) const;

    ServerList& m_servers;
    QTimer m_editPermission; // servertreeedittimer
    QTimer m_scrollTimer;    // servertreetimer
    ScrollDirection m_scroll = ScrollDirection::None;
    QSet<const ServerNode*> m_expanded;
    ServerNode* m_dragged = nullptr;
    QPoint m_pressPos;
    bool m_dragging = false;
    bool m_rebuilding = false;
};

} // namespace zephlin
