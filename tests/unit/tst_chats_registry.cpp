#include "chats/chatpages.h"
#include "chats/chatregistry.h"
#include "support/recorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {
struct RecordingPages : ChatPages {
    QStringList created, destroyed, focused, cleared;
    int pickerChanges = 0;
    int pageChanges = 0;
    int lineBatches = 0;
    void createPage(Tpickeritem& chat) override { created << chat.caption; }
    void destroyPage(Tpickeritem& chat) override { destroyed << chat.caption; }
    void linesAdded(Tpickeritem&) override { ++lineBatches; }
    void chatCleared(Tpickeritem& chat) override { cleared << chat.caption; }
    void pickerChanged() override { ++pickerChanges; }
    void pagesChanged() override { ++pageChanges; }
    void focusEntry(Tpickeritem& chat) override { focused << chat.caption; }
    void topicChanged(Tpickeritem&) override {}
    void membersChanged(Tpickeritem&) override {}
};

struct RegistryFixture {
    QTemporaryDir folder;
    RecordingFrontEnd ui;
    ChatSwitches switches;
    RecordingPages pages;
    ChatRegistry chats{ui, switches, folder.path()};
    RegistryFixture() {
        chats.setPages(&pages);
        chats.pickersetup();
    }
    QStringList keys() const {
        QStringList keys;
        for (qsizetype i = 0; i < chats.rowCount(); ++i)
            keys << chats.row(i)->listkey;
        return keys;
    }
    QList<int> states() const {
        QList<int> states;
        for (qsizetype i = 0; i < chats.rowCount(); ++i)
            states << chats.row(i)->rowstate;
        return states;
    }
    QStringList logLines(const QString& name) const {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    }
    void hoverAndTile(qsizetype row) {
        chats.hover(row);
        chats.tile(row);
    }
};
} // namespace

class TestChatRegistry : public QObject {
    Q_OBJECT
private slots:
    void chatsStandInTheirGroups();
    void namesCompareOnAsciiCaseOnly();
    void removalSelectsANeighbour_data();
    void removalSelectsANeighbour();
    void unreadIsMarkedOnce();
    void openingFollowsTheSwitches();
    void logsAreFramedAcrossRuns();
    void privateAndDccShareALog();
    void unwritableLogIsReported();
    void loggingStatusNamesTheChat_data();
    void loggingStatusNamesTheChat();
    void logNamesIgnoreAsciiCase();
    void tilesAreNumberedAndEnd();
    void menuTilesTheOpenChats_data();
    void menuTilesTheOpenChats();
    void tileLayoutFillsLeftThenRight_data();
    void tileLayoutFillsLeftThenRight();
    void disconnectLeavesTheHeaders();
    void ctrlClickLeavesOrCloses();
    void clearEmptiesAndTellsThePage();
    void enterKeepsHistoryAndConverts();
};

void TestChatRegistry::chatsStandInTheirGroups() {
    RegistryFixture f;
    f.chats.openchannel("#b");
    f.chats.openprivate("x", "u@h");
    f.chats.openchannel("#a");
    f.chats.opendccchat("y", "");
    f.chats.openprivate("z", "");
    f.chats.openchannel("#B"); // already open
    QCOMPARE(f.keys(), (QStringList{"Settings", "Public Chat", "#b", "#a", "Private Chat", "x", "z",
                                    "DCC Chat", "y", "Filest"}));
    QCOMPARE(f.chats.row(9)->caption, QStringLiteral("Files"));
    QCOMPARE(f.pages.created, (QStringList{"#b", "x", "#a", "y", "z"}));
    Tpickeritem* channel = f.chats.findchannel("#a");
    QVERIFY(channel->unread);
    QCOMPARE(channel->mystatus, QStringLiteral("slime"));
    QVERIFY(channel->nicklist);
    QVERIFY(!f.chats.findprivate("x")->nicklist);
}

