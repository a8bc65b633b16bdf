#pragma once

#include <QHash>
#include <QString>

#include <limits>
#include <list>

namespace zephlin {

// One sender address seen recently.
struct Tflooditem {
    QString nick;
    QString address;
    qint32 count = 0; // lines seen after the first
    qint64 firstSeenMs = 0;
};

// Lines per sender address within five whole seconds. The clock must only
// move forward.
class FloodList {
public:
    static constexpr qint64 WindowSeconds = 5;

    // Counts one line from address at nowMs. True when it completes
    // `lines` lines after the first within the window; that record is gone then.
    bool record(qint64 nowMs, const QString& nick, const QString& address, int lines);
    // Newest first.
    const std::list<Tflooditem>& items() const { return m_items; }

private:
    void purge(qint64 nowMs);
    static qint64 ageSeconds(const Tflooditem& item, qint64 nowMs);

    // Newest first, so the oldest record is always last: a flood from many
    // addresses costs no walk over the whole list per line.
    std::list<Tflooditem> m_items;
    QHash<QString, std::list<Tflooditem>::iterator> m_byAddress;
    qint64 m_lastPurgeMs = std::numeric_limits<qint64>::min();
};

} // namespace zephlin
