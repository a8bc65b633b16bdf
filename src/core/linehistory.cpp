/*
 * Keeps at most 99 typed lines and walks a cursor back with up and forward with down.
 */
#include "core/linehistory.h"

namespace zephlin {

void LineHistory::add(const QString& text) {
    if (m_entries.size() >= MaxEntries)
        m_entries.removeFirst();
    m_entries.append(text);
    // With entries a, b and c, up gives c, b, a and then nothing.
    m_position = int(m_entries.size()) - 1;
}

std::optional<QString> LineHistory::up() {
    if (m_position < 0 || m_position >= m_entries.size())
        return std::nullopt;
    return m_entries[m_position--];
}

QString LineHistory::down() {
    if (m_position >= int(m_entries.size()) - 1)
        return QString();
    return m_entries[++m_position];
}

} // namespace zephlin
