// Typing and pasting against real servers, and friends coming and going.
#include "support/inspircd.h"
#include "support/ircclient.h"
#include "support/liveclient.h"
#include "support/ngircd.h"

// Each slot starts its own server and clients, so nothing carries over from one test to the next.
class TestCommandsServers : public QObject {
    Q_OBJECT
private slots:
    void longPasteArrivesWholeAndInOrder();
    void pasteSurvivesDefaultFloodLimits();
    void friendsAreAnnouncedWithinOnePoll();
    void longNotifyListPollsInSeveralLines();
};

namespace {
// Lines are numbered from 1 and are all different, so a single list comparison shows loss,
// duplication and reordering alike.
QStringList pasteLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("paste line %1").arg(i);
    return lines;
}

// Waits (bounded) until watcher saw count messages to channel; texts holds
// the messages seen by then.
bool received(IrcTestClient& watcher, const QString& channel, int count, int ms,
              QStringList& texts) {
    const QString mark = QStringLiteral(" PRIVMSG ") + channel + QStringLiteral(" :");
    return QTest::qWaitFor(
        [&] {
            // The list is rebuilt from every line on each poll, so a message is never counted
            // twice. After a timeout, texts still holds what arrived, for the failure message.
            texts.clear();
            for (const QString& line : watcher.lines())
                if (line.contains(mark))
                    texts << line.section(mark, 1);
            return texts.size() >= count;
        },
        ms);
}
} // namespace

void TestCommandsServers::longPasteArrivesWholeAndInOrder() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    // A small burst and interval, the same pair of fields as the defaults used in the next test,
    // so the 50 lines drain well within the 10 s wait.
    me.settings.sendQueue = {5, 20};
    QVERIFY(me.logIn(server.port(), "paster"));
    me.connection->sendLine("JOIN #paste");
    QTRY_VERIFY(me.registry.findchannel("#paste"));
    IrcTestClient watcher;
    QVERIFY(watcher.connectAndRegister(server.port(), "watcher"));
    watcher.sendLine("JOIN #paste");
    QVERIFY(!watcher.waitForLine(":irc.test.local 366").isEmpty());

    const QStringList lines = pasteLines(50);
    // A multi-line paste first asks for confirmation with the line count and the target. The
    // harness answers it, and only then are the lines queued.
    QVERIFY(me.registry.enterPressed(me.registry.findchannel("#paste"), lines.join("\n")));
    QCOMPARE(me.ui.questions, QStringList{"Send 50 lines to #paste?"});
    QCOMPARE(me.ui.answerPending(), 1);
    // Queued lines show that the paste goes through the output stage and is not written to the
    // socket all at once.
    QVERIFY(me.connection->outputStage().queued() > 0);
    QStringList texts;
    QVERIFY2(received(watcher, "#paste", 50, 10000, texts), qPrintable(texts.join(u'|')));
    QCOMPARE(texts, lines);
    watcher.quit();
}

void TestCommandsServers::pasteSurvivesDefaultFloodLimits() {
    InspircdServer server(true, true);
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    // The program's own default burst and interval, run against InspIRCd's flood limits; the
    // connection must still be up once all 12 lines are through.
    me.settings.sendQueue = {OutputStage::DefaultBurst, OutputStage::DefaultIntervalMs};
    QVERIFY(me.logIn(server.port(), "paster"));
    IrcTestClient watcher;
    QVERIFY(watcher.connectAndRegister(server.port(), "watcher", 15000));
    watcher.sendLine("JOIN #flood");
    QVERIFY(!watcher.waitForLine(QStringLiteral(":") + InspircdServer::serverName() + " 366", 10000).isEmpty());
    me.connection->sendLine("JOIN #flood");
    QTRY_VERIFY_WITH_TIMEOUT(me.registry.findchannel("#flood"), 10000);
    const QStringList lines = pasteLines(12);
    // CR LF separators this time. The expected texts are the same bare lines, so both kinds of
    // line end must split the paste the same way.
    me.registry.enterPressed(me.registry.findchannel("#flood"), lines.join("\r\n"));
    QCOMPARE(me.ui.answerPending(), 1);
    QStringList texts;
    QVERIFY2(received(watcher, "#flood", 12, 40000, texts), qPrintable(texts.join(u'|')));
    QCOMPARE(texts, lines);
    QVERIFY(me.connection->isConnected());
    watcher.quit();
}

