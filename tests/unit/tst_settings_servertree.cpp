/*
 * Tests the server list tree editing helpers against one tab-indented tree: which buttons each
 * node enables, the folder depth limit, how edited text is stored, moving, deleting with its
 * confirmation questions, and drag-and-drop rules. Every test builds its own TreeFixture, so edits
 * never carry from one test to the next. Nodes are picked by index through nodeAt, in the order
 * the tree text lists them, with the root at 0 and the trailing numbers marking the rest. outline
 * renders the list back to text with tabs shown as dots, so expected strings show depth directly.
 */
#include "settings/serverlist.h"
#include "settings/servertreeedit.h"

#include <QTest>

using namespace zephlin;

namespace {
// Each extra tab puts a line one level deeper. Sub is a folder at level 2 inside Net A holding Srv
// 2, and Empty is a top-level folder with no children.
const QString Tree = QStringLiteral("SERVER LIST\n"
                                    "\tNet A\n"          // 1
                                    "\t\tSrv 1\n"        // 2
                                    "\t\t\tHOST: a\n"    // 3
                                    "\t\t\tPORT: 1\n"    // 4
                                    "\t\tSub\n"          // 5
                                    "\t\t\tSrv 2\n"      // 6
                                    "\t\t\t\tHOST: b\n"  // 7
                                    "\t\t\t\tPORT: 2\n"  // 8
                                    "\tEmpty\n"          // 9
                                    "\tNet B\n"          // 10
                                    "\t\tSrv 3\n"        // 11
                                    "\t\t\tHOST: c\n"    // 12
                                    "\t\t\tPORT: 3\n");  // 13

struct TreeFixture {
    ServerList list;
    // If parsing fails, QVERIFY records the failure and returns from the constructor early,
    // leaving the list as parse left it.
    TreeFixture() { QVERIFY(list.parse(Tree)); }
    ServerNode* at(int index) const { return list.nodeAt(index); }
    QStringList outline() const {
        // toText ends every line with a line break, so SkipEmptyParts drops the empty piece after
        // the last one.
        QStringList lines = list.toText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString& line : lines)
            line.replace(u'\t', u'.');
        return lines;
    }
};
} // namespace

class TestServerTree : public QObject {
    Q_OBJECT
private slots:
    void buttonStates_data();
    void buttonStates();
    void newFolderStopsAtLevelFour();
    void editsFollowTheLineRules_data();
    void editsFollowTheLineRules();
    void movesUpAndDown();
    void deletingTheOnlyServerEmptiesTheFolder();
    void deleteQuestions_data();
    void deleteQuestions();
    void dropRules_data();
    void dropRules();
    void dropMovesAndMarksFolders();
};

void TestServerTree::buttonStates_data() {
    QTest::addColumn<int>("index");
    // Letters are appended in the fixed order F S E D U W below, so expected strings must keep
    // that order.
    QTest::addColumn<QString>("enabled"); // F folder, S server, E edit, D delete, U up, W down
    QTest::newRow("root") << 0 << "FSE";
    QTest::newRow("first top folder") << 1 << "FSEDW";
    QTest::newRow("first server, sibling below") << 2 << "EDW";
    // Detail lines under a server can only be edited.
    QTest::newRow("host line") << 3 << "E";
    QTest::newRow("port line") << 4 << "E";
    // Sub is the last child of Net A, so it can move up but not down.
    QTest::newRow("last child folder") << 5 << "FSEDU";
    // Srv 2 is Sub's only child, so it can move neither up nor down.
    QTest::newRow("only child server") << 6 << "ED";
    QTest::newRow("middle folder") << 9 << "FSEDUW";
    QTest::newRow("last top folder") << 10 << "FSEDU";
}

void TestServerTree::buttonStates() {
    QFETCH(int, index);
    QFETCH(QString, enabled);
    TreeFixture tree;
    const ServerTreeButtons b = serverTreeButtons(tree.at(index));
    QString got;
    for (auto [on, letter] : {std::pair{b.addFolder, 'F'}, {b.addServer, 'S'}, {b.edit, 'E'},
                              {b.remove, 'D'}, {b.up, 'U'}, {b.down, 'W'}})
        if (on)
            got += QLatin1Char(letter);
    QCOMPARE(got, enabled);
}

