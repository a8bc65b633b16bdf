// TLS with a certificate the user accepts, capabilities and MONITOR on
// InspIRCd, and a SASL exchange with a scripted server, all over loopback.
#include "net/connectionwatch.h"
#include "support/inspircd.h"
#include "support/ircclient.h"
#include "support/liveclient.h"
#include "support/ngircd.h"
#include "support/scriptedserver.h"

#include <QSslCertificate>
#include <QTest>

// One TLS-enabled ngircd is started once in initTestCase and shared by every slot; each slot
// brings its own harness.
class TestConnectionModern : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void acceptedCertificateReconnects();
    void declinedCertificateStaysOff();
    void changedCertificateIsRefused();
    void capabilitiesAndMonitorOnInspircd();
    void scriptedSasl_data();
    void scriptedSasl();

private:
    NgircdServer m_tlsServer;
    QString m_fingerprint;
};

namespace {
// A '+' in front of a port marks it as TLS in a port list: "6667,+port" holds a plain entry first,
// then the TLS one.
QString tlsPortText(const NgircdServer& server) {
    return u'+' + QString::number(server.tlsPort());
}

QString certificateKey(const NgircdServer& server) {
    return QStringLiteral("127.0.0.1:") + QString::number(server.tlsPort());
}
} // namespace

void TestConnectionModern::initTestCase() {
    m_tlsServer.enableTls();
    QVERIFY2(m_tlsServer.start(), qPrintable(m_tlsServer.logText()));
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_tlsServer.certificatePath());
    QCOMPARE(certificates.size(), 1);
    // The lowercase hex SHA-256 of the server's only certificate; the acceptance question must
    // quote it.
    m_fingerprint =
        QString::fromLatin1(certificates.first().digest(QCryptographicHash::Sha256).toHex());
}

void TestConnectionModern::acceptedCertificateReconnects() {
    ConnectionHarness h;
    // The first question asked will be answered yes.
    h.ui.answers.enqueue(true);
    h.connection->connectToServer(QStringLiteral("Tls - Local"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("6667,") + tlsPortText(m_tlsServer));
    // The first entry of the list is plain; the host is new, so it is taken.
    QCOMPARE(h.connection->currentServerTls(), false);
    // The plain session is dropped so that the next connect goes to the TLS port alone.
    h.connection->connectbuttondisconnectClick();
    h.connection->connectToServer(QStringLiteral("Tls - Local"), QStringLiteral("127.0.0.1"),
                                  tlsPortText(m_tlsServer));
    QVERIFY(QTest::qWaitFor([&] { return !h.ui.questions.isEmpty(); }, 10000));
    QVERIFY2(h.ui.questions.first().contains(m_fingerprint), qPrintable(h.ui.questions.first()));
    // While the question is open the connection stays down. It logs in only after the queued
    // answer is used.
    QVERIFY(!h.connection->isConnected());
    QCOMPARE(h.ui.answerPending(), 1);
    // Accepting stores the fingerprint under host and port before the reconnect.
    QCOMPARE(h.settings.certificates.value(certificateKey(m_tlsServer)), m_fingerprint);
    QVERIFY2(QTest::qWaitFor([&] { return h.connection->isLoggedIn(); }, 15000),
             qPrintable(h.ui.statuses.join(u'\n')));
    QVERIFY(h.connection->ircsocket().isEncrypted());
    // The recent-server entry keeps the TLS port with its '+'.
    QCOMPARE(h.settings.recent.at(0).port, tlsPortText(m_tlsServer));

    // Accepted once, the same certificate is taken without a question.
    h.connection->connectbuttondisconnectClick();
    h.connection->connectToServer(QStringLiteral("Tls - Local"), QStringLiteral("127.0.0.1"),
                                  tlsPortText(m_tlsServer));
    QVERIFY(QTest::qWaitFor([&] { return h.connection->isLoggedIn(); }, 15000));
    // The question count stays at one: the stored fingerprint matched.
    QCOMPARE(h.ui.questions.size(), 1);
}

void TestConnectionModern::declinedCertificateStaysOff() {
    ConnectionHarness h;
    // This time the question will be answered no.
    h.ui.answers.enqueue(false);
    h.connection->connectToServer(QStringLiteral("Tls"), QStringLiteral("127.0.0.1"),
                                  tlsPortText(m_tlsServer));
    QVERIFY(QTest::qWaitFor([&] { return !h.ui.questions.isEmpty(); }, 10000));
    // A snapshot of the lookups made so far. An unchanged count after the answer shows that a
    // decline starts no reconnect.
    const qsizetype asked = h.resolver.asked.size();
    QCOMPARE(h.ui.answerPending(), 1);
    QVERIFY(h.settings.certificates.isEmpty());
    QCOMPARE(h.resolver.asked.size(), asked);
    QVERIFY(!h.connection->isConnected());
}

void TestConnectionModern::changedCertificateIsRefused() {
    ConnectionHarness h;
    // A fingerprint is already stored for this host and port before connecting.
    h.settings.certificates.insert(certificateKey(m_tlsServer), QString(64, u'0'));
    h.connection->connectToServer(QStringLiteral("Tls"), QStringLiteral("127.0.0.1"),
                                  tlsPortText(m_tlsServer));
    const QString refused = QStringLiteral("The certificate of ") + certificateKey(m_tlsServer) +
                            QStringLiteral(" is not the one you accepted. Connection refused.");
    // A stored fingerprint that does not match is refused with this exact status, without asking.
    QVERIFY(QTest::qWaitFor([&] { return h.ui.statuses.contains(refused); }, 10000));
    QVERIFY(h.ui.questions.isEmpty());
    QVERIFY(!h.connection->isConnected());
    // A refusal leaves the stored fingerprint unchanged.
    QCOMPARE(h.settings.certificates.value(certificateKey(m_tlsServer)), QString(64, u'0'));
}

void TestConnectionModern::capabilitiesAndMonitorOnInspircd() {
    InspircdServer server;
    server.enableModern(1);
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    QVERIFY(me.logIn(server.port(), QStringLiteral("zeph")));
    // Exactly these capabilities are enabled, in this order.
    QCOMPARE(me.connection->capabilities().enabled(),
             (QStringList{"away-notify", "multi-prefix", "server-time"}));
    QVERIFY(me.connection->notifyList().monitorOffered());

    // Room for one: the other friend stays on ISON polling.
    NotifyList& notify = me.connection->notifyList();
    notify.setCaptions({QStringLiteral("buddy"), QStringLiteral("pal")});
    notify.poll();
    // Waits for the ISON poll for pal, then checks that both names went out in one MONITOR + and
    // that only buddy is kept as monitored.
    QVERIFY(QTest::qWaitFor([&] { return me.raw.userLines.contains("ISON pal"); }, 5000));
    QVERIFY(me.raw.userLines.contains(QStringLiteral("MONITOR + buddy,pal")));
    QCOMPARE(notify.monitored(), QStringList{"buddy"});

    IrcTestClient buddy;
    QVERIFY(buddy.connectAndRegister(server.port(), QStringLiteral("buddy")));
    QVERIFY(QTest::qWaitFor(
        [&] { return me.ui.statuses.contains(QStringLiteral("buddy has joined IRC.")); }, 5000));

    // multi-prefix: an operator with voice still shows as the operator.
    buddy.sendLine(QStringLiteral("JOIN #modern"));
    buddy.sendLine(QStringLiteral("MODE #modern +v buddy"));
    // Waits for the echo of the voice mode, so buddy holds both modes before zeph joins.
    QVERIFY(
        !buddy.waitForLine([](const QString& line) { return line.contains(" MODE #modern +v"); })
             .isEmpty());
    me.connection->sendLine(QStringLiteral("JOIN #modern"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Each member shows up once in the list, for buddy as well, though buddy holds two
            // modes.
            return me.members("#modern") == QStringList{"abuddy", "czeph"};
        },
        5000));
    // An AWAY from buddy must mark buddy's member entry in #modern as away.
    buddy.sendLine(QStringLiteral("AWAY :lunch"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const Member* member =
                me.registry.findchannel("#modern")->nicklist->find(QStringLiteral("buddy"));
            return member && member->away;
        },
        5000));
    buddy.quit();
    QVERIFY(QTest::qWaitFor(
        [&] { return me.ui.statuses.contains(QStringLiteral("buddy has Left IRC.")); }, 5000));
}

