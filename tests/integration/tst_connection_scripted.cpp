// The connection against a scripted server: what real servers send rarely,
// late or in odd shapes.
#include "net/login.h"
#include "support/connectionharness.h"
#include "support/paths.h"
#include "support/scriptedserver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace zephlin;

namespace {
// An exact match with a whole status line, not a substring search.
bool hasStatus(const RecordingFrontEnd& ui, const QString& text) {
    return ui.statuses.contains(text);
}
} // namespace

// Each slot drives a fresh ConnectionHarness against a ScriptedServer that sends lines chosen by
// the test, then checks status lines, buttons, events and what was sent back.
class TestConnectionScripted : public QObject {
    Q_OBJECT
private slots:
    void logsInAndAnswersPing();
    void errorLineDisconnectsWithReason();
    void serverCloseCleansUp();
    void lostLoginCleansUpButKeepsChats();
    void refusedConnectReturnsToIdle();
    void unknownHostIsReported();
    void unusableAddressAddsHint();
    void invalidPortListWarnsOnly();
    void nicknameFallbackStopsBeforeTheStart();
    void fallbackEndsWhenStartIsUnlisted();
    void noMotdCompletesLoginOnce();
    void starNoticesGoToTheServerView();
    void loginSurvivesANoticeFromAnotherName_data();
    void loginSurvivesANoticeFromAnotherName();
    void welcomeTranscriptsLogIn_data();
    void welcomeTranscriptsLogIn();
    void linesAfterDisconnectAreDropped();
    void nicknameRefusedAfterLogin();
    void identAnswersAndWarnsOnceWhenPortTaken();
};

void TestConnectionScripted::logsInAndAnswersPing() {
    ScriptedServer server;
    ConnectionHarness h;
    // With invisible set, login ends in "MODE zeph +i"; without it, the other tests see "-i".
    h.settings.messages.invisible = true;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    // Registration sends NICK and then USER, with the nick and names from the harness settings.
    QCOMPARE(server.waitForLine(QStringLiteral("NICK")), QStringLiteral("NICK zeph"));
    QCOMPARE(server.waitForLine(QStringLiteral("USER")),
             QStringLiteral("USER tester empty empty :Zephlin Tester"));
    server.sendLine(QStringLiteral("PING :irc.x"));
    QCOMPARE(server.waitForLine(QStringLiteral("PONG")), QStringLiteral("PONG :irc.x"));
    // A lowercase ping gets no PONG, as checked once the welcome has been handled.
    server.sendLine(QStringLiteral("ping :irc.y"));
    server.sendWelcome(QStringLiteral("zeph"));
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("Ready.")));
    QVERIFY(!server.receivedLines().contains(QStringLiteral("PONG :irc.y")));
    QCOMPARE(server.waitForLine(QStringLiteral("MODE")), QStringLiteral("MODE zeph +i"));
    // A bare AWAY after login, with no reason given.
    QCOMPARE(server.waitForLine(QStringLiteral("AWAY")), QStringLiteral("AWAY"));
    QVERIFY(hasStatus(h.ui, QStringLiteral("You are now zeph.")));
    QCOMPARE(h.ui.nicknamePanel, QStringLiteral("Your Nickname is: zeph"));
    // The lag/ISON timer runs only while logged in; every disconnect test checks that it stops.
    QVERIFY(h.connection->lagisontimer().isActive());
    QCOMPARE(h.events.count(QStringLiteral("You Connecting to Server")), 1);
    QCOMPARE(h.settings.recent.at(0).host, QStringLiteral("127.0.0.1"));
    // After login the reported port is the real port offset by LoggedInPortMark.
    QCOMPARE(h.connection->currentServerPort(), LoggedInPortMark + server.port());
    // The raw log records both directions: the server's PING and the PONG sent back.
    QVERIFY(h.raw.serverLines.contains(QStringLiteral("PING :irc.x")));
    QVERIFY(h.raw.userLines.contains(QStringLiteral("PONG :irc.x")));
}

void TestConnectionScripted::errorLineDisconnectsWithReason() {
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.waitForLine(QStringLiteral("USER"));
    // The status line keeps only the bracketed reason at the end of the ERROR text, and
    // "Disconnected." is the final status.
    server.sendLine(QStringLiteral("ERROR :Closing Link: zeph[127.0.0.1] (Killed (oper (go away)))"));
    QTRY_COMPARE(h.connection->connectionState(), QStringLiteral("disconnected"));
    QVERIFY(hasStatus(h.ui, QStringLiteral("(Killed (oper (go away)))")));
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Disconnected."));
    QVERIFY(server.waitForDisconnect());
}