void TestServerTree::newFolderStopsAtLevelFour() {
    TreeFixture tree;
    // Starting from Sub at level 2, two new folders reach levels 3 and 4. At level 4 a further
    // folder is refused, but a server may still be added.
    ServerNode* level = tree.at(5); // level 2
    level = tree.list.addFolder(level);
    QVERIFY(serverTreeButtons(level).addFolder); // level 3
    level = tree.list.addFolder(level);
    QCOMPARE(level->level(), 4);
    QVERIFY(!serverTreeButtons(level).addFolder);
    QVERIFY(serverTreeButtons(level).addServer);
}

void TestServerTree::editsFollowTheLineRules_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("stored");
    QTest::newRow("host with space") << 3 << "HOST: irc.x" << "HOST: irc.x";
    QTest::newRow("host without space gets one") << 3 << "HOST:irc.x" << "HOST: irc.x";
    QTest::newRow("host trimmed") << 3 << "  HOST:irc.x  " << "HOST: irc.x";
    // A detail line must keep its exact upper-case head and colon. Otherwise editedNodeText
    // returns the node's current line unchanged, as the next two rows show.
    QTest::newRow("bare host restores") << 3 << "irc.x" << "HOST: a";
    QTest::newRow("lower-case head restores") << 3 << "host: irc.x" << "HOST: a";
    QTest::newRow("port head on host line restores") << 3 << "PORT: 6667" << "HOST: a";
    QTest::newRow("port without space") << 4 << "PORT:6667,7000" << "PORT: 6667,7000";
    QTest::newRow("bare port restores") << 4 << "6667" << "PORT: 1";
    QTest::newRow("folder renamed") << 1 << " Libera " << "Libera";
    // Names are trimmed, and a name that is blank after trimming keeps the old one.
    QTest::newRow("empty folder name keeps old") << 1 << "   " << "Net A";
    QTest::newRow("empty server name keeps old") << 2 << "" << "Srv 1";
}

void TestServerTree::editsFollowTheLineRules() {
    QFETCH(int, index);
    QFETCH(QString, edited);
    QFETCH(QString, stored);
    TreeFixture tree;
    QCOMPARE(editedNodeText(tree.at(index), edited), stored);
}

void TestServerTree::movesUpAndDown() {
    TreeFixture tree;
    // The pointer stays valid across moves because the test reuses the same node throughout. The
    // top folders are Net A, Empty and Net B, so one move up makes Empty first, a second fails,
    // two moves down make it last, and a third fails.
    ServerNode* empty = tree.at(9);
    QVERIFY(moveNodeUp(empty));
    // mid(1, 2) skips the root line and takes the first two top-level lines.
    QCOMPARE(tree.outline().mid(1, 2), (QStringList{".Empty", ".Net A"}));
    QVERIFY(!moveNodeUp(empty));
    QVERIFY(moveNodeDown(empty));
    QVERIFY(moveNodeDown(empty));
    QVERIFY(!moveNodeDown(empty));
    QCOMPARE(tree.outline().last(), QStringLiteral(".Empty"));
}

