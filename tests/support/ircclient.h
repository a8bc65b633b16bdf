#pragma once

#include "support/linelog.h"

#include <QObject>
#include <QTcpSocket>

// A bare IRC client that plays a second user against a real server. It answers PING by
// itself; everything else is up to the test.
class IrcTestClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 5000;

    explicit IrcTestClient(QObject* parent = nullptr);
    ~IrcTestClient() override;

    // Connects to 127.0.0.1, sends NICK and USER and waits for 001 and the end of the
    // MOTD. False on a refused nick, an ERROR, a closed connection or a time-out.
    bool connectAndRegister(quint16 port, const QString& nick, int ms = 10000);
    bool isConnected() const;
    QString nick() const { return m_nick; }

    // Appends CR LF.
    void sendLine(const QString& line);
    // See LineLog::waitFor and LineLog::startingWith.
    QString waitForLine(const QString& prefix, int ms = kWaitMs);
    QString waitForLine(const LineLog::Predicate& matches, int ms = kWaitMs);
    // Every line received, CR LF stripped.
    QStringList lines() const { return m_log.lines(); }

    // Sends QUIT and waits (bounded) for the server to close the connection.
    void quit(const QString& reason = QString());

private:
    void readServer();

    QTcpSocket m_socket;
    LineLog m_log;
    QString m_nick;
};
