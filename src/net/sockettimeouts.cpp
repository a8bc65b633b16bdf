/*
 * Counts down whole ticks for each armed client on one shared timer, and calls timeOutExpired on
 * each client whose count reaches zero. The timer runs only while the list holds an entry.
 */
#include "net/sockettimeouts.h"

#include <algorithm>

namespace zephlin {

SocketTimeouts::SocketTimeouts(int tickMs, QObject* parent) : QObject(parent) {
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &SocketTimeouts::tick);
}

SocketTimeouts& SocketTimeouts::shared() {
    // A function-local static, created on first call with the default 1000 ms tick.
    static SocketTimeouts instance;
    return instance;
}

void SocketTimeouts::arm(TimeoutClient* client, int seconds) {
    // Arming again replaces any earlier countdown, so a client is listed at most once.
    disarm(client);
    // Zero or negative seconds leave the client disarmed.
    if (seconds <= 0)
        return;
    m_armed.push_front({client, seconds});
    if (!m_timer.isActive())
        m_timer.start();
}

void SocketTimeouts::disarm(TimeoutClient* client) {
    m_armed.remove_if([client](const Entry& e) { return e.client == client; });
    if (m_armed.empty())
        m_timer.stop();
}

bool SocketTimeouts::isArmed(const TimeoutClient* client) const {
    return std::any_of(m_armed.begin(), m_armed.end(),
                       [client](const Entry& e) { return e.client == client; });
}

void SocketTimeouts::tick() {
    std::vector<TimeoutClient*> expired;
    for (auto it = m_armed.begin(); it != m_armed.end();) {
        // Counts are in ticks: arm(c, 3) fires on the third tick, which can come sooner than three
        // intervals when the timer was already running.
        if (--it->remaining <= 0) {
            expired.push_back(it->client);
            it = m_armed.erase(it);
        } else {
            ++it;
        }
    }
    // The timer stops before the callbacks run; a handler that arms again starts it anew.
    if (m_armed.empty())
        m_timer.stop();
    // A handler may arm or disarm others; the list is already consistent.
    for (TimeoutClient* client : expired)
        client->timeOutExpired();
}

} // namespace zephlin
