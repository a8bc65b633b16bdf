#pragma once

#include "support/linelog.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A stand-in IRC server on a loopback port that a test drives line by line, for what real
// servers send rarely, late or never. It serves one client at a time: a new connection
// replaces the previous one.
class ScriptedServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 5000;

    explicit ScriptedServer(QObject* parent = nullptr);
    ~ScriptedServer() override;

    quint16 port() const { return m_server.serverPort(); }
    bool isListening() const { return m_server.isListening(); }

    bool waitForClient(int ms = kWaitMs);
    bool isClientConnected() const;
    bool waitForDisconnect(int ms = kWaitMs);
    // Connections accepted so far, to tell a reconnection from the first connection.
    int connectionCount() const { return m_connections; }

    // Bytes as they are; the caller chooses the line ends.
    void send(const QByteArray& raw);
    // Appends CR LF.
    void sendLine(const QString& line);
    // 001 and a short MOTD for nick, so the client counts as logged in.
    void sendWelcome(const QString& nick);
    void closeClient();

    // Every complete line received over all connections, CR LF stripped.
    QStringList receivedLines() const { return m_log.lines(); }
    QByteArray receivedBytes() const { return m_log.bytes(); }
    void clearReceived() { m_log.clear(); }
    // See LineLog::waitFor and LineLog::startingWith.
    QString waitForLine(const QString& prefix, int ms = kWaitMs);
    QString waitForLine(const LineLog::Predicate& matches, int ms = kWaitMs);

    // A loopback port on which nothing listens, for refused connects.
    static quint16 refusingPort();

signals:
    void lineReceived(const QString& line);

private:
    void acceptClient();
    void readClient();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    LineLog m_log;
    int m_connections = 0;
};
