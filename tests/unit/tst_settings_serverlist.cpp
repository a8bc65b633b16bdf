/*
 * Unit tests for ServerList, a tree read from text in which the blanks before each line give its
 * depth and the first line becomes the root. The tests parse text and compare the text written
 * back (tabs, CR LF) and each node's icon in line order, then load and save through temporary
 * files. A load takes a bookmark index that picks the selected node; a rejected or missing file
 * leaves a blank tree. addFolder and addServer put the new node first among the parent's children
 * and select it, or return null where the parent cannot take it.
 */
#include "settings/serverlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// Tabs as the program writes them, CR LF line ends.
const QString ExampleTree = QStringLiteral("SERVER LIST\r\n"
                                           "\tLocal\r\n"
                                           "\t\tLocal ngircd\r\n"
                                           "\t\t\tHOST: 127.0.0.1\r\n"
                                           "\t\t\tPORT: 6667\r\n"
                                           "\tNetworks\r\n"
                                           "\t\tEmpty\r\n"
                                           "\t\tLibera\r\n"
                                           "\t\t\tRandom\r\n"
                                           "\t\t\t\tHOST: irc.libera.chat\r\n"
                                           "\t\t\t\tPORT: 6665,6666,6667\r\n");

// Reads nodeAt(0) to nodeAt(nodeCount()-1); in these tests node indexes follow the order of the
// lines, so one list checks both depth and kind of every node.
QList<int> iconsInOrder(const ServerList& list) {
    QList<int> icons;
    for (int i = 0; i < list.nodeCount(); ++i)
        icons.append(list.nodeAt(i)->icon);
    return icons;
}

// True only if the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each slot ending in _data fills the rows that the slot of the same name then runs once per row.
class TestServerList : public QObject {
    Q_OBJECT
private slots:
    void parseAndWrite_data();
    void parseAndWrite();
    void unreadableFileGivesBlankTree_data();
    void unreadableFileGivesBlankTree();
    void rootOnlyGetsNewFolder();
    void bookmarkSelects_data();
    void bookmarkSelects();
    void fileRoundTrip();
    void nodesBesideTheRootRoundTrip();
    void saveWritesNothingForEmptyTree();
    void hostAndPort();
    void addFolder_data();
    void addFolder();
    void addServer_data();
    void addServer();
    void defaultListIsUsable();
};

// Each row gives input text, the exact text toText must produce, the icon of every node in line
// order, and the texts of the top-level nodes.
void TestServerList::parseAndWrite_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<int>>("icons");
    QTest::addColumn<QStringList>("tops"); // the top-level nodes' texts
    auto row = [](const char* name, const QString& text, const QString& written,
                  const QList<int>& icons, const QStringList& tops) {
        QTest::newRow(name) << text << written << icons << tops;
    };
    const QStringList root{QStringLiteral("R")};
    // ExampleTree is already in the written form, so input and output match.
    row("folder with server and nested folders", ExampleTree, ExampleTree,
        {37, 30, 32, 33, 33, 30, 29, 30, 32, 33, 33}, {QStringLiteral("SERVER LIST")});
    // Each space counts as one level just as a tab does, and the output uses tabs and CR LF.
    row("spaces count as levels, LF line ends",
        "SERVER LIST\n Folder\n  Srv\n   HOST: h\n   PORT: 1\n",
        "SERVER LIST\r\n\tFolder\r\n\t\tSrv\r\n\t\t\tHOST: h\r\n\t\t\tPORT: 1\r\n",
        {37, 30, 32, 33, 33}, {QStringLiteral("SERVER LIST")});
    // B has two blanks, so level 2 under A; C has three, level 3; D has one, so it climbs back to
    // level 1 as a sibling of A.
    row("mixed blanks, shallower line returns to ancestor", "R\n\tA\n \tB\n\t \tC\n D\n",
        "R\r\n\tA\r\n\t\tB\r\n\t\t\tC\r\n\tD\r\n", {37, 30, 30, 29, 29}, root);
    // The empty second line is dropped, while the space after "HOST:" stays in the written text.
    row("blank lines skipped, trailing blank of host kept",
        "R\r\n\r\n\tS\r\n\t\tHOST: \r\n\t\tPORT: \r\n", "R\r\n\tS\r\n\t\tHOST: \r\n\t\tPORT: \r\n",
        {37, 32, 33, 33}, root);
    // The first line's two tabs are ignored and it becomes level 0, so A with one tab is its
    // child.
    row("indented first line is the root", "\t\tR\n\tA\n", "R\r\n\tA\r\n", {37, 29}, root);
    // Lines at the same level are siblings, the first line's level included.
    row("second top-level line is a sibling of the root", "R\nX\n\tY\n", "R\r\nX\r\n\tY\r\n",
        {37, 30, 29}, {QStringLiteral("R"), QStringLiteral("X")});
    // X after C at level 3 jumps straight back to level 0 as a second top-level node; W with one
    // tab goes under Z.
    row("top-level line after deep nesting", "R\n\tA\n\t\tB\n\t\t\tC\nX\nZ\n\tW\n",
        "R\r\n\tA\r\n\t\tB\r\n\t\t\tC\r\nX\r\nZ\r\n\tW\r\n", {37, 30, 30, 29, 29, 30, 29},
        {QStringLiteral("R"), QStringLiteral("X"), QStringLiteral("Z")});
    // A server can sit at the top level, with its HOST and PORT lines one level below it.
    row("server beside the root", "R\nSrv\n\tHOST: h\n\tPORT: 1\n",
        "R\r\nSrv\r\n\tHOST: h\r\n\tPORT: 1\r\n", {37, 32, 33, 33},
        {QStringLiteral("R"), QStringLiteral("Srv")});
    // A stray CR must not turn into a blank that reads back as one more level.
    row("stray CR inside a line", "R\n\tA\n \r B\n\tC\n", "R\r\n\tA\r\n\tB\r\n\tC\r\n",
        {37, 29, 29, 29}, root);
}

