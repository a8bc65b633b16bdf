/*
 * Holds the connection work shared by both transfer directions. A transfer either listens on a
 * port through DescriptorServer, which accepts exactly one peer, or connects out with connectTo.
 * Both paths end in adopt, which routes readyRead and disconnected to the subclass handlers and
 * then calls its onConnected. shutdown, also run by the destructor, releases the server, the
 * socket and the file.
 */
#include "dcc/transfer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

namespace zephlin {

namespace {
// A fast sender fills this much of our memory at most; the rest waits in
// the kernel's window.
constexpr qint64 SocketReadBuffer = 2 * Transfer::MaxBlock;

// Hands over the accepted descriptor, so the transfer picks the kind of
// socket that wraps it.
class DescriptorServer : public QTcpServer {
public:
    DescriptorServer(std::function<void(qintptr)> accepted, QObject* parent)
        : QTcpServer(parent), m_accepted(std::move(accepted)) {}

protected:
    // The raw descriptor is handed over so that acceptOne can choose the socket class through
    // newSocket.
    void incomingConnection(qintptr descriptor) override { m_accepted(descriptor); }

private:
    std::function<void(qintptr)> m_accepted;
};
} // namespace

Transfer::Transfer(TransferContext& context, TransferTable& table, QObject* parent)
    : QObject(parent), m_context(context), m_table(table) {}

Transfer::~Transfer() {
    shutdown();
}

void Transfer::refreshProgress() {
    setCell(TransferTable::Completed, percentText(position, size));
    setCell(TransferTable::Done, QString::number(position));
    // Speed counts only the bytes moved since the resume point. Because markConnected sets
    // starttime 1000 ms back, the elapsed time is at least one second.
    setCell(TransferTable::Speed, speedText(position - resumefrom, now() - starttime));
}

bool Transfer::listen(int listenPort, QAbstractSocket::SocketError& error) {
    if (!m_server)
        m_server =
            new DescriptorServer([this](qintptr descriptor) { acceptOne(descriptor); }, this);
    if (listenPort <= 0 || listenPort > 65535 ||
        !m_server->listen(QHostAddress::Any, quint16(listenPort))) {
        // A port of zero or below reports a resource error, since no listen was attempted and
        // serverError would say nothing.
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
    QAbstractSocket* socket = newSocket();
    connect(socket, &QAbstractSocket::connected, this, [this, socket] { adopt(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
        // Once connected, socket errors are left to onDisconnected rather than being reported as a
        // failure to open.
        if (m_connected) return;
        setStatusCell(QStringLiteral("Error: Can't Open Socket"));
        emit failed();
    });
    m_socket = socket;
    socket->setReadBufferSize(SocketReadBuffer);
    socket->connectToHost(host, toPort);
}

QAbstractSocket* Transfer::newSocket() {
    // Subclasses that read unbuffered get a plain QAbstractSocket, and reads go straight to the
    // kernel.
    if (readsUnbuffered()) return new QAbstractSocket(QAbstractSocket::TcpSocket, this);
    return new QTcpSocket(this);
}

void Transfer::acceptOne(qintptr descriptor) {
    // A peer arriving after the first is refused by closing its descriptor at the OS level.
    if (m_connected || m_socket) {
        ::close(int(descriptor));
        return;
    }
    // One connection per offer: nobody else gets in afterwards.
    m_server->close();
    QAbstractSocket* socket = newSocket();
    // If wrapping fails, no socket owns the descriptor, so it is closed here and the socket is
    // deleted.
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        delete socket;
        return;
    }
    m_socket = socket;
    adopt(socket);
}

void Transfer::adopt(QAbstractSocket* socket) {
    m_connected = true;
    socket->setReadBufferSize(SocketReadBuffer);
    connect(socket, &QAbstractSocket::readyRead, this, [this] { onReadyRead(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { onDisconnected(); });
    onConnected();
}

void Transfer::markConnected(const QString& zero) {
    // Starting the clock one second early keeps the speed divisor above zero right after
    // connecting.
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
        // Signals are cut before deleteLater, so nothing still queued reaches this transfer's
        // handlers during teardown.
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
