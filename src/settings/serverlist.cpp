/*
 * Reads and writes the server tree as indented text and edits it in memory. parse builds nodes
 * level by level from leading tabs or spaces, then recomputeIcons derives each node's kind from
 * the tree's shape. toText writes the same depth-first order back using tabs. Nodes are numbered
 * in the order walkAll visits them, and that number is the bookmark that load selects and
 * bookmark() reports. addFolder and addServer insert at the front of their parent and select the
 * node they add.
 */
#include "settings/serverlist.h"

#include "settings/textfile.h"

#include <QStringList>

namespace zephlin {

const QString ServerList::RootText = QStringLiteral("SERVER LIST");
const QString ServerList::NewFolderText = QStringLiteral(">> NEW FOLDER <<");
const QString ServerList::NewServerText = QStringLiteral("-- NEW SERVER --");

namespace {

const QLatin1String HostPrefix("HOST: ");
const QLatin1String PortPrefix("PORT: ");
// addFolder refuses a parent at this level or deeper. Counting the root as level 0, new folders
// can reach level 4 at most.
const int FolderLimitLevel = 4;
// Deeper files are corrupt; the limit also bounds recursion when the tree is freed.
const int MaxFileLevel = 1000;

using TopLevel = std::vector<std::unique_ptr<ServerNode>>;

// Depth-first, parents before children; visit returns false to stop.
template <typename Visit> void walk(ServerNode* root, Visit visit) {
    // An explicit stack is used instead of recursion. Children are pushed in reverse, so for A
    // with children B and C the order is A, B, B's subtree, then C.
    std::vector<ServerNode*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        ServerNode* node = pending.back();
        pending.pop_back();
        if (!visit(node)) return;
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.push_back(child->get());
    }
}

// The same over every top-level node in turn.
template <typename Visit> void walkAll(const TopLevel& tops, Visit visit) {
    bool going = true;
    for (const auto& top : tops) {
        // going records the visitor's request to stop, so the remaining top-level nodes are
        // skipped.
        walk(top.get(), [&](ServerNode* node) { return going = visit(node); });
        if (!going) return;
    }
}

// Each tab or space counts as one level, so "\t  x" is at level 3.
int leadingLevels(const QString& row) {
    int level = 0;
    while (level < row.size() && (row[level] == u' ' || row[level] == u'\t'))
        ++level;
    return level;
}

void markHostAndPort(ServerNode* server) {
    // Every node below the server, at any depth, is marked as a host or port line.
    walk(server, [server](ServerNode* node) {
        if (node != server) node->icon = IconHostPort;
        return true;
    });
}

// iconsFrom and iconsBelow call each other, so one of them must be declared first.
void iconsBelow(ServerNode* node);

// A node's icon as the stored tree implies it, and those below it.
void iconsFrom(ServerNode* node) {
    // A node without children is an empty folder whatever its text. A node whose first child
    // contains "HOST: " is a server.
    if (node->children.empty()) {
        node->icon = IconEmptyFolder;
    } else if (node->isServer()) {
        node->icon = IconServer;
        markHostAndPort(node);
    } else {
        node->icon = IconFolderCollapsed;
        iconsBelow(node);
    }
}

void iconsBelow(ServerNode* node) {
    for (auto& child : node->children)
        iconsFrom(child.get());
}

} // namespace

ServerNode* ServerNode::addChild(const QString& text, int icon, int position) {
    auto node = std::make_unique<ServerNode>();
    node->text = text;
    node->icon = icon;
    node->parent = this;
    ServerNode* added = node.get();
    // A negative or too large position appends the child, and 0 puts it first. The returned
    // pointer stays owned by children.
    if (position < 0 || position > int(children.size())) position = int(children.size());
    children.insert(children.begin() + position, std::move(node));
    return added;
}

// A top-level node has no parent and is therefore at level 0.
int ServerNode::level() const {
    int level = 0;
    for (const ServerNode* node = parent; node; node = node->parent)
        ++level;
    return level;
}

bool ServerNode::isServer() const {
    // Only the first child is checked, and "HOST: " may appear anywhere in its text.
    return !children.empty() && children.front()->text.contains(HostPrefix);
}

int ServerNode::indexInParent() const {
    if (!parent) return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return int(i);
    return -1;
}