void TestConnectionScripted::serverCloseCleansUp() {
    // Closed before the login completed: nothing worth trying again.
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.waitForLine(QStringLiteral("USER"));
    server.closeClient();
    QTRY_COMPARE(h.connection->connectionState(), QStringLiteral("disconnected"));
    // The buttons return to their idle state, the same one a failed lookup leaves.
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Disconnected."));
    QVERIFY(!h.connection->lagisontimer().isActive());
    QVERIFY(!h.connection->ident().isListening());
    // Clean-up runs in this order and, before login, includes closing the chats.
    QCOMPARE(h.teardown.calls,
             (QStringList{"offers", "dcc", "fileserver", "chats"}));
    // The picker's top entry is selected (1) here, while a lost login leaves it at 0.
    QCOMPARE(h.ui.pickerTopSelected, 1);
    QVERIFY(h.ui.serverMessages.isEmpty());
    QCOMPARE(h.events.count(QStringLiteral("you disconnecting from server")), 1);
    QCOMPARE(h.raw.logEnds, 1);
    // A close before the login completed does not schedule a reconnect.
    QVERIFY(!h.connection->watch().retryPending());
}

void TestConnectionScripted::lostLoginCleansUpButKeepsChats() {
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.sendWelcome(QStringLiteral("zeph"));
    QTRY_VERIFY(h.connection->isLoggedIn());
    server.closeClient();
    QTRY_COMPARE(h.connection->connectionState(), QStringLiteral("disconnected"));
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{false, true}));
    // A session lost after login gets the reconnect message and a pending retry, unlike a close
    // during login.
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Connection lost. Reconnecting in 10 seconds..."));
    QVERIFY(!h.connection->lagisontimer().isActive());
    QVERIFY(!h.connection->ident().isListening());
    // The chats stay for the rejoin; the rest goes as on any disconnect.
    QCOMPARE(h.teardown.calls, (QStringList{"offers", "dcc", "fileserver"}));
    // The top picker entry is left alone because the chats are kept.
    QCOMPARE(h.ui.pickerTopSelected, 0);
    QVERIFY(h.ui.serverMessages.isEmpty());
    QCOMPARE(h.events.count(QStringLiteral("you disconnecting from server")), 1);
    QCOMPARE(h.raw.logEnds, 1);
    QVERIFY(h.connection->watch().retryPending());
    // The user's disconnect ends the wait.
    h.connection->connectbuttondisconnectClick();
    // Disconnecting by hand cancels the pending retry and returns the buttons to idle.
    QVERIFY(!h.connection->watch().retryPending());
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
}

void TestConnectionScripted::refusedConnectReturnsToIdle() {
    ConnectionHarness h;
    // The attempt fails at the socket level; the status quotes the socket error.
    h.connectTo(ScriptedServer::refusingPort());
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("Error 10061 (Connection refused) connecting")));
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
    QVERIFY(h.connection->connectionState() != QLatin1String("connected"));
    // Not the full clean-up: nothing was up to tear down.
    QCOMPARE(h.events.count(QStringLiteral("you disconnecting from server")), 0);
}

void TestConnectionScripted::unknownHostIsReported() {
    ConnectionHarness h;
    // The .invalid domain is reserved and never resolves. The first status shows the lookup under
    // the harness's server caption, not the host name.
    h.connectTo(6667, QStringLiteral("irc.nowhere.invalid"));
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Looking up Test - Local..."));
    // During the lookup the buttons are in the busy state; they go back to idle after the failure.
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{false, true}));
    QTRY_VERIFY(hasStatus(
        h.ui, QStringLiteral("Can't find irc.nowhere.invalid. Check Server Info and try again.")));
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
}

void TestConnectionScripted::unusableAddressAddsHint() {
    ConnectionHarness h;
    h.resolver.addresses.insert(QStringLiteral("irc.zero"), QStringLiteral("0.0.0.0"));
    h.connectTo(6667, QStringLiteral("irc.zero"));
    QTRY_VERIFY(hasStatus(
        h.ui, QStringLiteral("Can't Connect: irc.zero is not available (check spelling of HOST).")));
    // The hint is the very last status, and the socket error comes just before it.
    const qsizetype hint = h.ui.statuses.size() - 1;
    QCOMPARE(h.ui.statuses.at(hint - 1),
             QStringLiteral("Error 10049 (Can't assign requested address) connecting"));
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
}

