// The connection against real servers: Debian's ngircd and InspIRCd.
#include "support/connectionharness.h"
#include "support/inspircd.h"
#include "support/ircclient.h"
#include "support/ngircd.h"

#include <QTest>

using namespace zephlin;

// Each private slot runs as one test case against a server process that the case starts itself, so
// no server state carries over from one case to the next.
class TestConnectionServers : public QObject {
    Q_OBJECT
private slots:
    void logsInToNgircd_data();
    void logsInToNgircd();
    void fallsBackWhenFirstNickIsTaken();
    void serverClosingTheConnection();
    void disconnectLeavesEverythingClean();
    void logsInToInspircdPastItsNotices();
};

// This feeds logsInToNgircd two rows: one with a server started with a MOTD and one without. Both
// ways a login can end before "Ready." are covered.
void TestConnectionServers::logsInToNgircd_data() {
    QTest::addColumn<bool>("withMotd");
    QTest::newRow("end of motd") << true;
    QTest::newRow("no motd") << false;
}

// After "Ready.", a second, separate client asks the server with ISON. Numeric 303 lists which of
// the asked nicks are online, so ":irc.test.local 303 watcher :zephuser" shows that the server
// itself holds our nick, not just our client.
void TestConnectionServers::logsInToNgircd() {
    QFETCH(bool, withMotd);
    NgircdServer server(withMotd);
    // QVERIFY2 prints the server's log when start fails, so a server that did not come up shows
    // why.
    QVERIFY2(server.start(), qPrintable(server.logText()));
    ConnectionHarness h({QStringLiteral("zephuser")}, QStringLiteral("zephuser"));
    h.connectTo(server.port());
    QTRY_VERIFY_WITH_TIMEOUT(h.ui.statuses.contains(QStringLiteral("Ready.")), 10000);
    QCOMPARE(h.connection->defaultNick(), QStringLiteral("zephuser"));
    // The no-MOTD error status must appear in the "no motd" row and must not appear in the "end of
    // motd" row.
    QCOMPARE(h.ui.statuses.contains(QStringLiteral("ERROR: Server has no MOTD.")), !withMotd);

    IrcTestClient other;
    QVERIFY(other.connectAndRegister(server.port(), QStringLiteral("watcher")));
    other.sendLine(QStringLiteral("ISON zephuser"));
    QCOMPARE(other.waitForLine(LineLog::startingWith(QStringLiteral(":irc.test.local 303"))),
             QStringLiteral(":irc.test.local 303 watcher :zephuser"));
    other.quit();
}

// "alpha" is registered first by another client. The harness's first nick from {alpha, beta} is
// then refused, and it must move on to the second one.
void TestConnectionServers::fallsBackWhenFirstNickIsTaken() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    IrcTestClient squatter;
    QVERIFY(squatter.connectAndRegister(server.port(), QStringLiteral("alpha")));
    ConnectionHarness h({QStringLiteral("alpha"), QStringLiteral("beta")}, QStringLiteral("alpha"));
    h.connectTo(server.port());
    QTRY_VERIFY_WITH_TIMEOUT(h.ui.statuses.contains(QStringLiteral("Ready.")), 10000);
    QVERIFY(h.ui.statuses.contains(QStringLiteral("alpha is already in use, trying beta instead...")));
    QCOMPARE(h.connection->defaultNick(), QStringLiteral("beta"));
    // Both the connection's nick and the nickname panel must show the fallback "beta".
    QCOMPARE(h.ui.nicknamePanel, QStringLiteral("Your Nickname is: beta"));
    squatter.quit();
}

// The server is held in a unique_ptr so that reset() can destroy it mid-test. This closes the link
// from the server's side while the client is logged in.
void TestConnectionServers::serverClosingTheConnection() {
    auto server = std::make_unique<NgircdServer>();
    QVERIFY2(server->start(), qPrintable(server->logText()));
    ConnectionHarness h;
    h.connectTo(server->port());
    QTRY_VERIFY_WITH_TIMEOUT(h.connection->isLoggedIn(), 10000);
    server.reset();
    QTRY_COMPARE_WITH_TIMEOUT(h.connection->connectionState(), QStringLiteral("disconnected"),
                              10000);
    // Lost after the login: the chats stay and a reconnect waits.
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Connection lost. Reconnecting in 10 seconds..."));
    // A reconnect must be scheduled. The recorded button pair here is {false, true}, against the
    // {true, false} that disconnectLeavesEverythingClean expects after a disconnect by the user.
    QVERIFY(h.connection->watch().retryPending());
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{false, true}));
}

