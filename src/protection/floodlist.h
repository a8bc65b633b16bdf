#pragma once

#include <QString>

#include <deque>
#include <limits>

namespace zephlin {

// One sender address seen recently.
struct Tflooditem {
    QString nick;
    QString address;
    qint32 count = 0;        // lines seen after the first
    qint64 firstSeenMs = 0;
};

// Lines per sender address within five whole seconds.
class FloodList {
public:
    static constexpr qint64 WindowSeconds = 5;

    // Counts one line from address at nowMs. True when it completes
    // `lines` lines after the first within the window; that record is gone then.
    bool record(qint64 nowMs, const QString& nick, const QString& address, int lines);
    // Newest first.
    const std::deque<Tflooditem>& items() const { return m_items; }

private:
    void purge(qint64 nowMs);
    static qint64 ageSeconds(const Tflooditem& item, qint64 nowMs);

    std::deque<Tflooditem> m_items;
    qint64 m_lastPurgeMs = std::numeric_limits<qint64>::min();
};

} // namespace zephlin
