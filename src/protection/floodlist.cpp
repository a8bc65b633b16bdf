/*
 * Counts lines per sender address in a newest-first list, indexed by address. Each record call
 * purges expired records from the tail, creates a record on an address's first line, and deletes
 * the record once it reaches the threshold.
 */
#include "protection/floodlist.h"

namespace zephlin {

qint64 FloodList::ageSeconds(const Tflooditem& item, qint64 nowMs) {
    // Whole seconds, cut toward zero.
    return (nowMs - item.firstSeenMs) / 1000;
}

void FloodList::purge(qint64 nowMs) {
    // Skipped when the clock has not advanced since the last purge.
    if (nowMs <= m_lastPurgeMs) return;
    // Age must exceed five whole seconds, so a record seen 5999 ms ago has age 5 and stays.
    while (!m_items.empty() && ageSeconds(m_items.back(), nowMs) > WindowSeconds) {
        m_byAddress.remove(m_items.back().address);
        m_items.pop_back();
    }
    m_lastPurgeMs = nowMs;
}

bool FloodList::record(qint64 nowMs, const QString& nick, const QString& address, int lines) {
    purge(nowMs);
    const auto found = m_byAddress.constFind(address);
    if (found == m_byAddress.cend()) {
        m_items.push_front({nick, address, 0, nowMs});
        m_byAddress.insert(address, m_items.begin());
        return false;
    }
    Tflooditem& item = *found.value();
    ++item.count;
    item.nick = nick;
    // The count starts at 0 on the first line, so with lines = 3 the fourth line within the window
    // returns true.
    if (item.count < lines || ageSeconds(item, nowMs) > WindowSeconds) return false;
    m_items.erase(found.value());
    m_byAddress.erase(found);
    return true;
}

} // namespace zephlin
