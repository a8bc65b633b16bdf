/*
 * Runs a private PulseAudio daemon with one null sink and records its monitor, for tests that must
 * hear what the program plays. start() writes a startup script into the temporary folder and
 * launches the daemon with an environment that points there. It then polls pactl until the daemon
 * answers. startRecording() reuses that environment for parec, whose raw output piles up in
 * m_recorded. samples() turns those bytes into 16-bit values, and toneShare() measures one
 * frequency in a slice of them. The destructor ends the recorder before the daemon.
 */
#include "support/nullsink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <csignal>

namespace {
const QString SinkName = QStringLiteral("zephlintest");

// Points the home, runtime and config folders at the test's folder, names the socket and drops the
// session bus address, so the daemon and its clients work only in that folder and through that
// socket.
QProcessEnvironment pulseEnvironment(const QString& folder, const QString& server) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    env.insert(QStringLiteral("PULSE_SERVER"), server);
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}
} // namespace

NullSink::NullSink() = default;

NullSink::~NullSink() {
    end(m_recorder);
    end(m_daemon);
}

void NullSink::end(QProcess& process) {
    // Sends SIGTERM first; if the process has not ended within 3 seconds, QProcess::kill follows
    // with a second 3-second wait.
    if (process.state() == QProcess::NotRunning) return;
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QString NullSink::server() const {
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("pulse.sock"));
}

bool NullSink::start() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (!m_dir.isValid() || daemon.isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed");
        return false;
    }
    const QString script = m_dir.filePath(QStringLiteral("null.pa"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(
        QStringLiteral("load-module module-null-sink sink_name=%1 rate=44100\n"
                       "set-default-sink %1\n"
                       "load-module module-native-protocol-unix auth-anonymous=1 socket=%2\n")
            .arg(SinkName, m_dir.filePath(QStringLiteral("pulse.sock")))
            .toUtf8());
    file.close();
    m_daemon.setProcessEnvironment(pulseEnvironment(m_dir.path(), server()));
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start(daemon,
                   {QStringLiteral("-n"), QStringLiteral("-F"), script,
                    QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disallow-exit")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return false;
    }
    // Up once pactl gets an answer through the socket.
    const QDeadlineTimer deadline(10000);
    // Stops early if the daemon exits. Each pactl try waits up to 2 seconds and is followed by a
    // 50 ms pause, all inside the 10-second deadline.
    while (!deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        QProcess info;
        info.setProcessEnvironment(m_daemon.processEnvironment());
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (info.waitForFinished(2000) && info.exitStatus() == QProcess::NormalExit &&
            info.exitCode() == 0)
            return true;
        QThread::msleep(50);
    }
    m_error =
        QStringLiteral("pulseaudio did not answer: ") + QString::fromLocal8Bit(m_daemon.readAll());
    return false;
}

bool NullSink::startRecording(int rate) {
    m_recorder.setProcessEnvironment(m_daemon.processEnvironment());
    // Appends each chunk as it arrives; samples() adds whatever is still buffered.
    QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, &m_recorder,
                     [this] { m_recorded += m_recorder.readAllStandardOutput(); });
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), SinkName + QStringLiteral(".monitor"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
                      QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                      QStringLiteral("--latency-msec=20")});
    if (!m_recorder.waitForStarted(5000)) {
        m_error = QStringLiteral("parec did not start: ") + m_recorder.errorString();
        return false;
    }
    return true;
}

QList<qint16> NullSink::samples() {
    m_recorded += m_recorder.readAllStandardOutput();
    // Bytes come as little-endian pairs, so 0x34 then 0x12 make 0x1234. An odd trailing byte is
    // left out until its partner arrives.
    QList<qint16> out(m_recorded.size() / 2);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = qint16(quint8(m_recorded[2 * i]) | (quint16(quint8(m_recorded[2 * i + 1])) << 8));
    return out;
}

double toneShare(const QList<qint16>& samples, qsizetype from, qsizetype count, double frequency,
                 int rate) {
    // An empty, negative or out-of-range block yields 0 rather than reading outside samples.
    if (from < 0 || count <= 0 || from + count > samples.size()) return 0;
    // Goertzel recurrence with an angular step of w per sample; the samples are scaled into [-1,
    // 1) first.
    const double w = 2 * M_PI * frequency / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, energy = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const double x = samples[i] / 32768.0;
        energy += x * x;
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    if (energy <= 0) return 0;
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Dividing by energy times count/2 gives about 1 for a pure tone at the bin. For 1000 samples
    // of a unit sine, power is near 500² = 250000 and energy near 500, so 500 × 1000/2 is also
    // 250000.
    return power / (energy * count / 2.0);
}