void TestConnectionScripted::invalidPortListWarnsOnly() {
    ConnectionHarness h;
    // Ports are separated by commas, so a ';' makes the list invalid. The result is one message
    // box, with no status and no lookup.
    h.connection->connectToServer(QStringLiteral("x"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("6667;6668"));
    QCOMPARE(h.ui.messages.size(), 1);
    QCOMPARE(h.ui.messages.first().text,
             QStringLiteral("You have specified an invalid Port: 6667;6668"));
    QVERIFY(h.ui.statuses.isEmpty());
    QVERIFY(h.resolver.asked.isEmpty());
}

void TestConnectionScripted::nicknameFallbackStopsBeforeTheStart() {
    ScriptedServer server;
    // The nick list is a, b, c and the first try is b. Refusals move to c, wrap round to a, and
    // end before coming back to b.
    ConnectionHarness h({"a", "b", "c"}, QStringLiteral("b"));
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    QCOMPARE(server.waitForLine(QStringLiteral("NICK")), QStringLiteral("NICK b"));
    for (const QString& refused : {QStringLiteral("b"), QStringLiteral("c")}) {
        server.sendLine(QStringLiteral(":irc.x 433 * %1 :Nickname is already in use").arg(refused));
        // After b the next is c; after c the list wraps to a.
        const QString next = refused == QLatin1String("b") ? QStringLiteral("c") : QStringLiteral("a");
        QCOMPARE(server.waitForLine(QStringLiteral("NICK ") + next), QStringLiteral("NICK ") + next);
        QVERIFY(hasStatus(h.ui, refused + QStringLiteral(" is already in use, trying ") + next +
                                    QStringLiteral(" instead...")));
    }
    server.sendLine(QStringLiteral(":irc.x 433 * a :Nickname is already in use"));
    QTRY_COMPARE(h.connection->connectionState(), QStringLiteral("disconnected"));
    QVERIFY(hasStatus(h.ui, QStringLiteral("All your Nicknames are in use by other users.  "
                                           "Please create a new Nickname.")));
    // The first nick was sent only once: the fallback never tried it again.
    QCOMPARE(server.receivedLines().filter(QStringLiteral("NICK b")).size(), 1);
}

void TestConnectionScripted::fallbackEndsWhenStartIsUnlisted() {
    ScriptedServer server;
    // The first nick is not in the list, so the fallback walks a and b once and then gives up.
    ConnectionHarness h({"a", "b"}, QStringLiteral("Yournick"));
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.waitForLine(QStringLiteral("USER"));
    for (const char* refused : {"Yournick", "a", "b"})
        server.sendLine(QStringLiteral(":irc.x 433 * %1 :in use").arg(refused));
    QTRY_COMPARE(h.connection->connectionState(), QStringLiteral("disconnected"));
    // The server side may not have read the last lines when the client gives up.
    QCOMPARE(server.waitForLine(QStringLiteral("NICK b")), QStringLiteral("NICK b"));
    // Exactly three NICK lines: the unlisted first nick, then each listed nick once.
    QCOMPARE(server.receivedLines().filter(QRegularExpression("^NICK ")),
             (QStringList{"NICK Yournick", "NICK a", "NICK b"}));
}

void TestConnectionScripted::noMotdCompletesLoginOnce() {
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    // Both 422 and 376 end the MOTD, and a 436 follows; login completion must still run only once.
    server.sendLine(QStringLiteral(":irc.x 001 zeph :Welcome"));
    server.sendLine(QStringLiteral(":irc.x 422 zeph :MOTD File is missing"));
    server.sendLine(QStringLiteral(":irc.x 376 zeph :End of MOTD"));
    server.sendLine(QStringLiteral(":irc.x 436 zeph :collision"));
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("Ready.")));
    QTRY_COMPARE(h.ui.statuses.filter(QStringLiteral("ERROR: Server has no MOTD.")).size(), 2);
    // One "Ready." and one connect event, although two lines could end the MOTD.
    QCOMPARE(h.ui.statuses.count(QStringLiteral("Ready.")), 1);
    QCOMPARE(h.events.count(QStringLiteral("You Connecting to Server")), 1);
    // The line may still be on its way through loopback.
    QTRY_COMPARE(server.receivedLines().filter(QStringLiteral("AWAY")).size(), 1);
}

