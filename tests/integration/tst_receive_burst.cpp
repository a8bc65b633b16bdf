// Long bursts from the server over a real socket: every byte is read and
// handled while the event loop keeps running, and a PING at the end of the
// burst is answered.
#include "support/connectionharness.h"
#include "support/paths.h"
#include "support/scriptedserver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace zephlin;

namespace {
// Raw lines with a hook, to act in the middle of a burst.
class HookedRawData : public RecordingRawData {
public:
    // The hook runs after the line is recorded, so serverLines already includes the line when the
    // hook sees it.
    std::function<void(const QString&)> onServerLine;
    void rawLine(const QString& text, RawTag tag) override {
        RecordingRawData::rawLine(text, tag);
        if (tag == RawTag::Server && onServerLine) onServerLine(text);
    }
};

// Builds one MOTD (372) line per number, from 0 to count-1, each ended by CRLF.
QByteArray numberedLines(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += ":irc.scripted.test 372 zeph :- motd line " + QByteArray::number(i) + "\r\n";
    return bytes;
}

// A channel of `members` members in NAMES lines of at most 510 bytes, then
// `changes` joins and parts of other users.
QByteArray bigChannelBurst(const QByteArray& me, int members, int changes) {
    // Our own JOIN comes first, so the client has the channel before the NAMES lines arrive. The
    // first NAMES line starts with "@" plus our nick, our op entry.
    QByteArray bytes = ":" + me + "!u@h JOIN #big\r\n";
    const QByteArray head = ":irc.scripted.test 353 " + me + " = #big :";
    QByteArray line = head + "@" + me;
    for (int i = 0; i < members; ++i) {
        const QByteArray name = "member" + QByteArray::number(i);
        // A name is appended only while line, space and name together stay within 510 bytes.
        // Otherwise the line is flushed and a new one starts from the same head.
        if (line.size() + 1 + name.size() > 510) {
            bytes += line + "\r\n";
            line = head + name;
        } else {
            line += ' ' + name;
        }
    }
    // The last, partly filled NAMES line is flushed before the 366.
    bytes += line + "\r\n:irc.scripted.test 366 " + me + " #big :End of NAMES list\r\n";
    // Each pass adds one JOIN and one PART for a new guest, so changes lines in all. An odd count
    // loses one line.
    for (int i = 0; i < changes / 2; ++i) {
        const QByteArray who = ":guest" + QByteArray::number(i) + "!g@example.org ";
        bytes += who + "JOIN #big\r\n" + who + "PART #big :bye\r\n";
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Returns true only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

class TestReceiveBurst : public QObject {
    Q_OBJECT
private slots:
    void burstIsReadToTheEndAndPingAnswered();
    void eventLoopRunsBetweenBatches();
    void disconnectStopsTheContinuation();
    void programAnswersPingAfterBigChannelBurst();
};

namespace {
// A logged-in connection to a scripted server, with every raw line recorded and open to a hook.
struct LoggedIn {
    ScriptedServer server;
    ConnectionHarness h;
    HookedRawData raw;

    bool start() {
        // The services carry the hooked raw data before the connection is built, so even the first
        // server line reaches raw.
        h.connection = std::make_unique<ServerConnection>(servicesWithHookedRaw());
        h.connection->setDefaultNick(QStringLiteral("zeph"));
        h.connection->ident().setPort(0);
        h.connectTo(server.port());
        // The welcome is sent only after the client's USER line has arrived.
        if (!server.waitForClient() || server.waitForLine(QStringLiteral("USER")).isEmpty())
            return false;
        server.sendWelcome(QStringLiteral("zeph"));
        // Waits up to 5000 ms for the login, with the event loop running.
        return QTest::qWaitFor([this] { return h.connection->isLoggedIn(); }, 5000);
    }

    ConnectionServices servicesWithHookedRaw() {
        ConnectionServices wired = h.services();
        wired.raw = &raw;
        return wired;
    }
};
} // namespace

void TestReceiveBurst::burstIsReadToTheEndAndPingAnswered() {
    LoggedIn s;
    QVERIFY(s.start());
    constexpr int Lines = 40000;
    // Counting starts after the login lines, so only the burst is counted.
    const qsizetype before = s.raw.serverLines.size();
    s.server.send(numberedLines(Lines) + "PING :burst-end\r\n");
    QVERIFY(!s.server.waitForLine(QStringLiteral("PONG :burst-end"), 30000).isEmpty());
    // The count is Lines plus one, because the PING is recorded as a server line too.
    QCOMPARE(s.raw.serverLines.size() - before, qsizetype(Lines + 1));
    QCOMPARE(s.raw.serverLines.at(before + Lines - 1),
             QStringLiteral(":irc.scripted.test 372 zeph :- motd line %1").arg(Lines - 1));
    // Once the PONG has gone out, nothing is left waiting for a later batch.
    QVERIFY(!s.h.connection->receivePending());
}

void TestReceiveBurst::eventLoopRunsBetweenBatches() {
    LoggedIn s;
    QVERIFY(s.start());
    // The smallest batch: a zero-time timer queued at the first line must get
    // its turn long before the last line is handled.
    s.h.connection->setReceiveBatchMs(0);
    constexpr int Lines = 5000;
    const qsizetype before = s.raw.serverLines.size();
    // -1 means the timer never ran.
    qsizetype handledWhenTimerRan = -1;
    bool queued = false;
    s.raw.onServerLine = [&](const QString&) {
        // Only the first server line queues the timer.
        if (queued) return;
        queued = true;
        QTimer::singleShot(0, [&] { handledWhenTimerRan = s.raw.serverLines.size() - before; });
    };
    s.server.send(numberedLines(Lines) + "PING :end\r\n");
    QVERIFY(!s.server.waitForLine(QStringLiteral("PONG :end"), 30000).isEmpty());
    // A value above 0 and below Lines shows the timer ran after handling began and before the last
    // MOTD line, so the loop got turns between batches.
    QVERIFY(handledWhenTimerRan > 0);
    QVERIFY2(handledWhenTimerRan < Lines, qPrintable(QString::number(handledWhenTimerRan)));
    QCOMPARE(s.raw.serverLines.size() - before, qsizetype(Lines + 1));
}

void TestReceiveBurst::disconnectStopsTheContinuation() {
    LoggedIn s;
    QVERIFY(s.start());
    s.h.connection->setReceiveBatchMs(0);
    constexpr int Lines = 5000;
    const qsizetype before = s.raw.serverLines.size();
    s.raw.onServerLine = [&](const QString& line) {
        if (line.endsWith(QLatin1String("motd line 100")))
            s.h.connection->connectbuttondisconnectClick();
    };
    s.server.send(numberedLines(Lines));
    QVERIFY(!s.server.waitForLine(QStringLiteral("QUIT")).isEmpty());
    QVERIFY(s.server.waitForDisconnect());
    // Exactly 101 lines are handled: processing stops at the line that disconnected, and no
    // further batch runs.
    QCOMPARE(s.raw.serverLines.size() - before, qsizetype(101));
    QVERIFY(!s.h.connection->receivePending());
    QCOMPARE(s.h.connection->connectionState(), QStringLiteral("disconnected"));
}

void TestReceiveBurst::programAnswersPingAfterBigChannelBurst() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeFile(home.filePath(QStringLiteral("zephlin.ini")),
                      "[USER]\r\nnicks=bursty,\r\nlastnick=bursty\r\nname=Burst\r\nemail=b\r\n"));
    ScriptedServer server;
    QProcess app;
    // ForwardedChannels passes the program's output through to the test's own, so failures can be
    // read.
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(zephlinBinary(),
              {QStringLiteral("--home"), home.path(), QStringLiteral("--ident-port"),
               QStringLiteral("0"), QStringLiteral("irc://127.0.0.1:%1/big").arg(server.port())});
    QVERIFY2(app.waitForStarted(5000), qPrintable(zephlinBinary()));
    QVERIFY(server.waitForClient(15000));
    QVERIFY(!server.waitForLine(QStringLiteral("USER"), 15000).isEmpty());
    server.sendWelcome(QStringLiteral("bursty"));
    // The burst is sent only after the program has joined #big, the channel named in its URL.
    QVERIFY(!server.waitForLine(QStringLiteral("JOIN #big"), 15000).isEmpty());
    // One write: the client must read past what was there at its first readyRead.
    server.send(bigChannelBurst("bursty", 20000, 20000) + "PING :after-burst\r\n");
    const QString pong = server.waitForLine(QStringLiteral("PONG :after-burst"), 60000);
    // The program is terminated before the compare, because a failed QCOMPARE returns at once and
    // would otherwise leave the process running.
    app.terminate();
    QVERIFY(app.waitForFinished(15000));
    QCOMPARE(pong, QStringLiteral("PONG :after-burst"));
}

QTEST_GUILESS_MAIN(TestReceiveBurst)
#include "tst_receive_burst.moc"
