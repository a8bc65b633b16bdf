#pragma once

#include "net/sockettimeouts.h"

#include <QObject>
#include <QPointer>
#include <QSslSocket>

#include <functional>

namespace zephlin {

// A stream client socket with an optional connect time-out, reporting
// connect, read, close, time-out and failure on the GUI thread.
class ClientSocket : public QObject, public TimeoutClient {
    Q_OBJECT
public:
    explicit ClientSocket(QObject* parent = nullptr, SocketTimeouts* timeouts = nullptr);
    ~ClientSocket() override;

    void setTimeOut(int seconds) { m_timeOut = seconds < 0 ? 0 : seconds; }
    // Bytes Qt may hold unread; past that, the peer waits (0: no bound).
    void setReadBufferSize(qint64 bytes);
    int timeOut() const { return m_timeOut; }

    // Starts a non-blocking connect. Returns the error message when it fails
    // at once, else an empty string. With tls, connected() comes once the
    // handshake is done, and the certificate must be valid for peerName.
    QString connectTo(const QString& address, const QString& port, bool tls = false,
                      const QString& peerName = QString());
    // Decides on a certificate the system does not trust, by its SHA-256
    // fingerprint in hex; none set: refused.
    using CertificateTrust = std::function<bool(const QString& fingerprint)>;
    void setCertificateTrust(CertificateTrust trust) { m_trust = std::move(trust); }
    bool isEncrypted() const { return m_socket->isEncrypted(); }
    // Closes without a disconnected() notification; queued output still goes.
    void close();
    bool isOpen() const;
    bool isConnected() const;

    QByteArray readAll();
    qint64 bytesAvailable() const;
    qint64 write(const QByteArray& data);
    // Dotted local address of the connected socket, empty when unknown.
    QString localAddress() const;

signals:
    void connected();
    void readyRead();
    void disconnected();
    void timedOut();
    // A connect that failed after the call, as "Error N (text) connecting".
    void connectFailed(const QString& message);
    // The TLS handshake stopped at a certificate that was not trusted.
    void certificateRefused(const QString& fingerprint, const QString& reason);

private:
    void timeOutExpired() override;
    void createSocket();
    void onError(QAbstractSocket::SocketError error);
    void onSslErrors(const QList<QSslError>& errors);
    void onConnected();

    SocketTimeouts* m_timeouts;
    QSslSocket* m_socket = nullptr;
    CertificateTrust m_trust;
    bool m_tls = false;
    QString m_refusedFingerprint;
    QString m_refusedReason;
    int m_timeOut = 0;
    qint64 m_readBufferSize = 0;
    bool m_connecting = false;
};

} // namespace zephlin