ServerList::ServerList() = default;

void ServerList::resetToBlankRoot() {
    m_tops.clear();
    auto root = std::make_unique<ServerNode>();
    root->text = RootText;
    root->icon = IconRoot;
    m_tops.push_back(std::move(root));
}

bool ServerList::load(const QString& path, int bookmark) {
    QString text;
    // The bookmark is ignored here, because the fallback tree has only the root and one new
    // folder.
    if (readTextFile(path, text) != TextFileRead::Ok || !parse(text)) {
        resetToBlankRoot();
        m_selected = root();
        addFolder(root());
        return false;
    }
    // A lone root without children gets a new folder, and this still counts as a successful load.
    if (m_tops.size() == 1 && root()->children.empty()) {
        m_selected = root();
        addFolder(root());
        return true;
    }
    // A bookmark of -1 selects node 1, the first node under the root. An index past the end falls
    // back to the root.
    ServerNode* node = nodeAt(bookmark < 0 ? 1 : bookmark);
    m_selected = node ? node : root();
    return true;
}

bool ServerList::save(const QString& path) const {
    // An empty list writes nothing and reports success, so an existing file is left as it is.
    if (isEmpty()) return true;
    return writeTextFile(path, toText());
}

// A node's text as one line reads it back: no line breaks, and no leading
// blanks, which would count as levels.
static QString storableText(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    // For example, "  a\r\nb" becomes "  ab" once the breaks are removed, and then "ab".
    qsizetype blanks = 0;
    while (blanks < text.size() && (text[blanks] == u' ' || text[blanks] == u'\t'))
        ++blanks;
    return text.mid(blanks);
}

bool ServerList::parse(const QString& text) {
    // The old tree is gone before parsing starts, so a failed parse leaves the list empty.
    m_tops.clear();
    m_selected = nullptr;
    TopLevel tops;
    // lastAt[k] is the latest node read at level k. A row at level n attaches under lastAt[n-1].
    std::vector<ServerNode*> lastAt; // the last node read at each level
    for (QString row : text.split(QLatin1Char('\n'))) {
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        if (row.trimmed().isEmpty()) continue;
        // The first line starts the tree at level 0, however it is indented.
        const int level = tops.empty() ? 0 : leadingLevels(row);
        const QString nodeText = storableText(row.mid(leadingLevels(row)));
        // A row can be at most one level deeper than the row before it. After a level-1 row lastAt
        // has size 2, so a row at level 3 fails the whole parse.
        if (level > int(lastAt.size()) || level > MaxFileLevel) return false;
        // Resizing drops the deeper entries, so a shallower row attaches to the right parent.
        lastAt.resize(level);
        if (level == 0) {
            tops.push_back(std::make_unique<ServerNode>());
            tops.back()->text = nodeText;
            lastAt.push_back(tops.back().get());
        } else {
            // Child icons set here are provisional; recomputeIcons replaces them once the whole
            // tree is read.
            lastAt.push_back(lastAt[level - 1]->addChild(nodeText, IconEmptyFolder));
        }
    }
    // Text made only of blank rows is a failure.
    if (tops.empty()) return false;
    m_tops = std::move(tops);
    recomputeIcons();
    return true;
}

QString ServerList::toText() const {
    QString text;
    walkAll(m_tops, [&text](ServerNode* node) {
        // Lines are indented with one tab per level and end in CRLF, so a file indented with
        // spaces is written back with tabs.
        text += QString(node->level(), QLatin1Char('\t')) + storableText(node->text) +
                QLatin1String("\r\n");
        return true;
    });
    return text;
}

void ServerList::recomputeIcons() {
    if (m_tops.empty()) return;
    // The first top-level node always gets IconRoot whatever its text. The other top-level nodes
    // are classified like any other node.
    root()->icon = IconRoot;
    iconsBelow(root());
    for (size_t i = 1; i < m_tops.size(); ++i)
        iconsFrom(m_tops[i].get());
}

ServerNode* ServerList::nodeAt(int index) const {
    ServerNode* found = nullptr;
    int current = 0;
    walkAll(m_tops, [&](ServerNode* node) {
        // Returning !found stops the walk at the match. A negative or too large index finds
        // nothing and returns nullptr.
        if (current++ == index) found = node;
        return !found;
    });
    return found;
}

