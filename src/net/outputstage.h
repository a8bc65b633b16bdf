#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

namespace zephlin {

// What the user typed or clicked goes before what the program sends on its
// own (radar, notify polls, CTCP and away answers), so a typed line never
// waits behind a crowd of automatic ones.
enum class SendLane { User, Automatic };

// Every line to the server passes here, once cut. Lines go out at once up to
// a burst, then one per interval, the usual server allowance, while the
// burst refills at the same rate; so a long paste never gets the user
// killed for excess flood. PONG, QUIT, CAP and AUTHENTICATE never wait. The automatic lane is
// bounded: when it is full its oldest line is dropped.
class OutputStage : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray& wireLine)>;
    using Clock = std::function<qint64()>; // milliseconds
    // Runs when a line is dropped or cancelled before any of it went out.
    using Dropped = std::function<void()>;

    static constexpr int DefaultBurst = 5;
    static constexpr int DefaultIntervalMs = 2000;
    static constexpr int DefaultAutomaticLimit = 50;

    explicit OutputStage(QObject* parent = nullptr);

    void setWriter(Writer writer) { m_writer = std::move(writer); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setRate(int burst, int intervalMs);
    // Lines the automatic lane holds at most.
    void setAutomaticLimit(int lines);
    int automaticLimit() const { return m_automaticLimit; }
    // line is one cut line without CR LF.
    void deliver(const QByteArray& line, SendLane lane = SendLane::User);
    // The pieces of one command line; they wait, go and are dropped together.
    void deliver(const QList<QByteArray>& pieces, SendLane lane, Dropped dropped = {});
    // Sends what the allowance permits by now; the stage's timer calls it,
    // tests with their own clock call it after moving the clock on.
    void drain();
    // Disconnect: what still waits is dropped, and the burst is full again.
    void clearQueue();
    // Escape in an entry: the user's waiting lines are dropped; returns how
    // many command lines that was.
    int cancelUserLines();
    // Wire lines still waiting, in both lanes or in one.
    qsizetype queued() const { return m_queued[0] + m_queued[1]; }
    qsizetype queued(SendLane lane) const { return m_queued[int(lane)]; }

    // CTCP answers: at most this many in any window of this length.
    static constexpr int CtcpAnswersPerWindow = 4;
    static constexpr qint64 CtcpWindowMs = 10000;
    bool admitCtcpAnswer(qint64 nowMs);

private:
    struct Waiting {
        std::deque<QByteArray> pieces;
        Dropped dropped;
        bool started = false; // a piece already went out
    };
    using Lane = std::deque<Waiting>;

    qint64 now() const;
    void refill();
    void write(const QByteArray& line);
    Lane* nextLane();
    void trimAutomatic();
    void schedule();

    Writer m_writer;
    Clock m_clock;
    int m_burst = DefaultBurst;
    int m_intervalMs = DefaultIntervalMs;
    int m_automaticLimit = DefaultAutomaticLimit;
    double m_tokens = DefaultBurst;
    qint64 m_lastRefill = -1;
    Lane m_lanes[2];
    qsizetype m_queued[2] = {0, 0};
    QTimer m_drainTimer;
    std::deque<qint64> m_ctcpAnswers;
};

} // namespace zephlin