// Parses, compares the written text and icons, checks each top-level node has no parent and level
// 0, then parses the written text again.
void TestServerList::parseAndWrite() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(QList<int>, icons);
    QFETCH(QStringList, tops);
    ServerList list;
    QVERIFY(list.parse(text));
    QCOMPARE(list.toText(), written);
    QCOMPARE(iconsInOrder(list), icons);
    QStringList topTexts;
    for (const auto& top : list.topLevel()) {
        QVERIFY(!top->parent);
        QCOMPARE(top->level(), 0);
        topTexts << top->text;
    }
    QCOMPARE(topTexts, tops);
    // Parsing the written text must give the same text and icons again, so writing is stable over
    // repeated round trips.
    ServerList reread;
    QVERIFY(reread.parse(written));
    QCOMPARE(reread.toText(), written);
    QCOMPARE(iconsInOrder(reread), icons);
}

// Each row is either rejected by load or not there at all: a line two levels deeper than the line
// before, or a file holding only a blank line.
void TestServerList::unreadableFileGivesBlankTree_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::newRow("line two levels deeper") << QByteArray("SERVER LIST\r\n\tA\r\n\t\t\tB\r\n");
    QTest::newRow("second line two levels deeper") << QByteArray("R\n\t\tA\n");
    QTest::newRow("empty file") << QByteArray("\r\n");
    QTest::newRow("missing file") << QByteArray();
}

// A failed load still leaves a usable tree: a "SERVER LIST" root with one new folder, which is
// selected.
void TestServerList::unreadableFileGivesBlankTree() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    // Rows with empty bytes write nothing, so the path does not exist when load runs.
    if (!bytes.isEmpty()) QVERIFY(writeFile(path, bytes));
    ServerList list;
    QVERIFY(!list.load(path, 1));
    QCOMPARE(list.toText(), QStringLiteral("SERVER LIST\r\n\t>> NEW FOLDER <<\r\n"));
    QCOMPARE(iconsInOrder(list), (QList<int>{IconRoot, IconEmptyFolder}));
    QCOMPARE(list.selected(), list.nodeAt(1));
}

// A root with no children loads and gets a new folder; bookmark 5 lies past both nodes, yet
// bookmark() reports 1, the added folder, not the root.
void TestServerList::rootOnlyGetsNewFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    QVERIFY(writeFile(path, "My Servers\r\n"));
    ServerList list;
    QVERIFY(list.load(path, 5));
    QCOMPARE(list.toText(), QStringLiteral("My Servers\r\n\t>> NEW FOLDER <<\r\n"));
    QCOMPARE(list.bookmark(), 1);
}

// ExampleTree has nodes 0 to 10: a bookmark in range is kept, 11 falls back to the root and a
// negative one to node 1.
void TestServerList::bookmarkSelects_data() {
    QTest::addColumn<int>("bookmark");
    QTest::addColumn<int>("selected");
    QTest::newRow("root") << 0 << 0;
    QTest::newRow("a server") << 2 << 2;
    QTest::newRow("last node") << 10 << 10;
    QTest::newRow("past the end selects the root") << 11 << 0;
    QTest::newRow("negative reads as 1") << -7 << 1;
}