void TestConnectionModern::scriptedSasl_data() {
    QTest::addColumn<QString>("result"); // the server's answer to the credentials
    QTest::addColumn<bool>("failed");
    QTest::newRow("accepted") << ":irc.test 903 zeph :SASL authentication successful" << false;
    QTest::newRow("refused") << ":irc.test 904 zeph :SASL authentication failed" << true;
}

void TestConnectionModern::scriptedSasl() {
    QFETCH(QString, result);
    QFETCH(bool, failed);
    ScriptedServer server;
    ConnectionHarness h;
    // Credentials are set, so the connection asks for sasl among the capabilities.
    h.settings.user.saslAccount = QStringLiteral("jilles");
    h.settings.user.saslPassword = QStringLiteral("sesame");
    h.connectTo(server.port());
    QVERIFY(server.waitForClient());
    QCOMPARE(server.waitForLine(QStringLiteral("CAP ")), QStringLiteral("CAP LS 302"));
    // The LS reply comes in two lines; the "*" before the list marks more to come, so the request
    // must name capabilities from both lines.
    server.sendLine(QStringLiteral(":irc.test CAP * LS * :sasl=PLAIN"));
    server.sendLine(QStringLiteral(":irc.test CAP * LS :multi-prefix"));
    QCOMPARE(server.waitForLine(QStringLiteral("CAP REQ")),
             QStringLiteral("CAP REQ :sasl multi-prefix"));
    server.sendLine(QStringLiteral(":irc.test CAP zeph ACK :sasl multi-prefix"));
    QCOMPARE(server.waitForLine(QStringLiteral("AUTHENTICATE")),
             QStringLiteral("AUTHENTICATE PLAIN"));
    // Clearing stops the next wait from matching the earlier "AUTHENTICATE PLAIN" again.
    server.clearReceived();
    server.sendLine(QStringLiteral("AUTHENTICATE +"));
    // The "+" challenge is answered with the credentials in one AUTHENTICATE line, compared byte
    // for byte.
    QCOMPARE(server.waitForLine(QStringLiteral("AUTHENTICATE")),
             QStringLiteral("AUTHENTICATE amlsbGVzAGppbGxlcwBzZXNhbWU="));
    server.sendLine(result);
    // CAP END is sent after success (903) and failure (904) alike; only a failure adds the status
    // line.
    QCOMPARE(server.waitForLine(QStringLiteral("CAP END")), QStringLiteral("CAP END"));
    QCOMPARE(h.ui.statuses.contains(QStringLiteral("SASL login failed.")), failed);
    // In both rows the login goes on and completes after the welcome.
    server.sendWelcome(QStringLiteral("zeph"));
    QVERIFY(QTest::qWaitFor([&] { return h.connection->isLoggedIn(); }, 5000));
}

QTEST_MAIN(TestConnectionModern)
#include "tst_connection_modern.moc"