void TestChatRegistry::namesCompareOnAsciiCaseOnly() {
    RegistryFixture f;
    f.chats.openchannel("#Foo");
    f.chats.openchannel("#Ärger");
    QCOMPARE(f.chats.findchannel("#FOO")->channel, QStringLiteral("#Foo"));
    QVERIFY(!f.chats.findchannel("#ärger"));
    f.chats.openchannel("#ärger");
    QCOMPARE(f.chats.rowCount(), 5 + 3);
    f.chats.openprivate("Bob", "");
    QVERIFY(f.chats.findprivate("bOB"));
    QVERIFY(!f.chats.findprivate("#foo"));
}

void TestChatRegistry::removalSelectsANeighbour_data() {
    QTest::addColumn<int>("pickertop");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("first visible row selects below") << 2 << "#b";
    QTest::newRow("any other row selects above") << 0 << "Public Chat";
}

void TestChatRegistry::removalSelectsANeighbour() {
    QFETCH(int, pickertop);
    QFETCH(QString, selectedAfter);
    RegistryFixture f;
    f.chats.openchannel("#a");
    f.chats.openchannel("#b");
    f.chats.select(2);
    f.chats.scrollPicker(pickertop, 3);
    f.chats.closechannel("#A");
    QCOMPARE(f.chats.selected()->caption, selectedAfter);
    QCOMPARE(f.pages.destroyed, QStringList{"#a"});
    QCOMPARE(f.chats.pickertop(), 0);
}

void TestChatRegistry::unreadIsMarkedOnce() {
    RegistryFixture f;
    f.chats.openchannel("#a");
    f.chats.openchannel("#b");
    f.chats.select(2); // #a shown
    Tpickeritem* shown = f.chats.findchannel("#a");
    Tpickeritem* hidden = f.chats.findchannel("#b");
    QVERIFY(!shown->unread && shown->shown);
    f.chats.select(1);
    f.chats.select(3);
    QVERIFY(!hidden->unread);
    f.chats.select(2);
    const int before = f.pages.pickerChanges;
    f.chats.writeChatLine(shown, "<a> on screen", 1);
    QCOMPARE(f.pages.pickerChanges, before);
    f.chats.writeChatLine(hidden, "<b> hidden", 1);
    f.chats.writeChatLine(hidden, "<b> again", 1);
    QVERIFY(hidden->unread);
    QCOMPARE(f.pages.pickerChanges, before + 1);
    QCOMPARE(f.pages.lineBatches, 3);
    QCOMPARE(hidden->chattext->linecount(), 2);
}

void TestChatRegistry::openingFollowsTheSwitches() {
    RegistryFixture f;
    f.switches.ignoretraffic = true;
    f.chats.openchannel("#quiet");
    f.switches.ignoretraffic = false;
    f.chats.openchannel("#loud");
    const Tpickeritem* quiet = f.chats.findchannel("#quiet");
    QVERIFY(quiet->hidejoins && quiet->hideparts && quiet->hidequits);
    QVERIFY(!f.chats.findchannel("#loud")->hidejoins);
    f.switches.autolog = true;
    f.chats.openprivate("pal", "");
    QVERIFY(f.chats.findprivate("pal")->logging());
    QVERIFY(!f.chats.findchannel("#loud")->logging());
}

void TestChatRegistry::logsAreFramedAcrossRuns() {
    RegistryFixture f;
    for (int run = 0; run < 2; ++run) {
        ChatRegistry chats(f.ui, f.switches, f.folder.path());
        chats.pickersetup();
        chats.openchannel("#log");
        Tpickeritem* chat = chats.findchannel("#log");
        chats.startlog(chat);
        QCOMPARE(f.ui.lastStatus(),
                 QStringLiteral("Now Logging #log as ") + f.folder.filePath("#log.txt"));
        for (int style = 0; style < 3; ++style)
            chats.writeChatLine(chat, QStringLiteral("\x02line %1").arg(style), style);
        chats.removeAllChats();
        QCOMPARE(f.ui.lastStatus(),
                 QStringLiteral("Logging Terminated. (") + f.folder.filePath("#log.txt") + ")");
    }
    const QStringList lines = f.logLines("#log.txt");
    QCOMPARE(lines.size(), 2 * 8 + 1);
    for (int run = 0; run < 2; ++run) {
        const QStringList one = lines.mid(run * 8, 8);
        QVERIFY(one[0].startsWith("Logging Started for Channel #log at "));
        QCOMPARE(one[1], QString(55, u'-'));
        QCOMPARE(one.mid(2, 3), (QStringList{"\x02line 0", "\x02line 1", "\x02line 2"}));
        QCOMPARE(one[5], QString(55, u'-'));
        QVERIFY(one[6].startsWith("Log Terminated. "));
        QCOMPARE(one[7], QString());
    }
}

