/*
 * Keeps the ignore list, whose entries match a sender by nick or by address. Timed entries count
 * down once per timer tick and are removed when their time runs out. Flood detection adds the
 * sender to the list and, for floods not aimed at a channel, may change the user's nickname.
 * Status text and events go out through the ProtectionHost. Settings and permanent entries are
 * read from and written to the IGNORE section of an ini file.
 */
#include "protection/ignorelist.h"

#include "core/wiretext.h"
#include "protection/protectionhost.h"
#include "settings/inifile.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace zephlin {

namespace {
const QString Ignore = QStringLiteral("IGNORE");
// load reads the keys i0 through i499.
constexpr int MaxStoredKey = 499;

// The index of a choice maps to minutes, and 0 minutes means permanent. ignoreTimeChoices lists
// the texts in this order.
const struct {
    const char* text;
    int minutes;
} IgnoreTimes[] = {{"1 minute", 1},    {"2 minutes", 2},   {"5 minutes", 5},   {"10 minutes", 10},
                   {"20 minutes", 20}, {"40 minutes", 40}, {"60 minutes", 60}, {"Permanent", 0}};
constexpr int IgnoreTimeCount = int(std::size(IgnoreTimes));

IgnoreList::Clock monotonicClock() {
    // Flood records age by this clock; a wall clock set back would keep
    // them from being purged.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The lambda shares ownership of the timer, so copies of the clock all measure from the same
    // start.
    return [started] { return started->elapsed(); };
}

// Only a channel name is not aimed at the user.
bool isChannelName(const QString& target) {
    // An empty target counts as aimed at the user.
    return !target.isEmpty() && QStringLiteral("#&+!").contains(target.front());
}
} // namespace

QString timeLeftText(int minutes) {
    // For example, 0 gives "Permanent", 1 gives "1 minute" and 5 gives "5 minutes".
    if (minutes == 0) return QStringLiteral("Permanent");
    if (minutes == 1) return QStringLiteral("1 minute");
    return QString::number(minutes) + QStringLiteral(" minutes");
}

QStringList ignoreTimeChoices() {
    QStringList choices;
    for (const auto& time : IgnoreTimes)
        choices << QLatin1String(time.text);
    return choices;
}

int ignoreTimeMinutes(int choice) {
    // Out-of-range choices are clamped: -1 gives 1 minute, and 99 gives the last choice, Permanent
    // (0).
    return IgnoreTimes[std::clamp(choice, 0, IgnoreTimeCount - 1)].minutes;
}

IgnoreList::IgnoreList(ProtectionHost& host, Clock clock, QObject* parent)
    : QObject(parent), m_host(host), m_clock(clock ? std::move(clock) : monotonicClock()) {
    m_ignoretimer.setInterval(TimerIntervalMs);
    connect(&m_ignoretimer, &QTimer::timeout, this, &IgnoreList::ignoretimerTimer);
}

bool IgnoreList::isIgnored(const QString& nick, const QString& address) {
    // An empty address is no address: entries read at start-up have none,
    // and they must not match each other or every address-less sender.
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const IgnoreEntry& entry) {
        return (!entry.nick.isEmpty() && asciiEqualsIgnoreCase(entry.nick, nick)) ||
               (!entry.address.isEmpty() && asciiEqualsIgnoreCase(entry.address, address));
    });
}

void IgnoreList::addIgnore(const QString& nick, const QString& address, int minutes) {
    // Capacity is checked before duplicates.
    if (int(m_entries.size()) >= Capacity) {
        m_host.setStatus(QStringLiteral("Ignore list is full."));
        return;
    }
    if (isIgnored(nick, address)) {
        m_host.setStatus(QStringLiteral("Already ignoring ") + address + QStringLiteral(" (") +
                         nick + QStringLiteral(")."));
        return;
    }
    // A negative value takes the configured default. The default ignoretime index 3 gives 10
    // minutes.
    if (minutes < 0) minutes = ignoreTimeMinutes(m_settings.ignoretime);
    m_entries.push_back({nick, address, minutes});
    // Only timed entries start the timer.
    if (minutes > 0 && !m_ignoretimer.isActive()) m_ignoretimer.start();
    emit entriesChanged();
    m_host.setStatus(QStringLiteral("Now Ignoring ") + nick + QStringLiteral(" ") + address);
    m_host.fireChatEvent(QStringLiteral("Ignoring User"), {nick, address});
}

