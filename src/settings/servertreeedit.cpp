/*
 * Edits a tree of ServerNode objects in which each parent owns its children through unique_ptr and
 * each child points back through parent. Whether a node is a folder is read from its icon. Host
 * and port lines are fixed leaves: they can be edited but never moved, dragged or removed.
 * serverTreeButtons decides what the tool buttons offer, and the move, delete and drop functions
 * check the same conditions again themselves. Deleting and dropping both detach a subtree from its
 * parent's children, then fix the old parent's icon, and keep the ServerList's selection off nodes
 * that are destroyed.
 */
#include "settings/servertreeedit.h"

#include "settings/serverlist.h"

namespace zephlin {

namespace {
const QLatin1String HostHead("HOST:");
const QLatin1String PortHead("PORT:");
constexpr int DeepestFolderForNewFolder = 4;

// The walk starts at node itself, so a node counts as its own descendant; canDropNode relies on
// this to reject dropping a node onto itself.
bool isDescendantOf(const ServerNode* node, const ServerNode* ancestor) {
    for (const ServerNode* p = node; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// A folder or the root whose last child left becomes an empty folder.
void markEmptied(ServerNode* parent) {
    // The parent->parent test skips the root, so only a folder with a grandparent gets the
    // empty-folder icon.
    if (parent && parent->parent && parent->children.empty())
        parent->icon = IconEmptyFolder;
}

// Needs a non-null parent. The caller takes ownership of the whole subtree; when the result is
// discarded, as deleteNode does, the subtree is destroyed at once.
std::unique_ptr<ServerNode> detach(ServerNode* node) {
    auto& siblings = node->parent->children;
    const auto at = siblings.begin() + node->indexInParent();
    std::unique_ptr<ServerNode> owned = std::move(*at);
    siblings.erase(at);
    return owned;
}

// The head match is case-sensitive. For example, "HOST:irc.x" becomes "HOST: irc.x", "HOST: irc.x"
// is kept as it is, a bare "HOST:" becomes "HOST: ", and "host: x" returns old.
QString headedLine(const QString& text, QLatin1String head, const QString& old) {
    if (!text.startsWith(head))
        return old;
    if (text.size() > head.size() && text[head.size()] == u' ')
        return text;
    return head + QLatin1Char(' ') + text.mid(head.size());
}
} // namespace

bool isFolderNode(const ServerNode* node) {
    return node && (node->icon == IconEmptyFolder || node->icon == IconFolderCollapsed ||
                    node->icon == IconFolderExpanded);
}

ServerTreeButtons serverTreeButtons(const ServerNode* selected) {
    ServerTreeButtons buttons;
    if (!selected)
        return buttons;
    buttons.edit = true;
    // The root can be edited and can take new folders and servers, but it cannot be removed or
    // moved.
    if (!selected->parent) {
        buttons.addFolder = buttons.addServer = true;
        return buttons;
    }
    // Host and port lines get only edit.
    if (selected->isHostOrPort())
        return buttons;
    if (isFolderNode(selected)) {
        // New folders are allowed only while level() is below 4.
        buttons.addFolder = selected->level() < DeepestFolderForNewFolder;
        buttons.addServer = true;
    }
    buttons.remove = true;
    const int at = selected->indexInParent();
    const int last = int(selected->parent->children.size()) - 1;
    buttons.up = at > 0;
    buttons.down = at < last;
    return buttons;
}

QString editedNodeText(const ServerNode* node, const QString& edited) {
    const QString text = edited.trimmed();
    if (node->isHostOrPort() && node->parent) {
        // The first child of a server is its host line, and any other child is taken as the port
        // line.
        const bool isHost = node->indexInParent() == 0;
        return headedLine(text, isHost ? HostHead : PortHead, node->text);
    }
    return text.isEmpty() ? node->text : text;
}

bool moveNodeUp(ServerNode* node) {
    if (!node || !node->parent || node->indexInParent() == 0)
        return false;
    auto& siblings = node->parent->children;
    const int at = node->indexInParent();
    // Swapping the owning pointers moves the whole subtree, and parent pointers stay valid because
    // the parent does not change.
    std::swap(siblings[at], siblings[at - 1]);
    return true;
}

bool moveNodeDown(ServerNode* node) {
    if (!node || !node->parent)
        return false;
    auto& siblings = node->parent->children;
    const int at = node->indexInParent();
    if (at + 1 >= int(siblings.size()))
        return false;
    std::swap(siblings[at], siblings[at + 1]);
    return true;
}

QString deleteQuestion(const ServerNode* node) {
    // A node without children, such as an empty folder, is deleted without a question.
    if (!node || node->children.empty())
        return QString();
    return node->icon == IconServer ? QStringLiteral("Delete this Server?")
                                    : QStringLiteral("Delete this Folder and its contents?");
}

ServerNode* deleteNode(ServerList& list, ServerNode* node) {
    if (!node || !node->parent || node->isHostOrPort())
        return nullptr;
    ServerNode* parent = node->parent;
    const ServerNode* selected = list.selected();
    // The selection moves to the parent before detach destroys the subtree, so it never points at
    // a freed node.
    if (selected && isDescendantOf(selected, node))
        list.select(parent);
    detach(node);
    markEmptied(parent);
    return parent;
}

bool canDragNode(const ServerNode* node) {
    return node && node->parent && !node->isHostOrPort();
}

bool canDropNode(const ServerNode* dragged, const ServerNode* target) {
    if (!canDragNode(dragged) || !target)
        return false;
    if (!isFolderNode(dragged) && dragged->icon != IconServer)
        return false;
    // The root is an allowed target; any other target must be a folder.
    if (target->parent && !isFolderNode(target))
        return false;
    // Dropping onto the current parent would change nothing, and dropping into the node's own
    // subtree would make a cycle.
    return target != dragged->parent && !isDescendantOf(target, dragged);
}

bool dropNode(ServerList& list, ServerNode* dragged, ServerNode* target) {
    if (!canDropNode(dragged, target))
        return false;
    if (target->icon == IconEmptyFolder)
        target->icon = IconFolderCollapsed;
    ServerNode* oldParent = dragged->parent;
    std::unique_ptr<ServerNode> owned = detach(dragged);
    // The old parent is checked after the node has left it, so it gets the empty-folder icon when
    // the dragged node was its last child.
    markEmptied(oldParent);
    owned->parent = target;
    target->children.push_back(std::move(owned));
    list.select(dragged);
    return true;
}

} // namespace zephlin
