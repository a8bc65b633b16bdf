/*
 * Shows ServerList's nodes as a QTreeWidget that is cleared and rebuilt from the model after each
 * change, with each item holding its node pointer. The view keeps its own set of expanded nodes.
 * It copies the current item into the model's selection, except while rebuilding. Labels can be
 * edited only while a one-shot timer started by beginEdit runs, and edited text passes through
 * editedNodeText before it is stored. Left-dragging a node moves it with dropNode on release, and
 * a timer scrolls the view while the pointer is near the top or bottom edge.
 */
#include "ui/servertree.h"

#include "settings/serverlist.h"
#include "settings/servertreeedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace zephlin {

namespace {
// Items store a raw ServerNode pointer as void*, which is valid only as long as the node lives;
// rebuild replaces every item.
constexpr int NodeRole = Qt::UserRole + 1;
// Edge bands in viewport pixels. Example: with a height of 200, y = 3 scrolls up, y = 195 (above
// 192) scrolls down, and y = 100 stops scrolling.
constexpr int TopScrollZone = 4;
constexpr int BottomScrollZone = 8;
} // namespace

ServerTreeView::ServerTreeView(ServerList& servers, QWidget* parent)
    : QTreeWidget(parent), m_servers(servers) {
    setObjectName(QStringLiteral("servertree"));
    setHeaderHidden(true);
    // Views never start editing by themselves; the only way in is beginEdit through the overridden
    // edit().
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setMouseTracking(true);
    m_editPermission.setObjectName(QStringLiteral("servertreeedittimer"));
    m_editPermission.setSingleShot(true);
    m_editPermission.setInterval(EditPermissionMs);
    m_scrollTimer.setObjectName(QStringLiteral("servertreetimer"));
    m_scrollTimer.setInterval(ScrollTickMs);
    connect(&m_scrollTimer, &QTimer::timeout, this, &ServerTreeView::scrollTick);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // This is skipped during rebuild, so that clear() and setCurrentItem do not push passing
        // selections back into the model.
        if (!m_rebuilding && item)
            m_servers.select(nodeOf(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, &ServerTreeView::applyEdit);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { m_expanded.insert(nodeOf(item)); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { m_expanded.remove(nodeOf(item)); });
    // The first top-level node starts out expanded.
    if (ServerNode* root = m_servers.root())
        m_expanded.insert(root);
    rebuild();
}

QIcon ServerTreeView::iconFor(int icon) const {
    switch (icon) {
    case IconRoot:
        return style()->standardIcon(QStyle::SP_DriveNetIcon);
    case IconServer:
        return style()->standardIcon(QStyle::SP_ComputerIcon);
    case IconHostPort:
        return style()->standardIcon(QStyle::SP_FileIcon);
    case IconFolderExpanded:
        return style()->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return style()->standardIcon(QStyle::SP_DirClosedIcon);
    }
}

ServerNode* ServerTreeView::nodeOf(const QTreeWidgetItem* item) const {
    return item ? static_cast<ServerNode*>(item->data(0, NodeRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* ServerTreeView::itemOf(const ServerNode* node) const {
    // Linear, depth-first walk over every item.
    for (QTreeWidgetItemIterator it(const_cast<ServerTreeView*>(this)); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

void ServerTreeView::rebuild() {
    // The flag mutes the currentItemChanged and itemChanged handlers while items are created and
    // filled. The scroll position is saved before clear() and restored afterwards, so the view
    // does not jump.
    m_rebuilding = true;
    const int scroll = verticalScrollBar()->value();
    clear();
    for (const auto& top : m_servers.topLevel()) {
        ServerNode* root = top.get();
        auto* rootItem = new QTreeWidgetItem(this, {root->text});
        rootItem->setData(0, NodeRole, QVariant::fromValue<void*>(root));
        rootItem->setIcon(0, iconFor(root->icon));
        rootItem->setFlags(rootItem->flags() | Qt::ItemIsEditable);
        addItems(rootItem, root);
        rootItem->setExpanded(m_expanded.contains(root));
    }
    if (QTreeWidgetItem* selected = itemOf(m_servers.selected()))
        setCurrentItem(selected);
    verticalScrollBar()->setValue(scroll);
    m_rebuilding = false;
}

// Recursive, depth first, with the same setup as the top-level items; expansion comes from
// m_expanded.
void ServerTreeView::addItems(QTreeWidgetItem* parentItem, ServerNode* node) {
    for (const auto& child : node->children) {
        auto* item = new QTreeWidgetItem(parentItem, {child->text});
        item->setData(0, NodeRole, QVariant::fromValue<void*>(child.get()));
        item->setIcon(0, iconFor(child->icon));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        addItems(item, child.get());
        item->setExpanded(m_expanded.contains(child.get()));
    }
}

void ServerTreeView::beginEdit() {
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // The permission (1000 ms) must run before editItem, because editItem reaches the overridden
    // edit(), which checks it.
    m_editPermission.start();
    editItem(item);
}

bool ServerTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Editing starts only while the one-shot permission runs.
    if (!m_editPermission.isActive() || !QTreeWidget::edit(index, trigger, event))
        return false;
    // Once an editor opens the permission is used up, so the next edit needs another beginEdit. A
    // refused edit leaves the timer to expire.
    m_editPermission.stop();
    return true;
}

void ServerTreeView::applyEdit(QTreeWidgetItem* item) {
    ServerNode* node = nodeOf(item);
    if (m_rebuilding || !node)
        return;
    // The typed text is replaced by what editedNodeText returns. Writing it back under
    // m_rebuilding keeps setText's itemChanged from re-entering here.
    node->text = editedNodeText(node, item->text(0));
    m_rebuilding = true;
    item->setText(0, node->text);
    m_rebuilding = false;
    emit treeChanged();
}

void ServerTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // A right click selects the item and edits it, and skips the base class.
    if (event->button() == Qt::RightButton && item) {
        setCurrentItem(item);
        beginEdit();
        return;
    }
    QTreeWidget::mousePressEvent(event);
    // A left press only records a candidate node, and only if canDragNode allows it; the drag has
    // not started yet.
    if (event->button() == Qt::LeftButton && canDragNode(nodeOf(item))) {
        m_dragged = nodeOf(item);
        m_pressPos = event->position().toPoint();
    }
}

void ServerTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_dragged && (event->buttons() & Qt::LeftButton)) {
        // The drag starts once the Manhattan distance from the press reaches the application's
        // start-drag distance. After that, moves skip the base class so the selection does not
        // follow the pointer.
        if (!m_dragging &&
            (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging) {
            dragOver(pos);
            return;
        }
    }
    QTreeWidget::mouseMoveEvent(event);
}

void ServerTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        finishDrag(event->position().toPoint());
        return;
    }
    // A release without a drag drops the candidate and is handled as a normal click.
    m_dragged = nullptr;
    QTreeWidget::mouseReleaseEvent(event);
}

void ServerTreeView::dragOver(const QPoint& pos) {
    const ServerNode* target = nodeOf(itemAt(pos));
    // The cursor shows whether a drop on the item under the pointer is allowed.
    viewport()->setCursor(canDropNode(m_dragged, target) ? Qt::DragMoveCursor
                                                         : Qt::ForbiddenCursor);
    const int height = viewport()->height();
    if (pos.y() < TopScrollZone)
        setScrollDirection(ScrollDirection::Up);
    else if (pos.y() > height - BottomScrollZone)
        setScrollDirection(ScrollDirection::Down);
    else
        setScrollDirection(ScrollDirection::None);
}

void ServerTreeView::finishDrag(const QPoint& pos) {
    ServerNode* dragged = m_dragged;
    ServerNode* target = nodeOf(itemAt(pos));
    // Drag state is reset before dropNode, so a refused drop still ends the drag and the
    // scrolling.
    m_dragged = nullptr;
    m_dragging = false;
    setScrollDirection(ScrollDirection::None);
    viewport()->unsetCursor();
    if (!dropNode(m_servers, dragged, target))
        return;
    // The target is marked expanded so that the moved node is visible after the rebuild.
    m_expanded.insert(target);
    rebuild();
    emit treeChanged();
}

void ServerTreeView::setScrollDirection(ScrollDirection direction) {
    m_scroll = direction;
    if (direction == ScrollDirection::None)
        m_scrollTimer.stop();
    else if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void ServerTreeView::scrollTick() {
    QScrollBar* bar = verticalScrollBar();
    if (m_scroll == ScrollDirection::Up) {
        if (bar->value() <= bar->minimum()) {
            scrollToTop();
            setScrollDirection(ScrollDirection::None);
        } else {
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        }
    } else if (m_scroll == ScrollDirection::Down) {
        // Scrolling stops when less than one step remains. Example: maximum 100, value 95, single
        // step 20 gives 5 < 20, so it stops.
        if (bar->maximum() - bar->value() < bar->singleStep())
            setScrollDirection(ScrollDirection::None);
        else
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

void ServerTreeView::keyPressEvent(QKeyEvent* event) {
    // Delete is not handled here; the panel decides whether it may remove the node.
    if (event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ServerTreeView::leaveEvent(QEvent* event) {
    // The pointer leaving the view stops any auto-scrolling.
    setScrollDirection(ScrollDirection::None);
    QTreeWidget::leaveEvent(event);
}

} // namespace zephlin
