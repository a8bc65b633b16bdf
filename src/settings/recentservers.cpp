/*
 * Keeps up to Slots recent servers as joined strings, most recent first, and maps them to and from
 * the ini's servers section. Each slot N uses three keys: recentN, recenthostN and recentportN.
 */
#include "settings/recentservers.h"

#include "settings/inifile.h"

namespace zephlin {

namespace {

const QString ServersSection = QStringLiteral("servers");
// This text is read back when a slot has a description but no host or port key, so the entry still
// splits into three fields.
const QString EmptyField = QStringLiteral("empty");

QString slotKey(const char* name, int slot) {
    return QLatin1String(name) + QString::number(slot);
}

} // namespace

RecentServers::RecentServers() {
    // The list starts with Slots empty strings, so slots 0..Slots-1 always index valid entries.
    clear();
}

void RecentServers::add(const QString& description, const QString& host, const QString& port) {
    const QString entry = description + Separator + host + Separator + port;
    const int found = int(m_entries.indexOf(entry));
    // For example, an equal entry at slot 3 moves to slot 0 and slots 0-2 shift down one. A new
    // entry is prepended, giving eleven items, and the loop then drops the last one.
    if (found >= 0 && found < Slots)
        m_entries.move(found, 0);
    else
        m_entries.prepend(entry);
    while (m_entries.size() > Slots)
        m_entries.removeLast();
}

void RecentServers::clear() {
    m_entries.clear();
    for (int i = 0; i < Slots; ++i)
        m_entries.append(QString());
}

bool RecentServers::isEmpty(int slot) const {
    return slot < 0 || slot >= m_entries.size() || m_entries[slot].isEmpty();
}

RecentServer RecentServers::at(int slot) const {
    if (isEmpty(slot)) return {};
    const QString& entry = m_entries[slot];
    const qsizetype first = entry.indexOf(Separator);
    const qsizetype second = first < 0 ? -1 : entry.indexOf(Separator, first + 1);
    // An entry without two separators is returned whole as the description, with an empty host and
    // port.
    if (second < 0) return {entry, QString(), QString()};
    // For example, "d\x01h\x016667" splits into "d", "h" and "6667".
    return {entry.left(first), entry.mid(first + 1, second - first - 1), entry.mid(second + 1)};
}

void RecentServers::load(const IniFile& ini) {
    // Clearing first keeps slots without a recentN description free.
    clear();
    for (int i = 0; i < Slots; ++i) {
        const QString description = ini.value(ServersSection, slotKey("recent", i));
        if (description.isEmpty()) continue;
        m_entries[i] = description + Separator +
                       ini.value(ServersSection, slotKey("recenthost", i), EmptyField) + Separator +
                       ini.value(ServersSection, slotKey("recentport", i), EmptyField);
    }
}

void RecentServers::save(IniFile& ini) const {
    for (int i = 0; i < Slots; ++i) {
        if (isEmpty(i)) continue;
        const RecentServer server = at(i);
        ini.setValue(ServersSection, slotKey("recent", i), server.description);
        ini.setValue(ServersSection, slotKey("recenthost", i), server.host);
        ini.setValue(ServersSection, slotKey("recentport", i), server.port);
    }
}

} // namespace zephlin
