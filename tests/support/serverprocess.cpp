/*
 * Runs a server program chosen by a subclass inside a temporary folder and waits until it listens
 * on a loopback port. start() tries startOnce() up to kStartAttempts times. Each attempt picks a
 * free port, has the subclass write its config, and starts the process with merged output sent to
 * a log file. The attempt then polls that log for the subclass's ready or failure marker. stop()
 * terminates and then kills the process, and the destructor calls it; logText() joins every .log
 * file in the folder for failure messages.
 */
#include "support/serverprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int kStartAttempts = 3;
// Bounds waitForStarted and the log polling separately, so one attempt can take up to about twice
// this.
constexpr int kListenTimeoutMs = 5000;
// Ends in .log so logText also includes the server's own output.
const char* const kOutputLog = "server-output.log";
} // namespace

ServerProcess::ServerProcess() {
    // Started as root, the servers drop to an unprivileged user that must still read here.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    // A crashed or timed-out test must not leave its server behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

ServerProcess::~ServerProcess() {
    stop();
}

QString ServerProcess::executablePath(const QString& name) {
    // Debian puts the servers in /usr/sbin, outside an ordinary user's PATH.
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                   QStringLiteral("/sbin")});
    // Falling back to the bare name lets QProcess fail to start it, so waitForStarted returns
    // false and the attempt fails.
    return found.isEmpty() ? name : found;
}

quint16 ServerProcess::freeLoopbackPort() {
    QTcpServer probe;
    // Port 0 asks the system for any free port; 0 is returned when even the probe cannot listen.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = probe.serverPort();
    // The probe is closed so the server can bind the port, which leaves the race that start's
    // retries cover.
    probe.close();
    return port;
}

bool ServerProcess::start() {
    // Another test may take the chosen port between the probe and the server's bind.
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (startOnce()) return true;
        // Clears any process that started but never listened, before the next attempt reuses
        // m_process.
        stop();
    }
    qWarning("%s did not start; its log:\n%s", qPrintable(program()), qPrintable(logText()));
    return false;
}

bool ServerProcess::startOnce() {
    // An attempt fails at once when the temporary folder could not be created.
    if (!m_dir.isValid()) return false;
    m_port = freeLoopbackPort();
    if (m_port == 0) return false;
    const QString config = writeConfig();
    // writeConfig returns an empty path when it could not write the config.
    if (config.isEmpty()) return false;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    // Merged channels sent to one truncated file give waitUntilListening a single log to read, and
    // truncation keeps an earlier attempt's markers from being seen again.
    m_process.setStandardOutputFile(path(kOutputLog), QIODevice::Truncate);
    m_process.setWorkingDirectory(m_dir.path());
    m_process.start(executablePath(program()), arguments(config));
    if (!m_process.waitForStarted(kListenTimeoutMs)) return false;
    return waitUntilListening();
}

bool ServerProcess::waitUntilListening() {
    QElapsedTimer clock;
    clock.start();
    QFile log(path(kOutputLog));
    // Rereads the whole log on each pass; the failure marker is checked first, so output holding
    // both markers counts as failure.
    while (clock.elapsed() < kListenTimeoutMs) {
        QString output;
        if (log.open(QIODevice::ReadOnly)) {
            output = QString::fromUtf8(log.readAll());
            log.close();
        }
        if (output.contains(failureMarker())) return false;
        if (output.contains(readyMarker())) return true;
        // A process that has exited without either marker ends the wait at once instead of running
        // out the clock.
        if (m_process.state() == QProcess::NotRunning) return false;
        // qWait keeps the event loop running between polls.
        QTest::qWait(10);
    }
    return false;
}

void ServerProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    // terminate asks the process to stop; after 3 s without an exit, kill forces it, and a further
    // 1 s is allowed for it to end.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

bool ServerProcess::isRunning() const {
    return m_process.state() == QProcess::Running;
}

QString ServerProcess::logText() const {
    QString text;
    const QDir dir(m_dir.path());
    // Files are sorted by name so their texts are joined in a stable order.
    for (const QString& name : dir.entryList({"*.log"}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
}

bool ServerProcess::writeFile(const QString& name, const QByteArray& content) const {
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        return false;
    // Closed before the permission change so the content is written out first.
    file.close();
    // Mode 0644 lets the server read the file after it drops to an unprivileged user; false on any
    // failed open, write or permission change.
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
}
