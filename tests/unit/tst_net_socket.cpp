/*
 * Exercises the shared timeout ticker, the client socket's connect, failure and close paths, and
 * the one-shot ident responder. SocketTimeouts keeps a set of armed clients and ticks only while
 * at least one is armed; each expired client gets timeOutExpired once and is no longer armed.
 * ClientSocket reports some bad addresses at once through the string connectTo returns, and a
 * refused connection later through connectFailed. IdentServer answers a single request and then
 * stops listening, so a second connection is refused.
 */
#include "net/clientsocket.h"
#include "net/identserver.h"
#include "net/socketerrors.h"
#include "net/sockettimeouts.h"
#include "support/scriptedserver.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace zephlin;

namespace {
// Counts expiries, so a test can tell a single firing from a repeated one.
struct CountingClient : TimeoutClient {
    int expired = 0;
    void timeOutExpired() override { ++expired; }
};
} // namespace

class TestNetSocket : public QObject {
    Q_OBJECT
private slots:
    void timeOutFiresExactlyOnce();
    void zeroTimeOutNeverFires();
    void disarmStopsTheSharedTick();
    void refusedConnectIsReported();
    void unusableAddressFailsAtOnce_data();
    void unusableAddressFailsAtOnce();
    void secondConnectOnOpenSocketIsRefused();
    void closeSendsQueuedLinesWithoutNotification();
    void identAnswersOncePerConnection();
};

// A second client armed for longer is the marker: when it expires, the
// ticks after the first expiry have run too.
void TestNetSocket::timeOutFiresExactlyOnce() {
    SocketTimeouts timeouts(5);
    CountingClient client, marker;
    // client is armed for 2 and marker for 4. Waiting until marker fires shows that the ticks
    // after client's expiry passed without firing client again.
    timeouts.arm(&client, 2);
    timeouts.arm(&marker, 4);
    QVERIFY(timeouts.isTicking());
    QTRY_COMPARE_WITH_TIMEOUT(marker.expired, 1, 20000);
    QCOMPARE(client.expired, 1);
    QVERIFY(!timeouts.isArmed(&client));
    QVERIFY(!timeouts.isTicking());
}

void TestNetSocket::zeroTimeOutNeverFires() {
    SocketTimeouts timeouts(5);
    CountingClient client, marker;
    // Arming with zero records nothing and does not start the tick.
    timeouts.arm(&client, 0);
    QVERIFY(!timeouts.isArmed(&client));
    QVERIFY(!timeouts.isTicking());
    // Once marker has fired, a zero-armed client would already have fired too, if zero had armed
    // it.
    timeouts.arm(&marker, 2);
    QTRY_COMPARE_WITH_TIMEOUT(marker.expired, 1, 20000);
    QCOMPARE(client.expired, 0);
}

void TestNetSocket::disarmStopsTheSharedTick() {
    SocketTimeouts timeouts(5);
    CountingClient a, b;
    // The tick is shared: it keeps running while b is still armed and stops only with the last
    // disarm.
    timeouts.arm(&a, 100);
    timeouts.arm(&b, 100);
    timeouts.disarm(&a);
    QVERIFY(timeouts.isTicking());
    timeouts.disarm(&b);
    QVERIFY(!timeouts.isTicking());
}

void TestNetSocket::refusedConnectIsReported() {
    ClientSocket socket;
    QSignalSpy failed(&socket, &ClientSocket::connectFailed);
    QSignalSpy connected(&socket, &ClientSocket::connected);
    // A timeout is armed so the test can check afterwards that the failed connect disarmed it.
    socket.setTimeOut(60);
    QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"),
                              QString::number(ScriptedServer::refusingPort())),
             QString());
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("Error 10061 (Connection refused) connecting"));
    QCOMPARE(connected.count(), 0);
    QVERIFY(!socket.isOpen());
    // A socket whose connect failed must no longer be held by the shared ticker.
    QVERIFY(!SocketTimeouts::shared().isArmed(&socket));
}

void TestNetSocket::unusableAddressFailsAtOnce_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    // Each row is refused before any attempt is made: connectTo returns the error text directly,
    // and the socket never opens.
    QTest::newRow("any address") << "0.0.0.0" << "6667";
    QTest::newRow("port zero") << "127.0.0.1" << "0";
    QTest::newRow("port too large") << "127.0.0.1" << "70000";
    QTest::newRow("not an address") << "irc..example" << "6667";
}

void TestNetSocket::unusableAddressFailsAtOnce() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    ClientSocket socket;
    QCOMPARE(socket.connectTo(address, port),
             QStringLiteral("Error 10049 (Can't assign requested address) connecting"));
    QVERIFY(!socket.isOpen());
}

void TestNetSocket::secondConnectOnOpenSocketIsRefused() {
    ScriptedServer server;
    ClientSocket socket;
    QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), QString::number(server.port())),
             QString());
    QCOMPARE(socket.connectTo(QStringLiteral("127.0.0.1"), QString::number(server.port())),
             QStringLiteral("Socket Already opened"));
}

void TestNetSocket::closeSendsQueuedLinesWithoutNotification() {
    ScriptedServer server;
    ClientSocket socket;
    QSignalSpy connected(&socket, &ClientSocket::connected);
    QSignalSpy disconnected(&socket, &ClientSocket::disconnected);
    socket.connectTo(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    QVERIFY(connected.wait(5000));
    // The line is written and the socket closed at once. The queued QUIT still reaches the server,
    // but a close by the client emits no disconnected signal.
    socket.write("QUIT :bye\r\n");
    socket.close();
    QCOMPARE(server.waitForLine(QStringLiteral("QUIT")), QStringLiteral("QUIT :bye"));
    QVERIFY(server.waitForDisconnect());
    QCOMPARE(disconnected.count(), 0);
    QVERIFY(!socket.isOpen());
}

void TestNetSocket::identAnswersOncePerConnection() {
    IdentServer ident;
    ident.setPort(0);
    // The user id carries blanks on both sides; the reply shows it trimmed.
    ident.setUserId([] { return QStringLiteral(" zeph "); });
    QSignalSpy requests(&ident, &IdentServer::requestReceived);
    QVERIFY(ident.open());
    const quint16 port = ident.listeningPort();

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(client.waitForConnected(3000));
    // The request is padded with blanks. The reply and the requestReceived argument repeat the
    // port pair without the outer blanks.
    client.write(" 6191 , 23 \r\n");
    QTRY_VERIFY_WITH_TIMEOUT(client.canReadLine(), 3000);
    QCOMPARE(client.readLine(), QByteArray("6191 , 23 : USERID : UNIX : zeph\r\n"));
    QCOMPARE(requests.first().first().toString(), QStringLiteral("6191 , 23"));
    // After one answer the server stops listening, so the next connection is refused.
    QVERIFY(!ident.isListening());

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, port);
    // Refused rather than merely slow: the ident port is closed.
    QVERIFY(!second.waitForConnected(10000));
    QCOMPARE(second.error(), QAbstractSocket::ConnectionRefusedError);
}

QTEST_GUILESS_MAIN(TestNetSocket)
#include "tst_net_socket.moc"
