// The flood queue in front of the socket: bursts, then one line per interval;
// the user's lines before automatic ones, and a bounded automatic lane.
#include "net/outputstage.h"
#include "support/connectionharness.h"
#include "support/scriptedserver.h"

#include <QTest>

using namespace zephlin;

class TestSendQueue : public QObject {
    Q_OBJECT
private slots:
    void burstThenOnePerInterval();
    void pongAndQuitNeverWait();
    void clearingDropsTheWaitingLines();
    void answerLimitCountsAWindow();
    void userLinesGoFirst();
    void fullAutomaticLaneDropsItsOldest();
    void escapeCancelsOnlyTheUsersLines();
    void connectionSendsInTheRightLane();
};

namespace {
// A stage on a clock the test moves; lines are kept as written, without CR LF.
struct ClockedStage {
    OutputStage stage;
    qint64 now = 1'000'000;
    QStringList written;
    QStringList dropped;

    ClockedStage(int burst, int intervalMs) {
        stage.setClock([this] { return now; });
        stage.setWriter([this](const QByteArray& wire) {
            written << QString::fromUtf8(wire.left(wire.size() - 2));
        });
        stage.setRate(burst, intervalMs);
    }
    void automatic(const QString& line) {
        stage.deliver({line.toUtf8()}, SendLane::Automatic, [this, line] { dropped << line; });
    }
    void user(const QStringList& pieces) {
        QList<QByteArray> wire;
        for (const QString& piece : pieces)
            wire << piece.toUtf8();
        stage.deliver(wire, SendLane::User, [this, pieces] { dropped << pieces.first(); });
    }
    void wait(qint64 ms) {
        now += ms;
        stage.drain();
    }
};
} // namespace

void TestSendQueue::burstThenOnePerInterval() {
    ClockedStage q(3, 40);
    for (int i = 0; i < 6; ++i)
        q.user({QStringLiteral("L%1").arg(i)});
    QCOMPARE(q.written, (QStringList{"L0", "L1", "L2"}));
    QCOMPARE(q.stage.queued(), 3);
    // One more line per whole interval, not before.
    q.wait(39);
    QCOMPARE(q.written.size(), 3);
    q.wait(1);
    QCOMPARE(q.written.last(), QStringLiteral("L3"));
    q.wait(39);
    QCOMPARE(q.written.size(), 4);
    // A late drain sends what the time since allows, no more.
    q.wait(41);
    QCOMPARE(q.written, (QStringList{"L0", "L1", "L2", "L3", "L4", "L5"}));
    QCOMPARE(q.stage.queued(), 0);
    // A long pause refills the burst, but never beyond it.
    q.wait(40 * 100);
    for (int i = 6; i < 10; ++i)
        q.user({QStringLiteral("L%1").arg(i)});
    QCOMPARE(q.written.mid(6), (QStringList{"L6", "L7", "L8"}));
    QCOMPARE(q.stage.queued(), 1);
}

void TestSendQueue::pongAndQuitNeverWait() {
    ClockedStage q(1, 10000);
    q.user({"PRIVMSG #a :one"});
    q.user({"PRIVMSG #a :two"});
    q.stage.deliver("PONG :irc.x");
    q.stage.deliver("QUIT :bye");
    QCOMPARE(q.written, (QStringList{"PRIVMSG #a :one", "PONG :irc.x", "QUIT :bye"}));
    QCOMPARE(q.stage.queued(), 1);
}

void TestSendQueue::clearingDropsTheWaitingLines() {
    ClockedStage q(3, 1000);
    for (const char* line : {"A", "B", "C", "D", "E"})
        q.user({QLatin1String(line)});
    QCOMPARE(q.written, (QStringList{"A", "B", "C"}));
    QCOMPARE(q.stage.queued(), 2);
    q.stage.clearQueue();
    QCOMPARE(q.stage.queued(), 0);
    // At the same moment, a whole burst again: the allowance was reset, not
    // refilled by time.
    for (const char* line : {"F", "G", "H", "I"})
        q.user({QLatin1String(line)});
    QCOMPARE(q.written, (QStringList{"A", "B", "C", "F", "G", "H"}));
    QCOMPARE(q.stage.queued(), 1);
    // What was cleared never goes out.
    for (int i = 0; i < 5; ++i)
        q.wait(1000);
    QCOMPARE(q.written, (QStringList{"A", "B", "C", "F", "G", "H", "I"}));
}

void TestSendQueue::answerLimitCountsAWindow() {
    OutputStage stage;
    for (int i = 0; i < OutputStage::CtcpAnswersPerWindow; ++i)
        QVERIFY(stage.admitCtcpAnswer(1000 + i));
    QVERIFY(!stage.admitCtcpAnswer(5000));
    QVERIFY(!stage.admitCtcpAnswer(10999));
    QVERIFY(stage.admitCtcpAnswer(11000));
}