// bookmark() must report the index of the node that load selected.
void TestServerList::bookmarkSelects() {
    QFETCH(int, bookmark);
    QFETCH(int, selected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    QVERIFY(writeFile(path, ExampleTree.toUtf8()));
    ServerList list;
    QVERIFY(list.load(path, bookmark));
    QCOMPARE(list.bookmark(), selected);
    QCOMPARE(list.selected(), list.nodeAt(selected));
}

// Bookmark 2 selects a server, then adding one under node 6 moves the selection to the new node;
// reloading with list.bookmark() must find it again.
void TestServerList::fileRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    QVERIFY(writeFile(path, ExampleTree.toUtf8()));
    ServerList list;
    QVERIFY(list.load(path, 2));
    // The non-ASCII description checks that save and load keep the text intact.
    QVERIFY(list.addServer(list.nodeAt(6), QStringLiteral("Caf\u00e9"), QStringLiteral("h"),
                           QStringLiteral("1")));
    QVERIFY(list.save(path));

    ServerList reread;
    QVERIFY(reread.load(path, list.bookmark()));
    QCOMPARE(reread.toText(), list.toText());
    QCOMPARE(reread.selected()->text, QStringLiteral("Caf\u00e9"));
    QCOMPARE(reread.selected()->icon, int(IconServer));
    // The 11 lines of ExampleTree plus the new server and its HOST and PORT lines give 14 line
    // ends.
    QCOMPARE(readFile(path).count("\r\n"), 14);
}

// Bookmark 2 counts SERVER LIST as 0 and Other as 1, so it selects Srv.
void TestServerList::nodesBesideTheRootRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    // The root has no children of its own, so no new folder is added to it.
    const QByteArray stored = "SERVER LIST\r\nOther\r\n\tSrv\r\n\t\tHOST: h\r\n\t\tPORT: 7\r\n";
    QVERIFY(writeFile(path, stored));
    ServerList list;
    QVERIFY(list.load(path, 2));
    QCOMPARE(list.topLevel().size(), size_t(2));
    QCOMPARE(list.selected()->text, QStringLiteral("Srv"));
    QCOMPARE(ServerList::hostOf(list.selected()), QStringLiteral("h"));
    // Srv belongs to Other, the second top-level node, not to the root.
    QCOMPARE(list.selected()->parent, list.topLevel()[1].get());
    QVERIFY(list.save(path));
    // Saving must reproduce the stored bytes exactly.
    QCOMPARE(readFile(path), stored);
}

// Saving an empty tree reports success but creates no file.
void TestServerList::saveWritesNothingForEmptyTree() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    ServerList list;
    QVERIFY(list.isEmpty());
    QVERIFY(list.save(path));
    QVERIFY(!QFile::exists(path));
}

// Node 8 is Random, the first child of Libera at level 3; hostOf and portOf return the values
// after "HOST: " and "PORT: ", the port list kept as one string.
void TestServerList::hostAndPort() {
    ServerList list;
    QVERIFY(list.parse(ExampleTree));
    const ServerNode* libera = list.nodeAt(8);
    QVERIFY(libera->isServer());
    QCOMPARE(ServerList::hostOf(libera), QStringLiteral("irc.libera.chat"));
    QCOMPARE(ServerList::portOf(libera), QStringLiteral("6665,6666,6667"));
    // A folder has no host line, and a null node is accepted, both giving an empty string.
    QCOMPARE(ServerList::hostOf(list.nodeAt(6)), QString());
    QCOMPARE(ServerList::portOf(nullptr), QString());
    QCOMPARE(list.indexOf(libera), 8);
    QCOMPARE(libera->level(), 3);
    QCOMPARE(libera->indexInParent(), 0);
}

// In deep, node n is at level n; a folder can be added under level 3 but not under level 4.
// underIcon is the parent's icon after the call.
void TestServerList::addFolder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("under");
    QTest::addColumn<bool>("added");
    QTest::addColumn<int>("underIcon"); // afterwards
    const QString deep = QStringLiteral("R\n\t1\n\t\t2\n\t\t\t3\n\t\t\t\t4\n");
    QTest::newRow("root keeps its icon") << ExampleTree << 0 << true << int(IconRoot);
    QTest::newRow("top-level folder keeps its icon")
        << ExampleTree << 1 << true << int(IconFolderCollapsed);
    QTest::newRow("level-2 folder expands") << ExampleTree << 6 << true << int(IconFolderExpanded);
    QTest::newRow("level-3 folder expands") << deep << 3 << true << int(IconFolderExpanded);
    QTest::newRow("not below level 4") << deep << 4 << false << int(IconEmptyFolder);
    // Node 2 is the Local ngircd server and node 3 its HOST line; neither takes children.
    QTest::newRow("not below a server") << ExampleTree << 2 << false << int(IconServer);
    QTest::newRow("not below a host line") << ExampleTree << 3 << false << int(IconHostPort);
}

