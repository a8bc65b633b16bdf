// The real program, started as a user would, against ngircd.
#include "support/ircclient.h"
#include "support/ngircd.h"
#include "support/paths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built program as its own process against a local ngircd, then checks what it wrote back
// to the files in a temporary home after SIGTERM.
class TestAppProcess : public QObject {
    Q_OBJECT
private slots:
    void logsInJoinsAndSavesOnSigterm();
};

namespace {
// False both when the file cannot be opened and on a short write, so the QVERIFY around each call
// catches either one.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// An unreadable file gives an empty array, so the contains checks that follow fail instead of
// crashing.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls ISON until the server knows nick, or the time is up.
bool waitUntilOnline(IrcTestClient& watcher, const QString& nick) {
    // At most 40 rounds of one ISON, a wait of up to 1000 ms for a 303 reply and a 250 ms pause,
    // so the whole poll gives up after about 40 × 1250 = 50000 ms.
    for (int attempt = 0; attempt < 40; ++attempt) {
        watcher.sendLine(QStringLiteral("ISON ") + nick);
        const QString reply = watcher.waitForLine([](const QString& line) {
            return line.contains(QLatin1String(" 303 "));
        }, 1000);
        // The 303 reply ends in ":" plus the nick only when the server counts that nick as online;
        // while it is absent the reply ends in a bare ":" and the loop tries again.
        if (reply.endsWith(QLatin1Char(':') + nick))
            return true;
        QTest::qWait(250);
    }
    return false;
}
} // namespace

void TestAppProcess::logsInJoinsAndSavesOnSigterm() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The seed file has an unknown section ([Elsewhere]), a gap in the ignore numbering (i0, then
    // i3) and a stray key (stale); the checks made after the exit rely on each of these.
    QVERIFY(writeFile(home.filePath("zephlin.ini"),
                      "[USER]\r\nnicks=apptester,spare,\r\nlastnick=apptester\r\n"
                      "name=App Tester\r\nemail=app\r\n[MESSAGES]\r\nquit=leaving now\r\n"
                      "xquit=1\r\n[Elsewhere]\r\nkeep=me\r\n"
                      "[IGNORE]\r\nfloodlines=4\r\nfloodprotection=1\r\ni0=pest\r\n"
                      "i3=nuisance\r\nstale=x\r\n"));
    // Spaces as levels and LF ends: the saved file is rewritten with tabs and CR LF.
    QVERIFY(writeFile(home.filePath("zepsrvs.txt"),
                      "SERVER LIST\n Test\n  Local\n   HOST: 127.0.0.1\n   PORT: 6667\n"));

    IrcTestClient watcher;
    // The watcher is in #lobby, with the end of its names list (366) already seen, before the
    // program starts, so the program's JOIN cannot arrive unseen.
    QVERIFY(watcher.connectAndRegister(server.port(), QStringLiteral("watcher")));
    watcher.sendLine(QStringLiteral("JOIN #lobby"));
    QVERIFY(!watcher.waitForLine(QStringLiteral(":irc.test.local 366")).isEmpty());

    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    // arg() fills only the lowest-numbered marker, %1, with the port; %23 is left alone and is the
    // URL escape for the '#' of #lobby.
    app.start(zephlinBinary(),
              {QStringLiteral("--home"), home.path(), QStringLiteral("--ident-port"),
               QStringLiteral("0"),
               QStringLiteral("irc://127.0.0.1:%1/%23lobby").arg(server.port())});
    QVERIFY2(app.waitForStarted(5000), qPrintable(zephlinBinary()));
    // The join comes after the login; the cursor of the log then moves past it.
    const QString joined = watcher.waitForLine(QStringLiteral(":apptester!"), 15000);
    QVERIFY2(joined.endsWith(QLatin1String("JOIN :#lobby")), qPrintable(joined));
    // Terminating only once the server lists the nick as online makes sure the program has a live
    // session to QUIT from.
    QVERIFY(waitUntilOnline(watcher, QStringLiteral("apptester")));

    app.terminate(); // SIGTERM
    QVERIFY(app.waitForFinished(10000));
    // NormalExit with code 0 is expected. A process killed by an unhandled SIGTERM would report
    // CrashExit, so the program must catch the signal and shut down itself.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QString quit = watcher.waitForLine([](const QString& line) {
        return line.startsWith(QLatin1String(":apptester!")) && line.contains(QLatin1String(" QUIT "));
    });
    // The QUIT text has to come from quit= in the [MESSAGES] section of the seeded ini.
    QVERIFY2(quit.contains(QLatin1String("leaving now")), qPrintable(quit));

    const QByteArray ini = readFile(home.filePath("zephlin.ini"));
    QVERIFY(ini.contains("lastnick=apptester"));
    // The host of this session is recorded as the first recent host.
    QVERIFY(ini.contains("recenthost0=127.0.0.1"));
    QVERIFY(ini.contains("keep=me"));
    // Both permanent entries came back and were written again, renumbered.
    QVERIFY2(ini.contains("i0=pest\r\ni1=nuisance\r\n"), ini.constData());
    QVERIFY(ini.contains("floodlines=4"));
    QVERIFY(ini.contains("floodprotection=1"));
    // The unknown key in [IGNORE] is dropped when that section is written again, while the unknown
    // [Elsewhere] section survives as keep=me.
    QVERIFY(!ini.contains("stale=x"));
    // An exact byte comparison: every level becomes one more tab and every line ends in CR LF.
    QCOMPARE(readFile(home.filePath("zepsrvs.txt")),
             QByteArray("SERVER LIST\r\n\tTest\r\n\t\tLocal\r\n\t\t\tHOST: 127.0.0.1\r\n"
                        "\t\t\tPORT: 6667\r\n"));
    watcher.quit();
}

QTEST_GUILESS_MAIN(TestAppProcess)
#include "tst_app_process.moc"
