#include "protection/floodlist.h"

#include <algorithm>

namespace zephlin {

qint64 FloodList::ageSeconds(const Tflooditem& item, qint64 nowMs) {
    // Whole seconds, cut toward zero.
    return (nowMs - item.firstSeenMs) / 1000;
}

void FloodList::purge(qint64 nowMs) {
    if (nowMs <= m_lastPurgeMs)
        return;
    std::erase_if(m_items,
                  [&](const Tflooditem& item) { return ageSeconds(item, nowMs) > WindowSeconds; });
    m_lastPurgeMs = nowMs;
}

bool FloodList::record(qint64 nowMs, const QString& nick, const QString& address, int lines) {
    purge(nowMs);
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const Tflooditem& item) { return item.address == address; });
    if (found == m_items.end()) {
        m_items.push_front({nick, address, 0, nowMs});
        return false;
    }
    ++found->count;
    found->nick = nick;
    if (found->count < lines || ageSeconds(*found, nowMs) > WindowSeconds)
        return false;
    m_items.erase(found);
    return true;
}

} // namespace zephlin
