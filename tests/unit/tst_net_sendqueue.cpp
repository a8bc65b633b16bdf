// The flood queue in front of the socket: bursts, then one line per interval.
#include "net/outputstage.h"

#include <QElapsedTimer>
#include <QTest>

using namespace zephlin;

class TestSendQueue : public QObject {
    Q_OBJECT
private slots:
    void burstThenOnePerInterval();
    void pongAndQuitNeverWait();
    void clearingDropsTheWaitingLines();
    void answerLimitCountsAWindow();
};

void TestSendQueue::burstThenOnePerInterval() {
    OutputStage stage;
    QList<QPair<QByteArray, qint64>> written;
    QElapsedTimer clock;
    clock.start();
    stage.setWriter([&](const QByteArray& line) { written.append({line, clock.elapsed()}); });
    stage.setRate(3, 40);
    for (int i = 0; i < 6; ++i)
        stage.deliver("PRIVMSG #a :" + QByteArray::number(i));
    QCOMPARE(written.size(), 3);
    QCOMPARE(stage.queued(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 6, 2000);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(written[i].first, "PRIVMSG #a :" + QByteArray::number(i) + "\r\n");
    // No faster than the allowance: line i needs i + 1 tokens, and by time t
    // there are only 3 + t / 40 of them. A late timer may send two at once.
    for (int i = 3; i < 6; ++i)
        QVERIFY2(written[i].second >= (i - 2) * 40 - 5, qPrintable(QString::number(written[i].second)));
}

void TestSendQueue::pongAndQuitNeverWait() {
    OutputStage stage;
    QList<QByteArray> written;
    stage.setWriter([&](const QByteArray& line) { written << line; });
    stage.setRate(1, 10000);
    stage.deliver("PRIVMSG #a :one");
    stage.deliver("PRIVMSG #a :two");
    stage.deliver("PONG :irc.x");
    stage.deliver("QUIT :bye");
    QCOMPARE(written, (QList<QByteArray>{"PRIVMSG #a :one\r\n", "PONG :irc.x\r\n", "QUIT :bye\r\n"}));
    QCOMPARE(stage.queued(), 1);
}

void TestSendQueue::clearingDropsTheWaitingLines() {
    OutputStage stage;
    QList<QByteArray> written;
    stage.setWriter([&](const QByteArray& line) { written << line; });
    stage.setRate(1, 30);
    stage.deliver("A");
    stage.deliver("B");
    stage.clearQueue();
    QTest::qWait(80);
    QCOMPARE(written, QList<QByteArray>{"A\r\n"});
    // A full burst again after clearing.
    stage.deliver("C");
    QCOMPARE(written.size(), 2);
}

void TestSendQueue::answerLimitCountsAWindow() {
    OutputStage stage;
    for (int i = 0; i < OutputStage::CtcpAnswersPerWindow; ++i)
        QVERIFY(stage.admitCtcpAnswer(1000 + i));
    QVERIFY(!stage.admitCtcpAnswer(5000));
    QVERIFY(!stage.admitCtcpAnswer(10999));
    QVERIFY(stage.admitCtcpAnswer(11000));
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_net_sendqueue.moc"
