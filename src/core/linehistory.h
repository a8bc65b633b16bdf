#pragma once

#include <QStringList>
#include <optional>

namespace zephlin {

// Lines typed into an input line, oldest first, recalled with Up and Down:
// Up shows the entry at the position and moves one back; Down moves one
// forward, or gives an empty text past the last entry.
class LineHistory {
public:
    static constexpr int MaxEntries = 99;

    void add(const QString& text);
    std::optional<QString> up();
    QString down();
    const QStringList& entries() const { return m_entries; }
    int position() const { return m_position; }

private:
    QStringList m_entries;
    int m_position = -1;
};

} // namespace zephlin
