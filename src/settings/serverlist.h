#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace zephlin {

// Icon numbers double as the node kinds, as in the stored tree.
enum ServerIcon : int {
    IconEmptyFolder = 29,
    IconFolderCollapsed = 30,
    IconFolderExpanded = 31,
    IconServer = 32,
    IconHostPort = 33,
    IconRoot = 37,
};

struct ServerNode {
    QString text;
    int icon = IconEmptyFolder;
    ServerNode* parent = nullptr;
    std::vector<std::unique_ptr<ServerNode>> children;

    ServerNode* addChild(const QString& text, int icon, int position = -1);
    int level() const;
    bool isServer() const; // its first child's text contains "HOST: "
    bool isHostOrPort() const { return icon == IconHostPort; }
    int indexInParent() const;
};

// The server tree as stored in zepsrvs.txt: one node a line, depth-first,
// one leading tab (or space) per level. The first line is the root; a later
// line without leading blanks starts one more top-level node beside it.
class ServerList {
public:
    ServerList();

    ServerNode* root() const { return m_tops.empty() ? nullptr : m_tops.front().get(); }
    // The root first, then the nodes beside it, in file order.
    const std::vector<std::unique_ptr<ServerNode>>& topLevel() const { return m_tops; }
    bool isEmpty() const { return m_tops.empty(); }

    // loadserverlist. False when the file is missing or unreadable; the tree
    // is then the root "SERVER LIST" with one new folder, and the caller
    // shows the warning.
    bool load(const QString& path, int bookmark);
    bool save(const QString& path) const;
    bool parse(const QString& text);
    QString toText() const;
    void recomputeIcons();

    // Depth-first numbering, root = 0.
    ServerNode* nodeAt(int index) const;
    int indexOf(const ServerNode* node) const;
    int nodeCount() const;

    ServerNode* selected() const { return m_selected; }
    void select(ServerNode* node) { m_selected = node; }
    int bookmark() const; // index of the selected node

    // A server's host and port text (its children without "HOST: "/"PORT: ").
    static QString hostOf(const ServerNode* server);
    static QString portOf(const ServerNode* server);

    ServerNode* addFolder(ServerNode* under);
    // A node beside the root, after the last one.
    ServerNode* addTopLevel(const QString& text, int icon);
    ServerNode* addServer(ServerNode* under, const QString& description = QString(),
                          const QString& host = QString(), const QString& port = QString());

    static const QString RootText;
    static const QString NewFolderText;
    static const QString NewServerText;

private:
    void resetToBlankRoot();

    std::vector<std::unique_ptr<ServerNode>> m_tops;
    ServerNode* m_selected = nullptr;
};

// zepsrvs.txt for a first start: a folder "Local" with 127.0.0.1:6667, then
// well-known networks on their plain ports.
QString defaultServerListText();

} // namespace zephlin