void TestChatRegistry::privateAndDccShareALog() {
    RegistryFixture f;
    Tpickeritem* query = f.chats.openprivate("pal", "");
    f.chats.startlog(query);
    f.chats.writeChatLine(query, "<pal> hi", 1);
    f.chats.closeprivate("pal");
    Tpickeritem* dcc = f.chats.opendccchat("pal", "");
    f.chats.startlog(dcc);
    f.chats.writeChatLine(dcc, "<pal> direct", 1);
    f.chats.stoplog(dcc);
    const QStringList lines = f.logLines("pal.txt");
    QVERIFY(lines[0].startsWith("Logging Started for Private Chat with pal at "));
    QCOMPARE(lines[2], QStringLiteral("<pal> hi"));
    QVERIFY(lines[6].startsWith("Logging Started for DCC Chat with pal at "));
    QCOMPARE(lines[8], QStringLiteral("<pal> direct"));
    // A nick that is a path stays inside the logs folder.
    QCOMPARE(logFileNameFor("../../etc/x"), QStringLiteral(".._.._etc_x.txt"));
    QCOMPARE(logFileNameFor(".."), QStringLiteral("_...txt"));
}

void TestChatRegistry::loggingStatusNamesTheChat_data() {
    QTest::addColumn<int>("chattype");
    QTest::addColumn<QString>("status"); // before " as " and the path
    QTest::newRow("channel") << 0 << "Now Logging #Chan";
    QTest::newRow("private") << 1 << "Now Logging Private Chat with Pal";
    QTest::newRow("dcc") << 2 << "Now Logging DCC Chat with Pal";
}

void TestChatRegistry::loggingStatusNamesTheChat() {
    QFETCH(int, chattype);
    QFETCH(QString, status);
    RegistryFixture f;
    f.switches.autolog = true;
    const QString name = chattype == 0 ? QStringLiteral("#Chan") : QStringLiteral("Pal");
    if (chattype == 0)
        f.chats.openchannel(name);
    else if (chattype == 1)
        f.chats.openprivate(name, "");
    else
        f.chats.opendccchat(name, "");
    QCOMPARE(f.ui.lastStatus(), status + " as " + f.folder.filePath(name + ".txt"));
}

void TestChatRegistry::logNamesIgnoreAsciiCase() {
    RegistryFixture f;
    f.switches.autolog = true;
    f.chats.openchannel("#Foo");
    f.chats.closechannel("#Foo");
    f.chats.openchannel("#FOO");
    f.chats.writeChatLine(f.chats.findchannel("#foo"), "second", 0);
    f.chats.openprivate("Pal", "");
    f.chats.closeprivate("Pal");
    f.chats.opendccchat("pAL", "");
    f.chats.openchannel("#\u00c4rger");
    f.chats.openchannel("#\u00e4rger"); // not an ASCII letter: its own log
    f.chats.removeAllChats();
    QDir logs(f.folder.path());
    QStringList files = logs.entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{"#Foo.txt", "#\u00c4rger.txt", "#\u00e4rger.txt", "Pal.txt"}));
    const QStringList foo = f.logLines("#Foo.txt");
    QVERIFY(foo[0].startsWith("Logging Started for Channel #Foo at "));
    // Header, rule, then the trailer's rule, its line and an empty line.
    QVERIFY(foo[5].startsWith("Logging Started for Channel #FOO at "));
    QCOMPARE(foo[7], QStringLiteral("second"));
    QVERIFY(f.logLines("Pal.txt")[5].startsWith("Logging Started for DCC Chat with pAL at "));
    // A matching name outside the folder is never taken.
    QDir outer(f.folder.filePath("sub"));
    QVERIFY(logs.mkdir("sub"));
    ChatRegistry inner(f.ui, f.switches, outer.path());
    inner.pickersetup();
    inner.openchannel("#foo");
    QCOMPARE(f.ui.lastStatus(), "Now Logging #foo as " + outer.filePath("#foo.txt"));
}

