/*
 * Starts the program as a child process with a temporary home folder and settings file, acts as a
 * small IRC server on a loopback listening socket, and measures how the program answers. start
 * writes the settings, launches the program pointed at the server's port, accepts its connection
 * and completes a login; start must succeed before the other calls, since they use the accepted
 * socket. After that, send, waitForLine, lineWith and timeUntilAnswer all work on one received
 * buffer, which readClient extends on each readyRead. A scan position moves past every match, so
 * later waits only see newer output, while CPU time and peak memory come from the program's /proc
 * entries.
 */
#include "programsession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

namespace {
QByteArray readProc(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // An unreadable entry, for instance once the program has exited, yields empty bytes, which
    // cpuMs and peakKb then turn into -1.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The benchmark's own driver: it is not a handler, and waits on purpose.
// It sleeps between events, leaving both cores to the program.
template <typename Done> bool runUntil(Done done, int ms) {
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    // The timer wakes the blocking wait at least every 20 ms, so the deadline below is checked
    // even when no other event arrives.
    wake.start(20);
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        // WaitForMoreEvents blocks until an event comes instead of spinning, which is what leaves
        // the cores free.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
} // namespace

ProgramSession::~ProgramSession() {
    if (m_program.state() != QProcess::NotRunning) {
        // The program gets a chance to stop on its own; it is killed only after 5 seconds, and the
        // last wait lets the kill take effect.
        m_program.terminate();
        if (!m_program.waitForFinished(5000)) m_program.kill();
        m_program.waitForFinished(2000);
    }
}

QString ProgramSession::start(const QString& nick, const QByteArray& moreIni) {
    if (!m_home.isValid() || !m_server.listen(QHostAddress::LocalHost))
        return QStringLiteral("no home folder or no loopback port");
    QFile ini(m_home.filePath(QStringLiteral("zephlin.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return QStringLiteral("can't write zephlin.ini");
    // The nick goes into both nicks and lastnick; moreIni follows the USER section, so it can add
    // keys or further sections.
    ini.write(QStringLiteral("[USER]\r\nnicks=%1,\r\nlastnick=%1\r\nname=Bench\r\nemail=bench\r\n")
                  .arg(nick)
                  .toUtf8() +
              moreIni);
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is dropped while standard error passes through to the benchmark's own.
    m_program.setStandardOutputFile(QProcess::nullDevice());
    m_program.start(QStringLiteral(ZEPHLIN_PROGRAM),
                    {QStringLiteral("--home"), m_home.path(), QStringLiteral("--ident-port"),
                     QStringLiteral("0"),
                     QStringLiteral("irc://127.0.0.1:%1").arg(m_server.serverPort())});
    if (!m_program.waitForStarted(5000))
        return QStringLiteral("can't start ") + QStringLiteral(ZEPHLIN_PROGRAM);
    if (!runUntil([this] { return m_server.hasPendingConnections(); }, 15000))
        return QStringLiteral("the program did not connect");
    m_client = m_server.nextPendingConnection();
    QObject::connect(m_client, &QTcpSocket::readyRead, m_client, [this] { readClient(); });
    // Called once directly, since bytes may already have arrived before the signal was connected.
    readClient();
    // Waits for the USER line of registration before answering with 001 and 376.
    if (!waitForLine("USER ", 15000)) return QStringLiteral("the program did not log in");
    const QByteArray me = nick.toUtf8();
    send(":irc.test 001 " + me + " :Welcome\r\n:irc.test 376 " + me + " :End of MOTD\r\n");
    // An AWAY line from the program is taken as the sign that the login finished.
    if (!waitForLine("AWAY", 15000)) return QStringLiteral("the login did not complete");
    return QString();
}

void ProgramSession::send(const QByteArray& bytes) {
    m_client->write(bytes);
}

void ProgramSession::readClient() {
    m_received += m_client->readAll();
}

bool ProgramSession::waitForLine(const QByteArray& line, int ms) {
    return runUntil(
        [&] {
            const qsizetype at = m_received.indexOf(line, m_scanned);
            if (at < 0) return false;
            // Moving the scan position past the match means two identical answers need two waits;
            // the same occurrence is never matched twice.
            m_scanned = at + line.size();
            return true;
        },
        ms);
}

QByteArray ProgramSession::lineWith(const QByteArray& text, int ms) {
    if (!waitForLine(text, ms)) return {};
    const qsizetype at = m_scanned - text.size();
    // With no earlier LF, lastIndexOf gives -1, so the line starts at 0.
    const qsizetype start = m_received.lastIndexOf('\n', at) + 1;
    qsizetype end = m_received.indexOf('\n', at);
    // The matched text may arrive before its line end, so this waits for the LF; trimmed then
    // drops the CR.
    if (end < 0 && !runUntil([&] { return (end = m_received.indexOf('\n', at)) >= 0; }, ms))
        return {};
    return m_received.mid(start, end - start).trimmed();
}

bool ProgramSession::runUntil(const std::function<bool()>& done, int ms) {
    return ::runUntil(done, ms);
}

qint64 ProgramSession::cpuMs() const {
    // Fields 14 and 15 of stat, after the command name in parentheses.
    const QByteArray stat = readProc(m_program.processId(), "stat");
    // The command name may hold spaces or ')', so splitting starts two bytes after the last ')';
    // index 0 is then field 3, which puts fields 14 and 15 (user and system ticks) at indexes 11
    // and 12.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    // Clock ticks to milliseconds: for example, 250 ticks at 100 per second give 2500 ms.
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

qint64 ProgramSession::peakKb() const {
    for (const QByteArray& line : readProc(m_program.processId(), "status").split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

std::optional<ProgramSession::Span>
ProgramSession::timeUntilAnswer(const QByteArray& bytes, const QByteArray& answer, int ms) {
    // CPU is read before sending and again after the answer; at tick resolution, a short span may
    // show 0 ms.
    const qint64 cpuBefore = cpuMs();
    QElapsedTimer firstByte;
    firstByte.start();
    send(bytes);
    if (!waitForLine(answer, ms)) return std::nullopt;
    const qint64 wallNs = firstByte.nsecsElapsed();
    return Span{wallNs, cpuMs() - cpuBefore};
}