int ServerList::indexOf(const ServerNode* node) const {
    int found = -1;
    int current = 0;
    walkAll(m_tops, [&](ServerNode* candidate) {
        if (candidate == node) found = current;
        ++current;
        // The result is -1 for a null node or a node that is not in the tree.
        return found < 0;
    });
    return found;
}

int ServerList::nodeCount() const {
    int count = 0;
    walkAll(m_tops, [&count](ServerNode*) {
        ++count;
        return true;
    });
    return count;
}

int ServerList::bookmark() const {
    return m_selected ? indexOf(m_selected) : -1;
}

QString ServerList::hostOf(const ServerNode* server) {
    if (!server || server->children.empty()) return QString();
    // The host is the first child's text after as many characters as "HOST: " has, and the port is
    // the last child's text after "PORT: ". With exactly two children, these are the second child
    // and the second line.
    return server->children.front()->text.mid(HostPrefix.size());
}

QString ServerList::portOf(const ServerNode* server) {
    if (!server || server->children.empty()) return QString();
    return server->children.back()->text.mid(PortPrefix.size());
}

ServerNode* ServerList::addFolder(ServerNode* under) {
    // No folder can go under a server or its host and port lines. Both the tree's shape and the
    // icon are checked.
    if (!under || under->isServer() || under->icon == IconServer || under->isHostOrPort())
        return nullptr;
    const int level = under->level();
    if (level >= FolderLimitLevel) return nullptr;
    // Position 0 puts the new folder before its siblings.
    ServerNode* folder = under->addChild(NewFolderText, IconEmptyFolder, 0);
    // A top-level folder keeps its icon until the next load recomputes it.
    if (level > 1) under->icon = IconFolderExpanded;
    m_selected = folder;
    return folder;
}

ServerNode* ServerList::addTopLevel(const QString& text, int icon) {
    auto node = std::make_unique<ServerNode>();
    node->text = text;
    node->icon = icon;
    m_tops.push_back(std::move(node));
    return m_tops.back().get();
}

ServerNode* ServerList::addServer(ServerNode* under, const QString& description,
                                  const QString& host, const QString& port) {
    if (!under || under->isServer() || under->icon == IconServer || under->isHostOrPort())
        return nullptr;
    const QString text = description.isEmpty() ? NewServerText : description;
    // Host and port are added in that order, so isServer holds for the new node and hostOf and
    // portOf find them at the front and back.
    ServerNode* server = under->addChild(text, IconServer, 0);
    server->addChild(HostPrefix + host, IconHostPort);
    server->addChild(PortPrefix + port, IconHostPort);
    // The root has no parent and keeps IconRoot. Any other parent is shown expanded.
    if (under->parent) under->icon = IconFolderExpanded;
    m_selected = server;
    return server;
}

QString defaultServerListText() {
    struct Network {
        const char* folder;
        const char* server;
        const char* host;
        const char* ports;
    };
    static const Network networks[] = {
        {"Local", "Local ngircd", "127.0.0.1", "6667"},
        {"Libera.Chat", "Libera.Chat random server", "irc.libera.chat", "+6697,6665,6666,6667"},
        {"OFTC", "OFTC random server", "irc.oftc.net", "+6697,6667"},
        {"EFnet", "EFnet random server", "irc.efnet.org", "+9999,6667"},
        {"IRCnet", "IRCnet random server", "open.ircnet.net", "6667"},
        {"QuakeNet", "QuakeNet random server", "irc.quakenet.org", "6667"},
        {"Undernet", "Undernet random server", "irc.undernet.org", "6667"},
    };
    const QLatin1String end("\r\n");
    QString text = ServerList::RootText + end;
    // Each network adds four lines: its folder at level 1, its server at level 2, and the host and
    // port lines at level 3.
    for (const Network& network : networks) {
        text += QLatin1Char('\t') + QLatin1String(network.folder) + end;
        text += QLatin1String("\t\t") + QLatin1String(network.server) + end;
        text += QLatin1String("\t\t\t") + HostPrefix + QLatin1String(network.host) + end;
        text += QLatin1String("\t\t\t") + PortPrefix + QLatin1String(network.ports) + end;
    }
    return text;
}

} // namespace zephlin