void TestConnectionScripted::starNoticesGoToTheServerView() {
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    // Notices sent to "*" or AUTH before the welcome go to the server view. The "*" must not be
    // taken for the user's nick.
    server.sendLine(QStringLiteral(":irc.x NOTICE * :*** Looking up your hostname..."));
    server.sendLine(QStringLiteral(":irc.x NOTICE AUTH :*** Checking Ident"));
    server.sendLine(QStringLiteral(":irc.x 001 zeph2 :Welcome zeph2"));
    server.sendLine(QStringLiteral(":irc.x 376 zeph2 :End of MOTD"));
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("Ready.")));
    QCOMPARE(h.ui.serverMessages.mid(0, 2),
             (QStringList{"*** Looking up your hostname...", "*** Checking Ident"}));
    // The nick is the one the 001 names, zeph2, not the one sent with NICK.
    QCOMPARE(h.connection->defaultNick(), QStringLiteral("zeph2"));
    QVERIFY(!hasStatus(h.ui, QStringLiteral("You are now *.")));
}

void TestConnectionScripted::loginSurvivesANoticeFromAnotherName_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("serverView");
    // An empty serverView in a row means the server view is not checked.
    QTest::newRow("gateway notice first")
        << QStringList{":gateway.example NOTICE * :*** Connecting you to irc.x",
                       ":irc.x 001 zeph :Welcome", ":irc.x 376 zeph :End of MOTD"}
        << "*** Connecting you to irc.x";
    QTest::newRow("bouncer notice first")
        << QStringList{":*status!znc@znc.in NOTICE * :*** Bouncer here",
                       ":irc.x 001 zeph :Welcome", ":irc.x 376 zeph :End of MOTD"}
        << "";
    QTest::newRow("numerics from another server name")
        << QStringList{":irc.x 001 zeph :Welcome", ":leaf.x 372 zeph :- hello",
                       ":leaf.x 376 zeph :End of MOTD"}
        << "- hello";
    QTest::newRow("tagged welcome")
        << QStringList{"@time=2026-12-12T22:00:00.000Z :irc.x 001 zeph :Welcome",
                       "@time=2026-12-12T22:00:00.100Z :irc.x 375 zeph :- motd",
                       "@time=2026-12-12T22:00:00.200Z :irc.x 376 zeph :End of MOTD"}
        << "- motd";
}

void TestConnectionScripted::loginSurvivesANoticeFromAnotherName() {
    QFETCH(QStringList, script);
    QFETCH(QString, serverView);
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.waitForLine(QStringLiteral("USER"));
    for (const QString& line : script)
        server.sendLine(line);
    // "MODE zeph -i" is sent only after the login completes, so it marks success for every row.
    QCOMPARE(server.waitForLine(QStringLiteral("MODE ")), QStringLiteral("MODE zeph -i"));
    QVERIFY(h.connection->isLoggedIn());
    QVERIFY(hasStatus(h.ui, QStringLiteral("You are now zeph.")));
    // The server prefix comes from the sender of the 001, not from the gateway, the bouncer or the
    // leaf that sent other lines.
    QCOMPARE(h.connection->serverPrefix(), QStringLiteral("irc.x"));
    if (!serverView.isEmpty())
        QVERIFY2(h.ui.serverMessages.contains(serverView), qPrintable(h.ui.serverMessages.join('|')));
    // A server line after the welcome still reaches the status line.
    server.sendLine(QStringLiteral(":irc.x 401 zeph nobody :No such nick"));
    // A numeric after the welcome becomes a status message that names the nick.
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("ERROR: nobody doesn't exist on this IRC Network.")));
}

void TestConnectionScripted::welcomeTranscriptsLogIn_data() {
    QTest::addColumn<QString>("path");
    // Without the transcript corpus the whole data set is skipped.
    ZEPHLIN_SKIP_WITHOUT_CORPUS();
    const QDir dir(corpusDir() + QStringLiteral("/transcripts"));
    const QStringList files = dir.entryList({QStringLiteral("*_welcome.irc")}, QDir::Files);
    // At least three transcripts are required, so an empty folder fails and does not pass with
    // zero rows.
    QVERIFY2(files.size() >= 3, qPrintable("no transcripts in " + dir.path()));
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestConnectionScripted::welcomeTranscriptsLogIn() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray transcript = file.readAll();
    QString welcomeNick;
    // The nick is the third word of a line whose second word is "001". ":irc.example 001 alice
    // :Welcome" gives alice, and a later 001 line would override it.
    for (const QByteArray& line : transcript.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() > 2 && words[1] == "001")
            welcomeNick = QString::fromUtf8(words[2]);
    }
    QVERIFY(!welcomeNick.isEmpty());

    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    // The transcript goes out unchanged, with its own line ends and in one write.
    server.send(transcript);
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("Ready.")));
    QCOMPARE(h.connection->defaultNick(), welcomeNick);
    QCOMPARE(h.ui.nicknamePanel, QStringLiteral("Your Nickname is: ") + welcomeNick);
    QVERIFY(!h.ui.serverMessages.isEmpty());
    // A non-empty result shows that the MODE for the welcomed nick was sent.
    QVERIFY(server.waitForLine(QStringLiteral("MODE ") + welcomeNick).size() > 0);
}

