/*
 * Counts the timer's timeouts, emitting ticked with the running count on each one and pollDue on
 * every even one, and reads the time from the injected clock when one is set.
 */
#include "net/lagisontimer.h"

#include <QDateTime>

namespace zephlin {

LagIsonTimer::LagIsonTimer(QObject* parent) : QObject(parent) {
    m_timer.setInterval(DefaultIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LagIsonTimer::onTimeout);
}

qint64 LagIsonTimer::now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void LagIsonTimer::onTimeout() {
    ++m_ticks;
    emit ticked(m_ticks);
    if (m_ticks % 2 == 0)
        emit pollDue();
}

} // namespace zephlin
