#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The real program, started as a user starts it (offscreen, its own home
// folder, an irc:// address), against a server that the benchmark writes
// into a loopback socket.
class ProgramSession {
public:
    ~ProgramSession();

    // Starts the program, takes its connection and logs it in as nick;
    // moreIni is added to the settings file it starts with. The error, when
    // it fails.
    QString start(const QString& nick, const QByteArray& moreIni = {});
    // Queued on the socket; the event loop writes it while waiting.
    void send(const QByteArray& bytes);
    // Runs the event loop until the program sends line, or ms pass.
    bool waitForLine(const QByteArray& line, int ms);
    // The whole line the program sends with text in it; empty when none
    // comes within ms.
    QByteArray lineWith(const QByteArray& text, int ms);
    // What one round took: the wall time from the first byte sent to the
    // program's answer, and the program's CPU time over that span.
    struct Span {
        qint64 wallNs = 0;
        qint64 cpuMs = 0;
    };
    // Sends bytes and waits up to ms for answer; nothing when none came.
    std::optional<Span> timeUntilAnswer(const QByteArray& bytes, const QByteArray& answer, int ms);
    // Runs the event loop until done() holds, or ms pass.
    bool runUntil(const std::function<bool()>& done, int ms);
    // The program's home folder.
    QString home() const { return m_home.path(); }
    // The program's user and system time so far, in milliseconds.
    qint64 cpuMs() const;
    // The program's peak resident memory so far, in KiB.
    qint64 peakKb() const;

private:
    void readClient();

    QTemporaryDir m_home;
    QTcpServer m_server;
    QProcess m_program;
    QTcpSocket* m_client = nullptr;
    QByteArray m_received;
    qsizetype m_scanned = 0;
};
