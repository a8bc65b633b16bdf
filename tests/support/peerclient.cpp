/*
 * Drives a real IRC client as a DCC peer through hooks that a subclass supplies. start() makes the
 * folders, launches the client and waits for it to join. stop() asks the client to quit, then
 * escalates to signals. The static helpers feed a FIFO and read files back, which is how
 * subclasses send commands and see results.
 */
#include "support/peerclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

PeerClient::PeerClient() {
    // A crashed or timed-out test must not leave its peer behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

PeerClient::~PeerClient() = default;

bool PeerClient::start(quint16 port, const QString& nick, const QString& channel) {
    if (!m_home.isValid() || !QDir().mkpath(downloadFolder())) return false;
    m_nick = nick;
    if (!launch(port, channel)) {
        qWarning("%s did not start:\n%s", qPrintable(nick), qPrintable(logText()));
        return false;
    }
    // Waits for either joining or exiting, so a crashed client ends the wait early; the second
    // isRunning() check turns that exit into a failure.
    if (!QTest::qWaitFor([&] { return isInChannel(channel) || !isRunning(); }, kWaitMs) ||
        !isRunning()) {
        qWarning("%s did not join %s:\n%s", qPrintable(nick), qPrintable(channel),
                 qPrintable(logText()));
        return false;
    }
    return true;
}

void PeerClient::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    const qint64 inner = clientPid();
    quitCommand();
    // Allows two seconds for a clean quit. After that, SIGTERM goes to both the inner client and
    // the wrapper, and SIGKILL follows after three more seconds.
    if (!m_process.waitForFinished(2000)) {
        if (inner > 0) ::kill(pid_t(inner), SIGTERM);
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            if (inner > 0) ::kill(pid_t(inner), SIGKILL);
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
}

bool PeerClient::waitForFile(const QString& name, qint64 size, int ms) const {
    const QString path = QDir(downloadFolder()).filePath(name);
    return QTest::qWaitFor([&] { return QFileInfo(path).size() == size; }, ms);
}

bool PeerClient::writeFifo(const QString& path, const QString& text) {
    const QByteArray encoded = QFile::encodeName(path);
    // With O_NONBLOCK, open fails at once when no reader has the FIFO open, instead of hanging the
    // test.
    const int fd = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    const QByteArray bytes = text.toUtf8() + '\n';
    qsizetype done = 0;
    // Partial writes continue from done, and EAGAIN and EINTR are retried up to 1000 attempts. Any
    // other error stops the loop.
    for (int attempt = 0; attempt < 1000 && done < bytes.size(); ++attempt) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        if (n > 0) done += n;
    }
    ::close(fd);
    return done == bytes.size();
}

QString PeerClient::readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool PeerClient::writeHomeFile(const QString& name, const QByteArray& content) const {
    const QString path = m_home.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) >= 0;
}