void TestChatRegistry::unwritableLogIsReported() {
    RecordingFrontEnd ui;
    ChatSwitches switches;
    ChatRegistry chats(ui, switches, "/nonexistent/logs");
    chats.pickersetup();
    chats.openchannel("#x");
    Tpickeritem* chat = chats.findchannel("#x");
    chats.startlog(chat);
    QCOMPARE(ui.lastStatus(), QStringLiteral("Can't create a LogFile."));
    QVERIFY(!chat->logging());
    chats.writeChatLine(chat, "still shown", 0);
    QCOMPARE(chat->chattext->linecount(), 1);
}

void TestChatRegistry::tilesAreNumberedAndEnd() {
    RegistryFixture f;
    for (const char* name : {"#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9"})
        f.chats.openchannel(name);
    f.hoverAndTile(2); // nothing selected: nothing tiled
    QVERIFY(f.chats.tiles().empty());
    f.chats.select(2);
    f.chats.tile(2); // selected, not hovered: nothing
    QVERIFY(f.chats.tiles().empty());
    f.hoverAndTile(3);
    QCOMPARE(f.states().mid(2, 2), (QList<int>{10, 11}));
    for (qsizetype row = 4; row <= 10; ++row)
        f.hoverAndTile(row);
    // The ninth only gets the hover: eight pages at most.
    QCOMPARE(f.states().mid(2, 9), (QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 1}));
    QVERIFY(f.chats.tilesShown());
    QVERIFY(f.chats.row(9)->shown && !f.chats.row(10)->shown);
    f.chats.tile(4); // right click on tile 12 takes it out
    QCOMPARE(f.states().mid(2, 9), (QList<int>{10, 11, 1, 12, 13, 14, 15, 16, 1}));
    for (qsizetype row : {2, 3, 5, 6, 7, 8})
        f.chats.tile(row);
    // One tile left: it becomes the selected row again.
    QVERIFY(f.chats.tiles().empty());
    QCOMPARE(f.chats.selected(), f.chats.row(9));
    QVERIFY(f.chats.row(9)->shown && !f.chats.tilesShown());
}

void TestChatRegistry::menuTilesTheOpenChats_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lead"); // the chat the menu was opened on, 0-based
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("one chat: nothing to tile") << 1 << 0 << QList<int>{2};
    QTest::newRow("the menu's chat leads") << 3 << 1 << QList<int>{11, 10, 12};
    QTest::newRow("eight pages at most")
        << 9 << 4 << QList<int>{11, 12, 13, 14, 10, 15, 16, 17, 0};
}

void TestChatRegistry::menuTilesTheOpenChats() {
    QFETCH(int, count);
    QFETCH(int, lead);
    QFETCH(QList<int>, states);
    RegistryFixture f;
    for (int i = 0; i < count; ++i)
        f.chats.openchannel(QStringLiteral("#%1").arg(i));
    f.chats.select(2);
    f.chats.tileChats(f.chats.row(2 + lead));
    QCOMPARE(f.states().mid(2, count), states);
    for (int i = 0; i < count; ++i)
        QCOMPARE(f.chats.row(2 + i)->shown, states[i] != 0);
    QCOMPARE(f.chats.tilesShown(), count > 1);
    // "Untile" ends it; a page stays in view.
    f.chats.untileAll();
    QVERIFY(f.chats.tiles().empty());
    QVERIFY(f.chats.selected() && f.chats.selected()->shown);
}

void TestChatRegistry::tileLayoutFillsLeftThenRight_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::newRow("two") << 2 << QList<QRect>{{0, 0, 801, 300}, {0, 300, 801, 300}};
    QTest::newRow("three") << 3 << QList<QRect>{{0, 0, 801, 200}, {0, 200, 801, 200},
                                                {0, 400, 801, 200}};
    QTest::newRow("five") << 5 << QList<QRect>{{0, 0, 401, 300},   {0, 300, 401, 300},
                                               {401, 0, 401, 200}, {401, 200, 401, 200},
                                               {401, 400, 401, 200}};
    QTest::newRow("eight, odd height") << 8 << QList<QRect>{};
    QTest::newRow("one") << 1 << QList<QRect>{};
}

