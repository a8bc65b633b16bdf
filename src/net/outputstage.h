#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

namespace zephlin {

// Every line to the server passes here, once cut. Lines go out at once up to
// a burst, then one per interval, the usual server allowance, while the
// burst refills at the same rate; so a long paste never gets the user
// killed for excess flood. PONG and QUIT never wait.
class OutputStage : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray& wireLine)>;
    using Clock = std::function<qint64()>; // milliseconds

    static constexpr int DefaultBurst = 5;
    static constexpr int DefaultIntervalMs = 2000;

    explicit OutputStage(QObject* parent = nullptr);

    void setWriter(Writer writer) { m_writer = std::move(writer); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setRate(int burst, int intervalMs);
    // line is one cut line without CR LF.
    void deliver(const QByteArray& line);
    // Disconnect: what still waits is dropped, and the burst is full again.
    void clearQueue();
    qsizetype queued() const { return qsizetype(m_queue.size()); }

    // CTCP answers: at most this many in any window of this length.
    static constexpr int CtcpAnswersPerWindow = 4;
    static constexpr qint64 CtcpWindowMs = 10000;
    bool admitCtcpAnswer(qint64 nowMs);

private:
    qint64 now() const;
    void refill();
    void drain();
    void write(const QByteArray& line);

    Writer m_writer;
    Clock m_clock;
    int m_burst = DefaultBurst;
    int m_intervalMs = DefaultIntervalMs;
    double m_tokens = DefaultBurst;
    qint64 m_lastRefill = -1;
    std::deque<QByteArray> m_queue;
    QTimer m_drainTimer;
    std::deque<qint64> m_ctcpAnswers;
};

} // namespace zephlin
