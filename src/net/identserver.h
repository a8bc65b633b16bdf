#pragma once

#include <QObject>
#include <QTcpServer>
#include <functional>

namespace zephlin {

// Answers one ident request per server connection, then stops listening.
class IdentServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 113;

    explicit IdentServer(QObject* parent = nullptr);
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // The user id of the reply (identdtext), read when a request comes.
    void setUserId(std::function<QString()> userId) { m_userId = std::move(userId); }

    bool open();
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 listeningPort() const { return m_server.serverPort(); }

    static QString replyFor(const QString& request, const QString& userId);

signals:
    void requestReceived(const QString& request);
    void replySent(const QString& reply);

private:
    void onNewConnection();
    void answer(QTcpSocket* client);

    QTcpServer m_server;
    quint16 m_port = DefaultPort;
    std::function<QString()> m_userId;
};

} // namespace zephlin