void TestChatRegistry::tileLayoutFillsLeftThenRight() {
    QFETCH(int, count);
    QFETCH(QList<QRect>, rects);
    const std::vector<QRect> got = tileLayout(count, 801, 600);
    if (count == 8) {
        QCOMPARE(got.size(), std::size_t(8));
        QCOMPARE(got[3], QRect(0, 450, 401, 150));
        QCOMPARE(got[4], QRect(401, 0, 401, 150));
        return;
    }
    QCOMPARE(QList<QRect>(got.begin(), got.end()), rects);
}

void TestChatRegistry::disconnectLeavesTheHeaders() {
    RegistryFixture f;
    f.chats.openchannel("#a");
    f.chats.openprivate("p", "");
    f.chats.opendccchat("d", "");
    f.chats.select(2);
    f.chats.startlog(f.chats.findchannel("#a"));
    f.chats.removeAllChats();
    QCOMPARE(f.keys(), (QStringList{"Settings", "Public Chat", "Private Chat", "DCC Chat", "Filest"}));
    QCOMPARE(f.chats.selected()->caption, QStringLiteral("Settings"));
    QVERIFY(f.chats.row(0)->shown);
    QCOMPARE(f.logLines("#a.txt").at(3).left(15), QStringLiteral("Log Terminated."));
    f.chats.closeallchats();
    QCOMPARE(f.chats.rowCount(), 0);
}

void TestChatRegistry::clearEmptiesAndTellsThePage() {
    RegistryFixture f;
    f.switches.maxlines = 3;
    f.chats.openchannel("#a");
    Tpickeritem* chat = f.chats.findchannel("#a");
    for (int i = 0; i < 5; ++i)
        f.chats.writeChatLine(chat, QStringLiteral("line %1").arg(i), 1);
    QCOMPARE(chat->chattext->linecount(), 3);
    const int batches = f.pages.lineBatches;
    f.chats.clearChat(chat);
    QCOMPARE(chat->chattext->runcount(), 0);
    QCOMPARE(f.pages.cleared, QStringList{"#a"});
    QCOMPARE(f.pages.lineBatches, batches);
}

void TestChatRegistry::ctrlClickLeavesOrCloses() {
    RegistryFixture f;
    QStringList left;
    f.chats.setLeaveChannel([&left](Tpickeritem& chat) { left << chat.channel; });
    f.chats.openchannel("#a");
    f.chats.openprivate("p", "");
    f.chats.ctrlClick(2);
    QCOMPARE(left, QStringList{"#a"});
    QVERIFY(f.chats.findchannel("#a"));
    f.chats.ctrlClick(f.chats.rowOf(f.chats.findprivate("p")));
    QVERIFY(!f.chats.findprivate("p"));
    f.chats.ctrlClick(0); // headers stay
    QCOMPARE(f.chats.rowCount(), 6);
}

void TestChatRegistry::enterKeepsHistoryAndConverts() {
    struct Typed : TypedLineHandler {
        QStringList lines;
        void handleTypedLine(Tpickeritem& chat, const QString& line) override {
            lines << chat.caption + ": " + line;
        }
    } typed;
    RegistryFixture f;
    f.chats.setTypedLineHandler(&typed);
    f.chats.openchannel("#e");
    Tpickeritem* chat = f.chats.findchannel("#e");
    QVERIFY(!f.chats.enterPressed(chat, "   "));
    QVERIFY(f.chats.enterPressed(chat, "\\\\k4red \\\\\\b"));
    QCOMPARE(typed.lines, QStringList{"#e: \x03" "4red \\\x02"});
    QCOMPARE(chat->history.entries(), QStringList{"\\\\k4red \\\\\\b"});
    QVERIFY(!f.chats.enterPressed(f.chats.row(0), "header rows take nothing"));
}

QTEST_MAIN(TestChatRegistry)
#include "tst_chats_registry.moc"
