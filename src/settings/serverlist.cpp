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
const int FolderLimitLevel = 4;
// Deeper files are corrupt; the limit also bounds recursion when the tree is freed.
const int MaxFileLevel = 1000;

// Depth-first, parents before children; visit returns false to stop.
template <typename Visit> void walk(ServerNode* root, Visit visit) {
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

int leadingLevels(const QString& row) {
    int level = 0;
    while (level < row.size() && (row[level] == u' ' || row[level] == u'\t'))
        ++level;
    return level;
}

void markHostAndPort(ServerNode* server) {
    walk(server, [server](ServerNode* node) {
        if (node != server) node->icon = IconHostPort;
        return true;
    });
}

// Icons for the nodes below `node`, as the stored tree implies them.
void iconsBelow(ServerNode* node) {
    for (auto& child : node->children) {
        if (child->children.empty()) {
            child->icon = IconEmptyFolder;
        } else if (child->isServer()) {
            child->icon = IconServer;
            markHostAndPort(child.get());
        } else {
            child->icon = IconFolderCollapsed;
            iconsBelow(child.get());
        }
    }
}

} // namespace

ServerNode* ServerNode::addChild(const QString& text, int icon, int position) {
    auto node = std::make_unique<ServerNode>();
    node->text = text;
    node->icon = icon;
    node->parent = this;
    ServerNode* added = node.get();
    if (position < 0 || position > int(children.size())) position = int(children.size());
    children.insert(children.begin() + position, std::move(node));
    return added;
}

int ServerNode::level() const {
    int level = 0;
    for (const ServerNode* node = parent; node; node = node->parent)
        ++level;
    return level;
}

bool ServerNode::isServer() const {
    return !children.empty() && children.front()->text.contains(HostPrefix);
}

int ServerNode::indexInParent() const {
    if (!parent) return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return int(i);
    return -1;
}

ServerList::ServerList() = default;

bool ServerList::load(const QString& path, int bookmark) {
    QString text;
    if (readTextFile(path, text) != TextFileRead::Ok || !parse(text)) {
        m_root = std::make_unique<ServerNode>();
        m_root->text = RootText;
        m_root->icon = IconRoot;
        m_selected = m_root.get();
        addFolder(m_root.get());
        return false;
    }
    if (m_root->children.empty()) {
        m_selected = m_root.get();
        addFolder(m_root.get());
        return true;
    }
    ServerNode* node = nodeAt(bookmark < 0 ? 1 : bookmark);
    m_selected = node ? node : m_root.get();
    return true;
}

bool ServerList::save(const QString& path) const {
    if (isEmpty()) return true;
    return writeTextFile(path, toText());
}

// A node's text as one line reads it back: no line breaks, and no leading
// blanks, which would count as levels.
static QString storableText(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    qsizetype blanks = 0;
    while (blanks < text.size() && (text[blanks] == u' ' || text[blanks] == u'\t'))
        ++blanks;
    return text.mid(blanks);
}

bool ServerList::parse(const QString& text) {
    m_root.reset();
    m_selected = nullptr;
    auto root = std::make_unique<ServerNode>();
    bool haveRoot = false;
    std::vector<ServerNode*> lastAt; // the last node read at each level
    for (QString row : text.split(QLatin1Char('\n'))) {
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        if (row.trimmed().isEmpty()) continue;
        const int level = leadingLevels(row);
        const QString nodeText = storableText(row.mid(level));
        if (!haveRoot) {
            root->text = nodeText;
            lastAt = {root.get()};
            haveRoot = true;
            continue;
        }
        if (level > int(lastAt.size()) || level > MaxFileLevel) return false;
        // A second top-level line can't be a second root; it goes below the root.
        ServerNode* parent = level == 0 ? root.get() : lastAt[level - 1];
        lastAt.resize(level);
        lastAt.push_back(parent->addChild(nodeText, IconEmptyFolder));
    }
    if (!haveRoot) return false;
    m_root = std::move(root);
    recomputeIcons();
    return true;
}

QString ServerList::toText() const {
    QString text;
    walk(m_root.get(), [&text](ServerNode* node) {
        text += QString(node->level(), QLatin1Char('\t')) + storableText(node->text) +
                QLatin1String("\r\n");
        return true;
    });
    return text;
}

void ServerList::recomputeIcons() {
    if (!m_root) return;
    m_root->icon = IconRoot;
    iconsBelow(m_root.get());
}

ServerNode* ServerList::nodeAt(int index) const {
    ServerNode* found = nullptr;
    int current = 0;
    walk(m_root.get(), [&](ServerNode* node) {
        if (current++ == index) found = node;
        return !found;
    });
    return found;
}

int ServerList::indexOf(const ServerNode* node) const {
    int found = -1;
    int current = 0;
    walk(m_root.get(), [&](ServerNode* candidate) {
        if (candidate == node) found = current;
        ++current;
        return found < 0;
    });
    return found;
}

int ServerList::nodeCount() const {
    int count = 0;
    walk(m_root.get(), [&count](ServerNode*) {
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
    return server->children.front()->text.mid(HostPrefix.size());
}

QString ServerList::portOf(const ServerNode* server) {
    if (!server || server->children.empty()) return QString();
    return server->children.back()->text.mid(PortPrefix.size());
}

ServerNode* ServerList::addFolder(ServerNode* under) {
    if (!under || under->isServer() || under->icon == IconServer || under->isHostOrPort())
        return nullptr;
    const int level = under->level();
    if (level >= FolderLimitLevel) return nullptr;
    ServerNode* folder = under->addChild(NewFolderText, IconEmptyFolder, 0);
    // A top-level folder keeps its icon until the next load recomputes it.
    if (level > 1) under->icon = IconFolderExpanded;
    m_selected = folder;
    return folder;
}

ServerNode* ServerList::addServer(ServerNode* under, const QString& description,
                                  const QString& host, const QString& port) {
    if (!under || under->isServer() || under->icon == IconServer || under->isHostOrPort())
        return nullptr;
    const QString text = description.isEmpty() ? NewServerText : description;
    ServerNode* server = under->addChild(text, IconServer, 0);
    server->addChild(HostPrefix + host, IconHostPort);
    server->addChild(PortPrefix + port, IconHostPort);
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
        {"Libera.Chat", "Libera.Chat random server", "irc.libera.chat", "6665,6666,6667"},
        {"OFTC", "OFTC random server", "irc.oftc.net", "6667"},
        {"EFnet", "EFnet random server", "irc.efnet.org", "6667"},
        {"IRCnet", "IRCnet random server", "open.ircnet.net", "6667"},
        {"QuakeNet", "QuakeNet random server", "irc.quakenet.org", "6667"},
        {"Undernet", "Undernet random server", "irc.undernet.org", "6667"},
    };
    const QLatin1String end("\r\n");
    QString text = ServerList::RootText + end;
    for (const Network& network : networks) {
        text += QLatin1Char('\t') + QLatin1String(network.folder) + end;
        text += QLatin1String("\t\t") + QLatin1String(network.server) + end;
        text += QLatin1String("\t\t\t") + HostPrefix + QLatin1String(network.host) + end;
        text += QLatin1String("\t\t\t") + PortPrefix + QLatin1String(network.ports) + end;
    }
    return text;
}

} // namespace zephlin