void TestServerTree::deletingTheOnlyServerEmptiesTheFolder() {
    TreeFixture tree;
    ServerNode* sub = tree.at(5);
    // The selection sits on a detail line inside the server about to be deleted, so deletion must
    // move it elsewhere.
    tree.list.select(tree.at(7)); // inside what goes
    // deleteNode returns the deleted node's parent. Sub loses its only child, so its icon turns to
    // the empty-folder one and the selection moves to it.
    QCOMPARE(deleteNode(tree.list, tree.at(6)), sub);
    QCOMPARE(sub->icon, int(IconEmptyFolder));
    QCOMPARE(tree.list.selected(), sub);
    // An empty folder gets no confirmation text, as deleteQuestions also expects.
    QVERIFY(deleteQuestion(sub).isEmpty());
    ServerNode* netA = tree.at(1);
    deleteNode(tree.list, sub);
    // Net A still holds Srv 1, so it keeps the collapsed-folder icon rather than the empty one.
    QCOMPARE(netA->children.size(), size_t(1));
    QCOMPARE(netA->icon, int(IconFolderCollapsed));
    // The root never becomes a folder.
    ServerList single;
    // A root with a single top-level folder: deleting that folder empties the root, yet it keeps
    // IconRoot, and deleting the root itself returns null.
    QVERIFY(single.parse(QStringLiteral("R\n\tOnly\n")));
    deleteNode(single, single.nodeAt(1));
    QCOMPARE(single.root()->icon, int(IconRoot));
    QVERIFY(!deleteNode(single, single.root()));
}

void TestServerTree::deleteQuestions_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("question");
    QTest::newRow("server") << 2 << "Delete this Server?";
    QTest::newRow("folder") << 1 << "Delete this Folder and its contents?";
    QTest::newRow("empty folder asks nothing") << 9 << "";
}

void TestServerTree::deleteQuestions() {
    QFETCH(int, index);
    QFETCH(QString, question);
    TreeFixture tree;
    QCOMPARE(deleteQuestion(tree.at(index)), question);
}

void TestServerTree::dropRules_data() {
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("server into other folder") << 2 << 10 << true;
    QTest::newRow("server into empty folder") << 2 << 9 << true;
    QTest::newRow("server onto its own folder") << 2 << 1 << false;
    // A server may go straight under the root.
    QTest::newRow("server onto root") << 2 << 0 << true;
    // Net A already sits under the root, so dropping it there is refused as a no-op.
    QTest::newRow("folder onto root, its parent") << 1 << 0 << false;
    QTest::newRow("folder into its own descendant") << 1 << 5 << false;
    QTest::newRow("folder onto itself") << 5 << 5 << false;
    QTest::newRow("onto a server") << 9 << 2 << false;
    QTest::newRow("onto a host line") << 9 << 3 << false;
    QTest::newRow("host line dragged") << 3 << 10 << false;
    QTest::newRow("root dragged") << 0 << 10 << false;
}

void TestServerTree::dropRules() {
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(bool, allowed);
    TreeFixture tree;
    const QString before = tree.list.toText();
    QCOMPARE(dropNode(tree.list, tree.at(dragged), tree.at(target)), allowed);
    // A refused drop must leave the whole tree text untouched.
    if (!allowed)
        QCOMPARE(tree.list.toText(), before);
}

void TestServerTree::dropMovesAndMarksFolders() {
    TreeFixture tree;
    ServerNode* srv2 = tree.at(6);
    ServerNode* sub = tree.at(5);
    ServerNode* empty = tree.at(9);
    // Moving Srv 2 empties Sub and fills Empty, updating both icons. The selection follows the
    // dragged node, and its parent pointer now points to Empty.
    QVERIFY(dropNode(tree.list, srv2, empty));
    QCOMPARE(sub->icon, int(IconEmptyFolder));
    QCOMPARE(empty->icon, int(IconFolderCollapsed));
    QCOMPARE(tree.list.selected(), srv2);
    QCOMPARE(srv2->parent, empty);
    // A dropped node is appended after the target's existing children, so Srv 1 lands after Srv 2
    // and Net A keeps only the now-empty Sub.
    QVERIFY(dropNode(tree.list, tree.at(2), empty)); // Srv 1 goes last
    QCOMPARE(tree.outline(),
             (QStringList{"SERVER LIST", ".Net A", "..Sub", ".Empty", "..Srv 2", "...HOST: b",
                          "...PORT: 2", "..Srv 1", "...HOST: a", "...PORT: 1", ".Net B", "..Srv 3",
                          "...HOST: c", "...PORT: 3"}));
}

// QTEST_GUILESS_MAIN runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TestServerTree)
#include "tst_settings_servertree.moc"