void TestConnectionScripted::linesAfterDisconnectAreDropped() {
    ScriptedServer server;
    ConnectionHarness h;
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.sendWelcome(QStringLiteral("zeph"));
    QTRY_VERIFY(h.connection->isLoggedIn());
    h.settings.messages.quitEnabled = true;
    // In C++ this literal is the text \\bbye. The sent QUIT must read "\x02bye", so \\b has to
    // become the bold control byte.
    h.settings.messages.quit = QStringLiteral("\\\\bbye");
    h.connection->connectbuttondisconnectClick();
    QCOMPARE(server.waitForLine(QStringLiteral("QUIT")), QStringLiteral("QUIT :\x02" "bye"));
    // A line sent after the disconnect click must never reach the server.
    h.connection->sendLine(QStringLiteral("PRIVMSG #x :late"));
    QVERIFY(server.waitForDisconnect());
    QVERIFY(!server.receivedLines().contains(QStringLiteral("PRIVMSG #x :late")));
    QCOMPARE(h.ui.buttons(), (RecordingFrontEnd::Buttons{true, false}));
}

void TestConnectionScripted::nicknameRefusedAfterLogin() {
    ScriptedServer server;
    ConnectionHarness h({"zeph", "zeph2"}, QStringLiteral("zeph"));
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    server.sendWelcome(QStringLiteral("zeph"));
    QTRY_VERIFY(h.connection->isLoggedIn());
    server.clearReceived();
    // A 433 after login concerns another nick. It gives an error status, keeps the current nick,
    // sends no NICK and leaves the session up.
    server.sendLine(QStringLiteral(":irc.scripted.test 433 zeph other :Nickname is already in use"));
    QTRY_VERIFY(hasStatus(h.ui, QStringLiteral("ERROR: other is already in use.")));
    QCOMPARE(h.connection->defaultNick(), QStringLiteral("zeph"));
    QVERIFY(server.receivedLines().filter(QStringLiteral("NICK")).isEmpty());
    QVERIFY(h.connection->isConnected());
}

void TestConnectionScripted::identAnswersAndWarnsOnceWhenPortTaken() {
    ScriptedServer server;
    ConnectionHarness h;
    // The spaces around the ident are trimmed: the reply says "zid".
    h.settings.user.identd = QStringLiteral(" zid ");
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    QTRY_VERIFY(h.connection->ident().isListening());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, h.connection->ident().listeningPort());
    QVERIFY(client.waitForConnected(3000));
    // An ident query for a port pair is answered in the form "ports : USERID : UNIX : id".
    client.write("113 , 6667\r\n");
    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), QByteArray("113 , 6667 : USERID : UNIX : zid\r\n"));
    // The query and the answer are both written to the raw log.
    QVERIFY(h.raw.serverLines.contains(QStringLiteral("113 , 6667")));
    QVERIFY(h.raw.userLines.contains(QStringLiteral("113 , 6667 : USERID : UNIX : zid")));
    h.connection->connectbuttondisconnectClick();

    // Someone else holds the ident port: one status line, however often we connect.
    QTcpServer squatter;
    // Port 0 makes the system pick a free port, which this socket then holds.
    QVERIFY(squatter.listen(QHostAddress::Any, 0));
    h.connection->ident().setPort(squatter.serverPort());
    const QString warning = QStringLiteral("Ident server not started: port %1 is not available.")
                                .arg(squatter.serverPort());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        h.connectTo(server.port());
        // One connection from the first half plus one for each attempt, so 2 after the first
        // attempt and 3 after the second.
        QTRY_COMPARE(server.connectionCount(), 1 + attempt);
        QTRY_VERIFY(h.connection->isConnected());
        h.connection->connectbuttondisconnectClick();
    }
    // The unavailable-port warning appears only once over both connects.
    QCOMPARE(h.ui.statuses.count(warning), 1);
}

QTEST_GUILESS_MAIN(TestConnectionScripted)
#include "tst_connection_scripted.moc"
