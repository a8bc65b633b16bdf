#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio daemon of the test's own with one null sink, reached through a
// socket in a temporary folder, and a recorder on the sink's monitor. The
// destructor ends both, by their process ids.
class NullSink {
public:
    NullSink();
    ~NullSink();
    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    // Starts the daemon and waits (a few seconds at most) until it answers.
    // On failure error() says why.
    bool start();
    QString error() const { return m_error; }
    // "unix:" + the socket: set as PULSE_SERVER before any sound is made.
    QString server() const;

    // Records 16-bit mono at `rate` from the sink's monitor until stopped.
    bool startRecording(int rate);
    // Everything recorded so far, as samples.
    QList<qint16> samples();

private:
    static void end(QProcess& process);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_recorder;
    QByteArray m_recorded;
    QString m_error;
};

// The share of a block's energy that lies at `frequency`: near 1 for a pure
// tone at that frequency, near 0 without it (Goertzel).
double toneShare(const QList<qint16>& samples, qsizetype from, qsizetype count, double frequency,
                 int rate);
