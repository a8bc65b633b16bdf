/*
 * Wraps a QSslSocket for one outgoing connection, plain or TLS, and reduces its signals: connected
 * once the link and any handshake are up, connectFailed, certificateRefused or timedOut while
 * connecting, then readyRead and disconnected. m_connecting marks the connect phase; the time-out,
 * an error or onConnected ends it, and errors outside it are left to disconnected(). close() swaps
 * in a fresh socket so the old one finishes sending without reporting back.
 */
#include "net/clientsocket.h"

#include "net/socketerrors.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QTimer>

namespace zephlin {

namespace {
// A closing socket gets this long to hand its queued lines over.
constexpr int LingerMs = 2000;
} // namespace

ClientSocket::ClientSocket(QObject* parent, SocketTimeouts* timeouts)
    : QObject(parent), m_timeouts(timeouts ? timeouts : &SocketTimeouts::shared()) {
    createSocket();
}

ClientSocket::~ClientSocket() {
    // Disarmed and unhooked first so neither the time-out nor the socket's abort calls back into a
    // half-destroyed object.
    m_timeouts->disarm(this);
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void ClientSocket::setReadBufferSize(qint64 bytes) {
    // A negative size becomes 0, Qt's unbounded buffer; it is kept so a socket made by close()
    // gets it too.
    m_readBufferSize = bytes < 0 ? 0 : bytes;
    m_socket->setReadBufferSize(m_readBufferSize);
}

void ClientSocket::createSocket() {
    m_socket = new QSslSocket(this);
    m_socket->setReadBufferSize(m_readBufferSize);
    connect(m_socket, &QSslSocket::connected, this, [this] {
        // Lines are whole messages: a PONG must not wait for the peer's ACK.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // With TLS, connected fires before the handshake, so the owner is told only on encrypted.
        if (!m_tls)
            onConnected();
    });
    connect(m_socket, &QSslSocket::encrypted, this, &ClientSocket::onConnected);
    connect(m_socket, &QSslSocket::sslErrors, this, &ClientSocket::onSslErrors);
    connect(m_socket, &QSslSocket::readyRead, this, &ClientSocket::readyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &ClientSocket::disconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &ClientSocket::onError);
}

void ClientSocket::onConnected() {
    m_connecting = false;
    m_timeouts->disarm(this);
    emit connected();
}

void ClientSocket::onSslErrors(const QList<QSslError>& errors) {
    const QByteArray digest =
        m_socket->peerCertificate().digest(QCryptographicHash::Sha256).toHex();
    const QString fingerprint = QString::fromLatin1(digest);
    // A certificate without a digest is never offered to the trust callback.
    if (!digest.isEmpty() && m_trust && m_trust(fingerprint)) {
        m_socket->ignoreSslErrors(errors);
        return;
    }
    // The handshake fails after this; the error then says why.
    m_refusedFingerprint = fingerprint;
    m_refusedReason = errors.isEmpty() ? QString() : errors.first().errorString();
}

QString ClientSocket::connectTo(const QString& address, const QString& port, bool tls,
                                const QString& peerName) {
    if (isOpen())
        return socketMessageText(MsgSocketAlreadyOpened);
    QHostAddress host;
    bool portOk = false;
    const uint portNumber = port.toUInt(&portOk);
    // Addresses and ports no connect can reach fail at once, as they always did.
    if (!host.setAddress(address) || host.isNull() || host == QHostAddress::AnyIPv4 ||
        host == QHostAddress::AnyIPv6 || host == QHostAddress::Broadcast || !portOk ||
        portNumber == 0 || portNumber > 65535)
        return socketErrorMessage(MsgConnecting, ErrAddressNotAvailable);
    m_connecting = true;
    m_tls = tls;
    // Cleared so a refusal from an earlier attempt is not reported for this one.
    m_refusedFingerprint.clear();
    m_refusedReason.clear();
    m_timeouts->arm(this, m_timeOut);
    if (tls)
        m_socket->connectToHostEncrypted(host.toString(), quint16(portNumber),
                                         peerName.isEmpty() ? host.toString() : peerName);
    else
        m_socket->connectToHost(host, quint16(portNumber));
    return QString();
}

void ClientSocket::onError(QAbstractSocket::SocketError error) {
    if (!m_connecting)
        return; // a close by the peer arrives as disconnected()
    m_connecting = false;
    m_timeouts->disarm(this);
    // Taking the fingerprint clears it for the next attempt; when set, the handshake stopped at a
    // refused certificate and that is reported instead.
    const QString fingerprint = std::exchange(m_refusedFingerprint, QString());
    if (!fingerprint.isEmpty()) {
        m_socket->abort();
        emit certificateRefused(fingerprint, m_refusedReason);
        return;
    }
    const QString message =
        error == QAbstractSocket::SslHandshakeFailedError
            ? QStringLiteral("TLS handshake failed: ") + m_socket->errorString()
            : socketErrorMessage(MsgConnecting, socketErrorCode(error));
    m_socket->abort();
    emit connectFailed(message);
}

void ClientSocket::close() {
    m_timeouts->disarm(this);
    m_connecting = false;
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    // Let the old socket finish writing on its own (a QUIT, say) and start
    // afresh, so no notification of it reaches the owner any more.
    QSslSocket* old = m_socket;
    old->disconnect(this);
    createSocket();
    if (old->state() == QAbstractSocket::ConnectedState) {
        connect(old, &QSslSocket::disconnected, old, &QObject::deleteLater);
        // The timer's context is old itself, so a prompt disconnect that deletes it also drops the
        // 2-second abort.
        QTimer::singleShot(LingerMs, old, [old] { old->abort(); old->deleteLater(); });
        old->flush();
        old->disconnectFromHost();
    } else {
        // A socket still looking up or connecting has nothing to send and is dropped at once.
        old->abort();
        old->deleteLater();
    }
}

bool ClientSocket::isOpen() const {
    // Connecting states count as open, so connectTo refuses while a connect is under way.
    return m_socket->state() != QAbstractSocket::UnconnectedState;
}

bool ClientSocket::isConnected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QByteArray ClientSocket::readAll() { return m_socket->readAll(); }

qint64 ClientSocket::bytesAvailable() const { return m_socket->bytesAvailable(); }

qint64 ClientSocket::write(const QByteArray& data) {
    if (!isConnected())
        return -1;
    return m_socket->write(data);
}

QString ClientSocket::localAddress() const {
    QHostAddress local = m_socket->localAddress();
    bool isV4 = false;
    const quint32 v4 = local.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    return local.isNull() ? QString() : local.toString();
}

void ClientSocket::timeOutExpired() {
    // A connect that has already ended, by success or error, ignores a late time-out.
    if (!m_connecting)
        return;
    m_connecting = false;
    m_socket->abort();
    emit timedOut();
}

} // namespace zephlin