// The watcher joins #room before the disconnect so that it receives our QUIT and can check that
// the configured quit message "see you" reached the server.
void TestConnectionServers::disconnectLeavesEverythingClean() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    IrcTestClient other;
    QVERIFY(other.connectAndRegister(server.port(), QStringLiteral("watcher")));
    ConnectionHarness h;
    h.settings.messages.quitEnabled = true;
    h.settings.messages.quit = QStringLiteral("see you");
    h.connectTo(server.port());
    QTRY_VERIFY_WITH_TIMEOUT(h.connection->isLoggedIn(), 10000);
    h.connection->sendLine(QStringLiteral("JOIN #room"));
    other.sendLine(QStringLiteral("JOIN #room"));
    // Numeric 366 ends the NAMES reply sent on a join. Waiting for it puts both clients in #room
    // before we quit.
    QVERIFY(!other.waitForLine(QStringLiteral(":irc.test.local 366")).isEmpty());

    // The disconnect is followed by a check of each piece of connection state: the socket, the lag
    // timer, the ident listener, the server prefix, a pending lookup, and the front end.
    h.connection->connectbuttondisconnectClick();
    const QString quit = other.waitForLine([](const QString& line) {
        return line.startsWith(QLatin1String(":zeph!")) && line.contains(QLatin1String(" QUIT "));
    });
    QVERIFY2(quit.contains(QStringLiteral("see you")), qPrintable(quit));
    QCOMPARE(h.connection->connectionState(), QStringLiteral("disconnected"));
    QVERIFY(!h.connection->ircsocket().isOpen());
    QVERIFY(!h.connection->lagisontimer().isActive());
    QVERIFY(!h.connection->ident().isListening());
    QVERIFY(h.connection->serverPrefix().isEmpty());
    QVERIFY(!h.connection->lookupPending());
    // The teardown recorder must show these four steps in exactly this order.
    QCOMPARE(h.teardown.calls, (QStringList{"offers", "dcc", "fileserver", "chats"}));
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
    QVERIFY(h.ui.serverMessages.isEmpty());

    // A fresh login on the same connection object works as the first did.
    h.ui.statuses.clear();
    // The same harness and connection object log in again, so the disconnect must leave nothing
    // behind that blocks a second login.
    h.connectTo(server.port());
    QTRY_VERIFY_WITH_TIMEOUT(h.ui.statuses.contains(QStringLiteral("Ready.")), 10000);
    other.quit();
}

// InspIRCd gets 15 s instead of 10 s. A "*" target, as used in notices before registration ends,
// must not be reported as our nick. Its "*** " notices must reach the server messages.
void TestConnectionServers::logsInToInspircdPastItsNotices() {
    InspircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    ConnectionHarness h({QStringLiteral("zephuser")}, QStringLiteral("zephuser"));
    h.connectTo(server.port());
    QTRY_VERIFY_WITH_TIMEOUT(h.ui.statuses.contains(QStringLiteral("Ready.")), 15000);
    QCOMPARE(h.connection->defaultNick(), QStringLiteral("zephuser"));
    QVERIFY(!h.ui.statuses.contains(QStringLiteral("You are now *.")));
    QVERIFY(h.ui.statuses.contains(QStringLiteral("You are now zephuser.")));
    QVERIFY(std::any_of(h.ui.serverMessages.begin(), h.ui.serverMessages.end(),
                        [](const QString& m) { return m.startsWith(QLatin1String("*** ")); }));
}

// QTEST_GUILESS_MAIN builds main() with a non-GUI application object.
QTEST_GUILESS_MAIN(TestConnectionServers)
#include "tst_connection_servers.moc"
