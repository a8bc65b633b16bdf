/*
 * Watches a connection for silence and paces reconnects with one QTimer that calls check();
 * updateTimer keeps the timer running only while watching or while a retry is pending. For
 * example, after watch() at 0 ms with nothing heard, check emits pingDue at 120000 ms and silent
 * at 180000 ms unless heard() comes in between.
 */
#include "net/connectionwatch.h"

#include <algorithm>
#include <QDateTime>

namespace zephlin {

ConnectionWatch::ConnectionWatch(QObject* parent) : QObject(parent) {
    m_timer.setInterval(CheckMs);
    connect(&m_timer, &QTimer::timeout, this, &ConnectionWatch::check);
}

qint64 ConnectionWatch::now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void ConnectionWatch::updateTimer() {
    if (m_watching || m_retryAt >= 0)
        m_timer.start();
    else
        m_timer.stop();
}

void ConnectionWatch::watch() {
    m_watching = true;
    m_lastHeard = now();
    m_pingSentAt = -1;
    m_retryAt = -1;
    updateTimer();
}

void ConnectionWatch::scheduleRetry() {
    m_watching = false;
    m_pingSentAt = -1;
    m_retryDelaySeconds = m_nextRetrySeconds;
    // Doubles toward the cap, so successive losses wait 10, 20, 40, 80, 160, then 300 seconds,
    // since 320 is clipped.
    m_nextRetrySeconds = std::min(m_nextRetrySeconds * 2, LastRetrySeconds);
    m_retryAt = now() + qint64(m_retryDelaySeconds) * 1000;
    updateTimer();
}

void ConnectionWatch::cancelRetry() {
    m_retryAt = -1;
    m_nextRetrySeconds = m_retryDelaySeconds = FirstRetrySeconds;
    updateTimer();
}

void ConnectionWatch::check() {
    const qint64 at = now();
    if (m_retryAt >= 0 && at >= m_retryAt) {
        // Cleared before the signal, so a handler that schedules a new retry keeps it.
        m_retryAt = -1;
        updateTimer();
        emit retryDue();
        return;
    }
    if (!m_watching) return;
    if (m_pingSentAt >= 0) {
        if (at - m_pingSentAt >= AnswerMs) {
            m_pingSentAt = -1;
            emit silent();
        }
    } else if (at - m_lastHeard >= SilenceMs) {
        m_pingSentAt = at;
        emit pingDue();
    }
}

} // namespace zephlin
