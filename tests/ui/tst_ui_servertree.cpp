// The server tree and its buttons under the offscreen platform, driven with
// the mouse and keys as a user would.
#include "settings/servertreeedit.h"
#include "support/connectionharness.h"
#include "support/scriptedserver.h"
#include "ui/serverpanel.h"
#include "ui/servertree.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

namespace {
// Tab depth gives nesting: SERVER LIST holds the folders Net A and Net B, each with one server
// whose HOST and PORT lines are its children. The tests count nodes in text order, so node 1 is
// Net A and node 3 is HOST: a.
const QString Tree = QStringLiteral("SERVER LIST\n\tNet A\n\t\tSrv 1\n\t\t\tHOST: a\n\t\t\tPORT: 1\n"
                                    "\tNet B\n\t\tSrv 3\n\t\t\tHOST: c\n\t\t\tPORT: 3\n");

// Builds a shown ServerPanel over the harness's settings and server list in a 400 by 500 window,
// with Net A selected first and the tree fully expanded, so every item has a visible rectangle for
// mouse positions.
struct PanelFixture {
    ConnectionHarness h;
    ServerPanel* panel = nullptr;
    // Declared after the harness, so it is destroyed first and deletes the child panel while the
    // harness objects the panel was given still exist.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    explicit PanelFixture(const QString& text = Tree) {
        QVERIFY(h.servers.parse(text));
        h.servers.select(h.servers.nodeAt(1));
        panel = new ServerPanel(h.settings, h.servers, window.get());
        panel->attach(h.connection.get(), &h.ui);
        window->resize(400, 500);
        panel->resize(400, 500);
        window->show();
        // Waiting for exposure gives the tree real geometry before item rectangles are read for
        // mouse events.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        panel->tree()->expandAll();
    }
    ServerTreeView* tree() const { return panel->tree(); }
    // Exact match over the whole tree; returns null when no item has that text and the first match
    // when several do.
    QTreeWidgetItem* item(const QString& text) const {
        const auto found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Centre in viewport coordinates, which is where the mouse helpers send events; the item must
    // exist.
    QPoint centre(const QString& text) const {
        return tree()->visualItemRect(item(text)).center();
    }
    void select(const QString& text) const { tree()->setCurrentItem(item(text)); }
    template <typename T> T* control(const char* name) const {
        return panel->findChild<T*>(QLatin1String(name));
    }
};
} // namespace

class TestUiServerTree : public QObject {
    Q_OBJECT
private slots:
    void dragServerIntoFolderSavesAndReloads();
    void dropOntoOwnFolderDoesNothing();
    void draggingNearTheEdgesScrolls();
    void editingNeedsThePermission();
    void deleteKeyAsksFirst();
    void buttonsFollowTheSelection();
    void longPressOffersRecentServers();
    void nodesBesideTheRootAreTopLevelItems();
};

// A press on Srv 1, a 10-pixel move to start the drag, then a move and release on Net B. Srv 1
// stays selected and now sits under Net B; the saved and reloaded text has CRLF lines with Srv 1
// after Srv 3, and the emptied Net A loads with the empty-folder icon.
void TestUiServerTree::dragServerIntoFolderSavesAndReloads() {
    PanelFixture f;
    QWidget* viewport = f.tree()->viewport();
    const QPoint from = f.centre(QStringLiteral("Srv 1"));
    const QPoint to = f.centre(QStringLiteral("Net B"));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(0, 10));
    QTest::mouseMove(viewport, to);
    QVERIFY(f.tree()->isDragging());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QVERIFY(!f.tree()->isDragging());
    QCOMPARE(f.h.servers.selected()->text, QStringLiteral("Srv 1"));
    QCOMPARE(f.tree()->currentItem()->text(0), QStringLiteral("Srv 1"));
    QCOMPARE(f.item(QStringLiteral("Srv 1"))->parent()->text(0), QStringLiteral("Net B"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zepsrvs.txt"));
    QVERIFY(f.h.servers.save(path));
    ServerList reloaded;
    QVERIFY(reloaded.load(path, 1));
    QCOMPARE(reloaded.toText(),
             QStringLiteral("SERVER LIST\r\n\tNet A\r\n\tNet B\r\n\t\tSrv 3\r\n\t\t\tHOST: c\r\n"
                            "\t\t\tPORT: 3\r\n\t\tSrv 1\r\n\t\t\tHOST: a\r\n\t\t\tPORT: 1\r\n"));
    QCOMPARE(reloaded.nodeAt(1)->icon, int(IconEmptyFolder));
}

// Srv 3 already lives in Net B, so dragging it there shows the forbidden cursor and the drop
// leaves the list text unchanged.
void TestUiServerTree::dropOntoOwnFolderDoesNothing() {
    PanelFixture f;
    const QString before = f.h.servers.toText();
    QWidget* viewport = f.tree()->viewport();
    const QPoint from = f.centre(QStringLiteral("Srv 3"));
    const QPoint to = f.centre(QStringLiteral("Net B"));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from - QPoint(0, 8));
    QTest::mouseMove(viewport, to);
    QCOMPARE(viewport->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(f.h.servers.toText(), before);
}

// Forty extra folders make the tree taller than the viewport. Holding the drag 3 pixels above the
// bottom scrolls down until the bar moves; 1 pixel from the top scrolls up until scrolling stops
// by itself at 0. Releasing mid-viewport ends the drag.
void TestUiServerTree::draggingNearTheEdgesScrolls() {
    PanelFixture f;
    for (int i = 0; i < 40; ++i)
        f.h.servers.addFolder(f.h.servers.root());
    f.tree()->rebuild();
    f.tree()->expandAll();
    f.tree()->scrollToTop();
    QWidget* viewport = f.tree()->viewport();
    QScrollBar* bar = f.tree()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const QPoint from = f.centre(QStringLiteral("Srv 3"));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(0, 10));
    QTest::mouseMove(viewport, QPoint(20, viewport->height() - 3));
    QCOMPARE(f.tree()->scrollDirection(), ServerTreeView::ScrollDirection::Down);
    QTRY_VERIFY(bar->value() > 0);
    QTest::mouseMove(viewport, QPoint(20, 1));
    QCOMPARE(f.tree()->scrollDirection(), ServerTreeView::ScrollDirection::Up);
    QTRY_COMPARE(f.tree()->scrollDirection(), ServerTreeView::ScrollDirection::None);
    QCOMPARE(bar->value(), 0);
    QTest::mouseMove(viewport, viewport->rect().center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewport->rect().center());
}