void TestSendQueue::userLinesGoFirst() {
    ClockedStage q(2, 1000);
    for (const char* line : {"A1", "A2", "A3", "A4"})
        q.automatic(QLatin1String(line));
    QCOMPARE(q.written, (QStringList{"A1", "A2"}));
    // Typed while automatic lines wait: it goes next, its pieces together.
    q.user({"U1a", "U1b"});
    q.user({"U2"});
    QCOMPARE(q.stage.queued(SendLane::User), 3);
    QCOMPARE(q.stage.queued(SendLane::Automatic), 2);
    q.wait(999);
    QCOMPARE(q.written.size(), 2);
    q.wait(1);
    QCOMPARE(q.written.last(), QStringLiteral("U1a"));
    for (int i = 0; i < 3; ++i)
        q.wait(1000);
    QCOMPARE(q.written, (QStringList{"A1", "A2", "U1a", "U1b", "U2", "A3"}));
    q.wait(1000);
    QCOMPARE(q.written.last(), QStringLiteral("A4"));
    QCOMPARE(q.stage.queued(), 0);
    // PONG passes both lanes at once.
    q.automatic("A5");
    q.automatic("A6");
    q.user({"U3"});
    q.stage.deliver("PONG :irc.x");
    QCOMPARE(q.written.last(), QStringLiteral("PONG :irc.x"));
    QVERIFY(q.dropped.isEmpty());
}

void TestSendQueue::fullAutomaticLaneDropsItsOldest() {
    ClockedStage q(1, 1000);
    QCOMPARE(q.stage.automaticLimit(), 50);
    q.automatic("A0"); // goes at once
    for (int i = 1; i <= 50; ++i)
        q.automatic(QStringLiteral("A%1").arg(i));
    QCOMPARE(q.stage.queued(SendLane::Automatic), 50);
    QVERIFY(q.dropped.isEmpty());
    // The 51st waiting line pushes out the oldest waiting one.
    q.automatic("A51");
    QCOMPARE(q.dropped, QStringList{"A1"});
    QCOMPARE(q.stage.queued(SendLane::Automatic), 50);
    // The user's lane has no bound.
    for (int i = 0; i < 60; ++i)
        q.user({QStringLiteral("U%1").arg(i)});
    QCOMPARE(q.stage.queued(SendLane::User), 60);
    QCOMPARE(q.dropped, QStringList{"A1"});
    for (int i = 0; i < 110; ++i)
        q.wait(1000);
    QCOMPARE(q.written.size(), 111);
    QCOMPARE(q.written.mid(1, 2), (QStringList{"U0", "U1"}));
    QCOMPARE(q.written.mid(60, 3), (QStringList{"U59", "A2", "A3"}));
    QCOMPARE(q.written.last(), QStringLiteral("A51"));
    QVERIFY(!q.written.contains("A1"));
    // A smaller bound drops at once what no longer fits.
    q.wait(1000);
    for (int i = 0; i < 5; ++i)
        q.automatic(QStringLiteral("B%1").arg(i));
    q.stage.setAutomaticLimit(2);
    QCOMPARE(q.written.last(), QStringLiteral("B0"));
    QCOMPARE(q.dropped.mid(1), (QStringList{"B1", "B2"}));
    QCOMPARE(q.stage.queued(SendLane::Automatic), 2);
}

void TestSendQueue::escapeCancelsOnlyTheUsersLines() {
    ClockedStage q(1, 1000);
    q.user({"P1a", "P1b", "P1c"}); // its first piece goes at once
    q.user({"P2"});
    q.user({"P3"});
    q.automatic("A1");
    QCOMPARE(q.written, QStringList{"P1a"});
    QCOMPARE(q.stage.cancelUserLines(), 3);
    // A line already under way was asked; only the untouched ones are dropped.
    QCOMPARE(q.dropped, (QStringList{"P2", "P3"}));
    QCOMPARE(q.stage.queued(SendLane::User), 0);
    QCOMPARE(q.stage.cancelUserLines(), 0);
    q.wait(1000);
    q.wait(1000);
    QCOMPARE(q.written, (QStringList{"P1a", "A1"}));
}

void TestSendQueue::connectionSendsInTheRightLane() {
    ScriptedServer server;
    ConnectionHarness h;
    h.settings.sendQueue = {1, 60000, 3};
    OutputStage& stage = h.connection->outputStage();
    stage.setClock([] { return qint64(5'000'000); });
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    QVERIFY(QTest::qWaitFor([&] { return h.connection->isConnected(); }));
    QCOMPARE(stage.automaticLimit(), 3);
    // NICK went at once, USER waits; what the program sends waits behind it.
    for (int i = 0; i < 5; ++i)
        h.connection->sendAutomatic(QStringLiteral("WHOIS a%1").arg(i));
    h.connection->sendLine(QStringLiteral("JOIN #typed"));
    QCOMPARE(stage.queued(SendLane::Automatic), 3);
    QCOMPARE(stage.queued(SendLane::User), 2);
    QCOMPARE(h.connection->cancelWaitingLines(), 2);
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_net_sendqueue.moc"