// On refusal the result is null and the node count is unchanged; otherwise it grows by exactly
// one.
void TestServerList::addFolder() {
    QFETCH(QString, text);
    QFETCH(int, under);
    QFETCH(bool, added);
    QFETCH(int, underIcon);
    ServerList list;
    QVERIFY(list.parse(text));
    ServerNode* parent = list.nodeAt(under);
    const int before = list.nodeCount();
    ServerNode* folder = list.addFolder(parent);
    QCOMPARE(folder != nullptr, added);
    QCOMPARE(parent->icon, underIcon);
    QCOMPARE(list.nodeCount(), before + (added ? 1 : 0));
    // A refused add leaves nothing more to check.
    if (!added) return;
    QCOMPARE(parent->children.front().get(), folder);
    QCOMPARE(folder->text, QStringLiteral(">> NEW FOLDER <<"));
    QCOMPARE(folder->icon, int(IconEmptyFolder));
    QCOMPARE(list.selected(), folder);
}

// An empty expectedText marks a refused add. Node 5 is Networks, 6 Empty, 2 a server and 4 a PORT
// line.
void TestServerList::addServer_data() {
    QTest::addColumn<int>("under");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expectedText"); // empty: refused
    QTest::addColumn<int>("underIcon");
    auto row = [](const char* name, int under, const char* description, const char* expected,
                  int underIcon) {
        QTest::newRow(name) << under << QString(description) << QString(expected) << underIcon;
    };
    // Unlike addFolder, Networks, a top-level folder, ends with the expanded icon after a server
    // is added.
    row("into folder", 5, "Srv", "Srv", IconFolderExpanded);
    // An empty description gives the new server the placeholder text.
    row("into empty folder", 6, "", "-- NEW SERVER --", IconFolderExpanded);
    row("into root", 0, "Srv", "Srv", IconRoot);
    row("not into a server", 2, "Srv", "", IconServer);
    row("not into a port line", 4, "Srv", "", IconHostPort);
}

// A refused add must leave the written text exactly as parsed; an accepted one gives a selected
// first child with HOST and PORT children.
void TestServerList::addServer() {
    QFETCH(int, under);
    QFETCH(QString, description);
    QFETCH(QString, expectedText);
    QFETCH(int, underIcon);
    ServerList list;
    QVERIFY(list.parse(ExampleTree));
    ServerNode* parent = list.nodeAt(under);
    ServerNode* server = list.addServer(parent, description, QStringLiteral("irc.example.org"),
                                        QStringLiteral("6667,7000"));
    QCOMPARE(parent->icon, underIcon);
    if (expectedText.isEmpty()) {
        QVERIFY(!server);
        QCOMPARE(list.toText(), ExampleTree);
        return;
    }
    QVERIFY(server);
    QCOMPARE(parent->children.front().get(), server);
    QCOMPARE(server->text, expectedText);
    QCOMPARE(server->icon, int(IconServer));
    QVERIFY(server->isServer());
    QCOMPARE(server->children.size(), size_t(2));
    QCOMPARE(server->children[0]->icon, int(IconHostPort));
    QCOMPARE(server->children[1]->icon, int(IconHostPort));
    QCOMPARE(ServerList::hostOf(server), QStringLiteral("irc.example.org"));
    QCOMPARE(ServerList::portOf(server), QStringLiteral("6667,7000"));
    QCOMPARE(list.selected(), server);
}

// The default text must already be in written form, and each top-level folder must be collapsed
// and begin with a server that has a host.
void TestServerList::defaultListIsUsable() {
    ServerList list;
    QVERIFY(list.parse(defaultServerListText()));
    QCOMPARE(list.toText(), defaultServerListText());
    const ServerNode* root = list.root();
    QCOMPARE(root->text, QStringLiteral("SERVER LIST"));
    QVERIFY(root->children.size() >= 2);
    QCOMPARE(root->children.front()->text, QStringLiteral("Local"));
    const ServerNode* local = root->children.front()->children.front().get();
    QCOMPARE(ServerList::hostOf(local), QStringLiteral("127.0.0.1"));
    QCOMPARE(ServerList::portOf(local), QStringLiteral("6667"));
    for (const auto& folder : root->children) {
        QCOMPARE(folder->icon, int(IconFolderCollapsed));
        QCOMPARE(folder->children.front()->icon, int(IconServer));
        QVERIFY(!ServerList::hostOf(folder->children.front().get()).isEmpty());
    }
}

// Runs every slot under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestServerList)
#include "tst_settings_serverlist.moc"