// editItem called directly is refused; only the edit button opens an editor. Typing
// "HOST:irc.example" is stored with a space after the colon. A bare host name is refused instead:
// itemChanged fires for the same item as its old text comes back, and the node keeps the earlier
// host.
void TestUiServerTree::editingNeedsThePermission() {
    PanelFixture f;
    f.select(QStringLiteral("HOST: a"));
    f.tree()->editItem(f.item(QStringLiteral("HOST: a")));
    QVERIFY(!f.tree()->isEditing());

    f.control<QToolButton>("connectbuttoneditserver")->click();
    QVERIFY(f.tree()->isEditing());
    auto* editor = f.tree()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("HOST:irc.example"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on the next turn of the event loop.
    QTRY_COMPARE(f.h.servers.nodeAt(3)->text, QStringLiteral("HOST: irc.example"));
    QCOMPARE(f.item(QStringLiteral("HOST: irc.example")) != nullptr, true);

    // A bare host name puts the old line back.
    QTRY_VERIFY(f.tree()->viewport()->findChildren<QLineEdit*>().isEmpty());
    QSignalSpy changed(f.tree(), &QTreeWidget::itemChanged);
    f.control<QToolButton>("connectbuttoneditserver")->click();
    editor = f.tree()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("irc.other"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on the next turn of the event loop; only then is
    // the old line known to be back.
    QTRY_VERIFY(changed.count() >= 1);
    QCOMPARE(changed.first().first().value<QTreeWidgetItem*>(),
             f.item(QStringLiteral("HOST: irc.example")));
    QCOMPARE(f.h.servers.nodeAt(3)->text, QStringLiteral("HOST: irc.example"));
    QVERIFY(!f.item(QStringLiteral("irc.other")));
    QVERIFY(!f.tree()->isEditing());
}

// Answers are queued no, then yes. Each Delete on Srv 3 only asks; answerPending delivers the
// queued answer, so the no keeps Srv 3 and the yes removes it, leaving Net B selected with the
// empty-folder icon.
void TestUiServerTree::deleteKeyAsksFirst() {
    PanelFixture f;
    f.select(QStringLiteral("Srv 3"));
    f.h.ui.answers.enqueue(false);
    f.h.ui.answers.enqueue(true);
    QTest::keyClick(f.tree(), Qt::Key_Delete);
    // Nothing goes before the answer, which comes after the key's handler.
    QVERIFY(f.item(QStringLiteral("Srv 3")));
    QCOMPARE(f.h.ui.answerPending(), 1);
    QVERIFY(f.item(QStringLiteral("Srv 3")));
    QTest::keyClick(f.tree(), Qt::Key_Delete);
    QVERIFY(f.item(QStringLiteral("Srv 3")));
    QCOMPARE(f.h.ui.answerPending(), 1);
    QCOMPARE(f.h.ui.questions, (QStringList{"Delete this Server?", "Delete this Server?"}));
    QVERIFY(!f.item(QStringLiteral("Srv 3")));
    QCOMPARE(f.h.servers.selected()->text, QStringLiteral("Net B"));
    QCOMPARE(f.h.servers.selected()->icon, int(IconEmptyFolder));
    // An empty folder goes without a question.
    QTest::keyClick(f.tree(), Qt::Key_Delete);
    QCOMPARE(f.h.ui.questions.size(), 2);
    QVERIFY(!f.item(QStringLiteral("Net B")));
    // Host lines can't be deleted.
    f.select(QStringLiteral("HOST: a"));
    QTest::keyClick(f.tree(), Qt::Key_Delete);
    QVERIFY(f.item(QStringLiteral("HOST: a")));
}

// The six buttons are read as a string of 1s and 0s in order: new folder, new server, edit,
// delete, up, down. The root can add and edit only, Net A as first folder can do all but move up,
// and a PORT line can only be edited.
void TestUiServerTree::buttonsFollowTheSelection() {
    PanelFixture f;
    const char* names[] = {"connectbuttonnewfolder", "connectbuttonnewserver",
                           "connectbuttoneditserver", "connectbuttondeleteserver",
                           "connectbuttonupserver", "connectbuttondownserver"};
    const auto enabled = [&] {
        QString states;
        for (const char* name : names)
            states += f.control<QToolButton>(name)->isEnabled() ? u'1' : u'0';
        return states;
    };
    f.select(QStringLiteral("SERVER LIST"));
    QCOMPARE(enabled(), QStringLiteral("111000"));
    f.select(QStringLiteral("Net A"));
    QCOMPARE(enabled(), QStringLiteral("111101"));
    f.select(QStringLiteral("PORT: 1"));
    QCOMPARE(enabled(), QStringLiteral("001000"));
    f.control<QToolButton>("connectbuttonupserver")->click(); // disabled: nothing moves
    f.select(QStringLiteral("Net B"));
    // Moving Net B up makes it node 1, giving it the same button states Net A had in first place.
    f.control<QToolButton>("connectbuttonupserver")->click();
    QCOMPARE(f.h.servers.nodeAt(1)->text, QStringLiteral("Net B"));
    QCOMPARE(enabled(), QStringLiteral("111101"));
    // A new folder is named ">> NEW FOLDER <<", becomes the selection and opens straight into
    // editing.
    f.control<QToolButton>("connectbuttonnewfolder")->click();
    QCOMPARE(f.h.servers.selected()->text, QStringLiteral(">> NEW FOLDER <<"));
    QVERIFY(f.tree()->isEditing());
}

// Lines at depth zero after the root become further top-level items; Other holds Srv, and hostOf
// reads "o" from the selected server's HOST line.
void TestUiServerTree::nodesBesideTheRootAreTopLevelItems() {
    PanelFixture f(
        QStringLiteral("SERVER LIST\n\tNet A\nOther\n\tSrv\n\t\tHOST: o\n\t\tPORT: 9\n"));
    QCOMPARE(f.tree()->topLevelItemCount(), 2);
    QCOMPARE(f.tree()->topLevelItem(0)->text(0), QStringLiteral("SERVER LIST"));
    QCOMPARE(f.tree()->topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem* other = f.tree()->topLevelItem(1);
    QCOMPARE(other->text(0), QStringLiteral("Other"));
    QCOMPARE(other->child(0)->text(0), QStringLiteral("Srv"));
    f.select(QStringLiteral("Srv"));
    QCOMPARE(ServerList::hostOf(f.h.servers.selected()), QStringLiteral("o"));
}

// Two recent entries: one pointing at a local ScriptedServer, and Broken, whose port is not a
// number. A long press on Connect opens the recent menu without starting a lookup; Broken, added
// last, is listed first, and the third action is hidden.
void TestUiServerTree::longPressOffersRecentServers() {
    PanelFixture f;
    ScriptedServer server;
    f.h.settings.recent.add(QStringLiteral("Scripted - Local"), QStringLiteral("127.0.0.1"),
                            QString::number(server.port()));
    f.h.settings.recent.add(QStringLiteral("Broken"), QStringLiteral("h"), QStringLiteral("empty"));
    auto* connectButton = f.control<QPushButton>("connectbuttonconnect");
    QTest::mousePress(connectButton, Qt::LeftButton);
    QTRY_VERIFY(f.panel->recentMenu()->isVisible());
    QTest::mouseRelease(connectButton, Qt::LeftButton);
    QVERIFY(f.h.resolver.asked.isEmpty()); // the long press did not connect
    const QList<QAction*> items = f.panel->recentMenu()->actions();
    QCOMPARE(items[0]->text(), QStringLiteral("Broken"));
    QCOMPARE(items[1]->text(), QStringLiteral("Scripted - Local"));
    QVERIFY(items[1]->isVisible() && !items[2]->isVisible());
    f.panel->recentMenu()->hide();

    // Broken only sets a status, with no lookup; the scripted entry clears the status, then
    // reports the lookup and reaches the server.
    items[0]->trigger();
    QCOMPARE(f.h.ui.lastStatus(),
             QStringLiteral("Can't use this recent server: its port is not a number."));
    QVERIFY(f.h.resolver.asked.isEmpty());
    items[1]->trigger();
    QCOMPARE(f.h.ui.statuses.mid(f.h.ui.statuses.size() - 2),
             (QStringList{"", "Looking up Scripted - Local..."}));
    QVERIFY(server.waitForClient());

    // After ToolButton2 and a menu refresh, none of the earlier actions is visible any longer.
    f.control<QToolButton>("ToolButton2")->click();
    f.panel->refreshRecentMenu();
    for (QAction* item : items)
        QVERIFY(!item->isVisible());
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT test class is declared
// in this source file.
QTEST_MAIN(TestUiServerTree)
#include "tst_ui_servertree.moc"
