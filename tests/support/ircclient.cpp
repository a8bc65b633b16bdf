/*
 * Plays a second user over a raw socket: readServer appends every chunk to a LineLog and answers
 * PING, while tests wait on that log. connectAndRegister sends NICK and USER and waits for a line
 * that ends the login, and quit sends QUIT and waits for the server to close.
 */
#include "support/ircclient.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

IrcTestClient::IrcTestClient(QObject* parent) : QObject(parent) {
    // Data is read only while the event loop runs, which the qWaitFor calls here and in LineLog
    // provide.
    connect(&m_socket, &QTcpSocket::readyRead, this, &IrcTestClient::readServer);
}

IrcTestClient::~IrcTestClient() {
    m_socket.abort();
}

bool IrcTestClient::connectAndRegister(quint16 port, const QString& nick, int ms) {
    QElapsedTimer clock;
    clock.start();
    m_nick = nick;
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([this] { return isConnected(); }, ms)) return false;
    sendLine(QStringLiteral("NICK ") + nick);
    sendLine(QStringLiteral("USER %1 0 * :ZephlinIRC test peer").arg(nick));

    // Second space-separated field: ":irc.test 433 * zeph :in use" gives "433".
    const auto numeric = [](const QString& line) { return line.section(u' ', 1, 1); };
    // Connecting and logging in share one budget: with ms 10000 and 300 ms spent connecting, 9700
    // ms remain; qMax keeps the rest from going negative.
    const QString end = waitForLine(
        [&](const QString& line) {
            const QString code = numeric(line);
            // 376 and 422 end a good login; 432, 433 and ERROR lines end a failed one at once
            // instead of waiting out the time.
            return code == u"376" || code == u"422" || code == u"432" || code == u"433" ||
                   line.startsWith(u"ERROR");
        },
        qMax(0, ms - int(clock.elapsed())));
    if (end.isNull())
        qWarning("IrcTestClient %s: no end of login; got:\n%s", qPrintable(nick),
                 qPrintable(lines().join(u'\n')));
    const QString code = numeric(end);
    const QStringList received = m_log.lines();
    // Success also needs a 001 anywhere in the log, not just the right final numeric, and a socket
    // still connected.
    const bool welcomed = std::any_of(received.cbegin(), received.cend(),
                                      [&](const QString& line) { return numeric(line) == u"001"; });
    return welcomed && (code == u"376" || code == u"422") && isConnected();
}

bool IrcTestClient::isConnected() const {
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void IrcTestClient::sendLine(const QString& line) {
    m_socket.write(line.toUtf8() + "\r\n");
    m_socket.flush();
}

QString IrcTestClient::waitForLine(const QString& prefix, int ms) {
    return m_log.waitFor(LineLog::startingWith(prefix), ms);
}

QString IrcTestClient::waitForLine(const LineLog::Predicate& matches, int ms) {
    return m_log.waitFor(matches, ms);
}

void IrcTestClient::quit(const QString& reason) {
    if (!isConnected()) return;
    sendLine(reason.isEmpty() ? QStringLiteral("QUIT") : QStringLiteral("QUIT :") + reason);
    // Waits up to three seconds for the server to close, then aborts the socket so the call always
    // returns.
    if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                         3000))
        m_socket.abort();
}

void IrcTestClient::readServer() {
    const QStringList lines = m_log.append(m_socket.readAll());
    for (const QString& line : lines) {
        // The payload is kept: "PING :abc" is answered with "PONG :abc".
        if (line.startsWith(u"PING")) sendLine(QStringLiteral("PONG") + line.mid(4));
    }
}
