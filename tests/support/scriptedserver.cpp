/*
 * A QTcpServer on a loopback port hands each new socket to acceptClient, which makes it the only
 * client. readClient feeds its bytes to the LineLog, which returns complete lines to announce
 * through lineReceived. send writes only while a client is connected. The wait methods run the
 * event loop until the log or the connection state matches.
 */
#include "support/scriptedserver.h"

#include "support/serverprocess.h"

#include <QTest>

ScriptedServer::ScriptedServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::acceptClient);
    // Port 0 lets the system pick a free port, which port() reports; a failed listen only produces
    // a warning.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qWarning("ScriptedServer: cannot listen: %s", qPrintable(m_server.errorString()));
}

ScriptedServer::~ScriptedServer() {
    if (m_client) m_client->abort();
}

void ScriptedServer::acceptClient() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // deleteLater keeps the old socket alive until control returns to the event loop.
        if (m_client) {
            m_client->abort();
            m_client->deleteLater();
        }
        m_client = socket;
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedServer::readClient);
    }
}

void ScriptedServer::readClient() {
    // Reads from the socket that signalled, not from m_client.
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket) return;
    const QStringList lines = m_log.append(socket->readAll());
    for (const QString& line : lines)
        emit lineReceived(line);
}

bool ScriptedServer::waitForClient(int ms) {
    return QTest::qWaitFor([this] { return isClientConnected(); }, ms);
}

bool ScriptedServer::isClientConnected() const {
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

bool ScriptedServer::waitForDisconnect(int ms) {
    return QTest::qWaitFor([this] { return !isClientConnected(); }, ms);
}

void ScriptedServer::send(const QByteArray& raw) {
    if (!isClientConnected()) {
        qWarning("ScriptedServer: no client to send to");
        return;
    }
    m_client->write(raw);
    // flush pushes the bytes out without waiting for the event loop.
    m_client->flush();
}

void ScriptedServer::sendLine(const QString& line) {
    send(line.toUtf8() + "\r\n");
}

void ScriptedServer::sendWelcome(const QString& nick) {
    const QString server = QStringLiteral(":irc.scripted.test ");
    sendLine(server + QStringLiteral("001 %1 :Welcome to the scripted test server %1").arg(nick));
    sendLine(server + QStringLiteral("375 %1 :- irc.scripted.test Message of the Day -").arg(nick));
    sendLine(server + QStringLiteral("372 %1 :- Scripted.").arg(nick));
    sendLine(server + QStringLiteral("376 %1 :End of MOTD command").arg(nick));
}

void ScriptedServer::closeClient() {
    if (!m_client) return;
    // Lets what was sent reach the client before the close.
    m_client->disconnectFromHost();
}

QString ScriptedServer::waitForLine(const QString& prefix, int ms) {
    return m_log.waitFor(LineLog::startingWith(prefix), ms);
}

QString ScriptedServer::waitForLine(const LineLog::Predicate& matches, int ms) {
    return m_log.waitFor(matches, ms);
}

quint16 ScriptedServer::refusingPort() {
    // Returns whatever ServerProcess::freeLoopbackPort() gives, a port with no listener at the
    // time of the call.
    return ServerProcess::freeLoopbackPort();
}
