/*
 * Listens on the ident port and answers a request by echoing it back with the configured user id,
 * then closes the listener until open() is called again. Each accepted socket answers on its first
 * readyRead and deletes itself once it disconnects.
 */
#include "net/identserver.h"

#include "core/wiretext.h"

#include <QTcpSocket>

namespace zephlin {

namespace {
// Requests are two port numbers; anything longer is not an ident request.
constexpr qsizetype MaxRequestBytes = 512;

// Line breaks and NUL become spaces, so neither echoed part can add a line to the reply.
QString singleLine(QString text) {
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return text.trimmed();
}
} // namespace

IdentServer::IdentServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &IdentServer::onNewConnection);
}

bool IdentServer::open() {
    if (m_server.isListening())
        return true;
    return m_server.listen(QHostAddress::Any, m_port);
}

void IdentServer::close() { m_server.close(); }

QString IdentServer::replyFor(const QString& request, const QString& userId) {
    // For example, request "6667, 1234" with user id "u" gives "6667, 1234 : USERID : UNIX : u".
    return singleLine(request) + QStringLiteral(" : USERID : UNIX : ") + singleLine(userId);
}

void IdentServer::onNewConnection() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { answer(client); });
    }
}

void IdentServer::answer(QTcpSocket* client) {
    // Disconnected first, so more data on this socket cannot trigger a second answer.
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray data = client->read(MaxRequestBytes);
    const QString request = singleLine(decodeWireLine(data));
    emit requestReceived(request);
    const QString reply = replyFor(request, m_userId ? m_userId() : QString());
    emit replySent(reply);
    client->write(reply.toUtf8() + "\r\n");
    client->disconnectFromHost();
    // One answer per server connection.
    m_server.close();
}

} // namespace zephlin
