#include "dcc/transfer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace zephlin {

namespace {
// A fast sender fills this much of our memory at most; the rest waits in
// the kernel's window.
constexpr qint64 SocketReadBuffer = 2 * Transfer::MaxBlock;
} // namespace

Transfer::Transfer(TransferContext& context, TransferTable& table, QObject* parent)
    : QObject(parent), m_context(context), m_table(table) {}

Transfer::~Transfer() {
    shutdown();
}

void Transfer::refreshProgress() {
    setCell(TransferTable::Completed, percentText(position, size));
    setCell(TransferTable::Done, QString::number(position));
    setCell(TransferTable::Speed, speedText(position - resumefrom, now() - starttime));
}

bool Transfer::listen(int listenPort, QAbstractSocket::SocketError& error) {
    if (!m_server) {
        m_server = new QTcpServer(this);
        m_server->setMaxPendingConnections(1);
        connect(m_server, &QTcpServer::newConnection, this, &Transfer::acceptOne);
    }
    if (listenPort <= 0 || listenPort > 65535 ||
        !m_server->listen(QHostAddress::Any, quint16(listenPort))) {
        error = listenPort <= 0 ? QAbstractSocket::SocketResourceError : m_server->serverError();
        return false;
    }
    port = listenPort;
    return true;
}

bool Transfer::isListening() const {
    return m_server && m_server->isListening();
}

void Transfer::connectTo(const QString& host, quint16 toPort) {
    port = toPort;
    auto* socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::connected, this, [this, socket] { adopt(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_connected) return;
        setStatusCell(QStringLiteral("Error: Can't Open Socket"));
        emit failed();
    });
    m_socket = socket;
    socket->setReadBufferSize(SocketReadBuffer);
    socket->connectToHost(host, toPort);
}

void Transfer::acceptOne() {
    QTcpSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr;
    if (!socket || m_connected) {
        delete socket;
        return;
    }
    // One connection per offer: nobody else gets in afterwards.
    m_server->close();
    socket->setParent(this);
    m_socket = socket;
    adopt(socket);
}

void Transfer::adopt(QTcpSocket* socket) {
    m_connected = true;
    socket->setReadBufferSize(SocketReadBuffer);
    connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    onConnected();
}

void Transfer::markConnected(const QString& zero) {
    starttime = now() - 1000;
    state = TransferState::Connected;
    lastactivity = now();
    setStatusCell(QStringLiteral("Connected..."));
    setCell(TransferTable::Completed, zero);
    setCell(TransferTable::Done, zero);
    setCell(TransferTable::Speed, zero);
}

void Transfer::shutdown() {
    if (m_server) {
        m_server->disconnect(this);
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_file.close();
}

} // namespace zephlin