void TestCommandsServers::friendsAreAnnouncedWithinOnePoll() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    QVERIFY(me.logIn(server.port(), "watcher"));
    // A single friend, who is not connected yet.
    me.connection->notifyList().setCaptions({"friend"});
    // Polls every second tick, 100 ms apart here; each poll stops the timer,
    // so exactly one poll goes out per start, and its answer has to tell.
    LagIsonTimer& timer = me.connection->lagisontimer();
    timer.stop();
    timer.setInterval(100);
    QObject::connect(&timer, &LagIsonTimer::pollDue, &timer, &LagIsonTimer::stop);
    // Counts every 303 (ISON reply) the server has sent so far.
    const auto answers = [&me] {
        return me.raw.serverLines.filter(QStringLiteral(" 303 ")).size();
    };
    // Restarts the stopped timer and waits up to 10 s for exactly one more ISON reply; the stop on
    // pollDue keeps it from polling again.
    const auto onePoll = [&] {
        const qsizetype before = answers();
        timer.start();
        return QTest::qWaitFor([&] { return answers() > before; }, 10000);
    };
    // Arrivals and departures; the radar's own answers say more about friend.
    const auto notices = [&me] { return me.ui.statuses.filter(QStringLiteral(" IRC.")); };
    // A first poll while the friend is offline must announce nothing.
    QVERIFY(onePoll());
    QCOMPARE(notices(), QStringList{});
    IrcTestClient pal;
    QVERIFY(pal.connectAndRegister(server.port(), "friend"));
    QVERIFY(onePoll());
    QCOMPARE(notices(), QStringList{"friend has joined IRC."});
    pal.quit();
    QVERIFY(!pal.isConnected());
    QVERIFY(onePoll());
    QCOMPARE(notices(), (QStringList{"friend has joined IRC.", "friend has Left IRC."}));
    // The event names are matched exactly as the program spells them.
    QCOMPARE(me.events.count("a user on your notify list has joined irc"), 1);
    QCOMPARE(me.events.count("a user on your notify list as left irc"), 1);
    // Three polls give exactly three ISON lines, one for each start.
    QCOMPARE(me.raw.userLines.filter(QStringLiteral("ISON ")),
             (QStringList{"ISON friend", "ISON friend", "ISON friend"}));
}

void TestCommandsServers::longNotifyListPollsInSeveralLines() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    QVERIFY(me.logIn(server.port(), "watcher"));
    // 29 friends of 30 letters: more than one ISON line holds.
    QStringList friends;
    // arg(i, 2, 10, '0') pads the index to two digits, so i = 7 gives "f07" followed by 27 x, 30
    // characters in all.
    for (int i = 0; i < NotifyList::MaxEntries; ++i)
        friends << QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0')) + QString(27, QChar(u'x'));
    me.connection->notifyList().setCaptions(friends);
    IrcTestClient early, late;
    QVERIFY(early.connectAndRegister(server.port(), friends.first()));
    QVERIFY(late.connectAndRegister(server.port(), friends.last()));
    me.connection->lagisontimer().setInterval(100);
    me.connection->lagisontimer().start();
    // Both the first and the last friend are announced, so each part of the split ISON was
    // answered and read.
    QTRY_VERIFY_WITH_TIMEOUT(me.ui.statuses.contains(friends.first() + " is on IRC.") &&
                                 me.ui.statuses.contains(friends.last() + " is on IRC."),
                             5000);
    // Several more polls, each answered in two parts, announce no one as gone.
    const auto answers = [&me] {
        return int(me.raw.serverLines.filter(QStringLiteral(" 303 ")).size());
    };
    const int seen = answers();
    // Six more replies means several more full rounds of polling have passed, each of them split
    // into parts.
    QTRY_VERIFY_WITH_TIMEOUT(answers() >= seen + 6, 5000);
    QVERIFY(me.ui.statuses.filter(QStringLiteral("has Left IRC.")).isEmpty());
    QVERIFY(!me.raw.userLines.filter(QStringLiteral("ISON ")).isEmpty());
    // Each ISON line, plus its CR LF, must fit the size limit checked here.
    for (const QString& line : me.raw.userLines.filter(QStringLiteral("ISON ")))
        QVERIFY(line.toUtf8().size() + 2 <= 510);
    late.quit();
    // Only the friend who quit is reported as gone; the one still connected must not be.
    QTRY_VERIFY_WITH_TIMEOUT(me.ui.statuses.contains(friends.last() + " has Left IRC."), 5000);
    QVERIFY(!me.ui.statuses.contains(friends.first() + " has Left IRC."));
    early.quit();
}

QTEST_MAIN(TestCommandsServers)
#include "tst_commands_servers.moc"