void IgnoreList::removeIgnore(int index) {
    if (index < 0 || index >= int(m_entries.size())) return;
    const IgnoreEntry entry = m_entries[size_t(index)];
    m_entries.erase(m_entries.begin() + index);
    // An active timer left with only permanent entries stops at its next tick.
    if (m_entries.empty()) m_ignoretimer.stop();
    emit entriesChanged();
    m_host.fireChatEvent(QStringLiteral("User UnIgnored"), {entry.nick, entry.address});
    m_host.setStatus(entry.nick + QStringLiteral(" is now off the Ignore List"));
}

void IgnoreList::removeAll() {
    m_entries.clear();
    m_ignoretimer.stop();
    emit entriesChanged();
}

void IgnoreList::ignoretimerTimer() {
    // One pass: each timed entry loses one minute per tick, and an entry
    // added with N minutes goes at the N-th tick.
    bool timedLeft = false;
    // The index is not advanced after a removal because the following entries shift down. Each
    // removal fires its own event and status line.
    for (int i = 0; i < int(m_entries.size());) {
        IgnoreEntry& entry = m_entries[size_t(i)];
        if (entry.permanent()) {
            ++i;
        } else if (entry.minutesLeft <= 1) {
            removeIgnore(i);
        } else {
            --entry.minutesLeft;
            timedLeft = true;
            ++i;
        }
    }
    if (!timedLeft) m_ignoretimer.stop();
    emit entriesChanged();
}

bool IgnoreList::checkFlood(const QString& target, const QString& nick, const QString& address) {
    // The configured line count is clamped again each time it is used.
    const int lines = std::clamp(m_settings.floodlines, MinFloodLines, MaxFloodLines);
    if (!m_flood.record(m_clock(), nick, address, lines)) return false;
    floodTripped(target, nick, address);
    return true;
}

void IgnoreList::floodTripped(const QString& target, const QString& nick, const QString& address) {
    m_host.setStatus(QStringLiteral("WARNING!  ") + nick +
                     QStringLiteral(" is Flooding you and has been placed on the Ignore List."));
    // If the sender is already ignored, addIgnore only reports that.
    addIgnore(nick, address, UseDefaultIgnoreTime);
    m_host.fireChatEvent(QStringLiteral("You are being Flooded"), {nick, address});
    // A flood into a channel never changes the user's nick.
    if (isChannelName(target)) return;
    const QStringList nicks = m_host.nicknames();
    if (nicks.isEmpty()) return;
    const QString current = m_host.defaultNick();
    const qsizetype at = nicks.indexOf(current);
    // The nick rotates through the list. With nicks a, b, c and current nick c, the next is a; a
    // current nick not in the list also gives a.
    const QString next = at < 0 || at == nicks.size() - 1 ? nicks.first() : nicks[at + 1];
    // With a single nick that is already in use, the nick is left unchanged.
    if (next == current) return;
    m_host.setStatus(
        QStringLiteral("WARNING!  Due to Flooding, your Nickname is being changed to ") + next +
        QStringLiteral("."));
    m_host.changeNickname(next);
}

void IgnoreList::setFloodLines(int lines) {
    m_settings.floodlines = std::clamp(lines, MinFloodLines, MaxFloodLines);
}

void IgnoreList::load(const IniFile& ini) {
    m_settings.ignoretime =
        std::clamp(ini.intValue(Ignore, QStringLiteral("ignoretime"), 3), 0, IgnoreTimeCount - 1);
    // Only the exact text "1" turns flood protection on.
    m_settings.floodprotection =
        ini.value(Ignore, QStringLiteral("floodprotection")) == QLatin1String("1");
    setFloodLines(ini.intValue(Ignore, QStringLiteral("floodlines"), 10));
    for (int i = 0; i <= MaxStoredKey; ++i) {
        const QString nick = ini.value(Ignore, QStringLiteral("i") + QString::number(i));
        // Stored entries come back as permanent entries keyed by nick, with no address.
        if (!nick.isEmpty()) addIgnore(nick, QString(), 0);
    }
}

void IgnoreList::save(IniFile& ini) const {
    // The section is erased first, so leftover keys from a longer earlier list do not come back on
    // load.
    ini.eraseSection(Ignore);
    ini.setValue(Ignore, QStringLiteral("ignoretime"), m_settings.ignoretime);
    ini.setValue(Ignore, QStringLiteral("floodprotection"),
                 m_settings.floodprotection ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(Ignore, QStringLiteral("floodlines"), m_settings.floodlines);
    int key = 0;
    // Only permanent entries are saved, by nick, with keys renumbered from i0. Timed entries are
    // lost on reload.
    for (const IgnoreEntry& entry : m_entries)
        if (entry.permanent())
            ini.setValue(Ignore, QStringLiteral("i") + QString::number(key++), entry.nick);
}

} // namespace zephlin
