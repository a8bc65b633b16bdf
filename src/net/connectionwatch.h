#pragma once

#include <functional>
#include <QObject>
#include <QTimer>

namespace zephlin {

// Notices a dead connection and paces the reconnects after a lost one.
// After SilenceMs without a byte from the server it asks for a PING; no
// byte within AnswerMs after that means the connection is lost. A lost
// connection is tried again after 10, 20, 40 … at most 300 seconds.
// Everything runs on the clock given, checked every CheckMs.
class ConnectionWatch : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds
    static constexpr qint64 SilenceMs = 120000;
    static constexpr qint64 AnswerMs = 60000;
    static constexpr int FirstRetrySeconds = 10;
    static constexpr int LastRetrySeconds = 300;
    static constexpr int CheckMs = 1000;

    explicit ConnectionWatch(QObject* parent = nullptr);
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const;

    // Connected: silence counts from here.
    void watch();
    // Any bytes from the server.
    void heard() {
        m_lastHeard = now();
        m_pingSentAt = -1;
    }
    // A login completed: the next loss waits the shortest time again.
    void loggedIn() { m_nextRetrySeconds = FirstRetrySeconds; }
    // Closed: no more watching.
    void unwatch() {
        m_watching = false;
        m_pingSentAt = -1;
        updateTimer();
    }
    // The connection was lost: a reconnect is due after the current delay.
    void scheduleRetry();
    // The user closed or went elsewhere: no reconnect, the delay starts over.
    void cancelRetry();

    bool isWatching() const { return m_watching; }
    bool retryPending() const { return m_retryAt >= 0; }
    // The delay of the pending reconnect, or of the next one.
    int retryDelaySeconds() const { return m_retryDelaySeconds; }
    qint64 retryAt() const { return m_retryAt; }
    bool pingOutstanding() const { return m_pingSentAt >= 0; }

    // What the timer runs; tests call it after moving their clock.
    void check();

signals:
    void pingDue();
    void silent(); // no answer to our PING
    void retryDue();

private:
    void updateTimer();

    Clock m_clock;
    QTimer m_timer;
    bool m_watching = false;
    qint64 m_lastHeard = 0;
    qint64 m_pingSentAt = -1;
    qint64 m_retryAt = -1;
    int m_retryDelaySeconds = FirstRetrySeconds;
    int m_nextRetrySeconds = FirstRetrySeconds;
};

} // namespace zephlin
