#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

class IniFile;

struct RecentServer {
    QString description;
    QString host;
    QString port;
};

// The ten most recently used servers; an entry is description, host and port
// joined by 0x01, and an empty entry is a free slot.
class RecentServers {
public:
    static constexpr int Slots = 10;
    static constexpr QChar Separator = QChar(0x01);

    RecentServers();
    const QStringList& entries() const { return m_entries; }
    // addrecentserver: an equal entry moves to the front, else one is inserted.
    void add(const QString& description, const QString& host, const QString& port);
    void clear();
    bool isEmpty(int slot) const;
    RecentServer at(int slot) const;

    void load(const IniFile& ini);
    // Only entries that are not empty are written; the file keeps the rest.
    void save(IniFile& ini) const;

private:
    QStringList m_entries;
};

} // namespace zephlin
