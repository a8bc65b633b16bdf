/*
 * Keeps the notify list of nicknames and tracks whether each one is online, through ISON polls
 * and, when the server offers it, MONITOR. poll splits the captions into ISON lines that fit
 * MaxPollLineBytes, records each line's probes under a serial and sends them; update pairs each
 * answer with the oldest open line, and settlePoll applies all answers together only once every
 * line is answered or dropped. setPresence turns an online or offline change into status text, a
 * chat event and a radar, which asks the connection's InquiryList for whois and, by the stored
 * switches, ping, version and time. Under MONITOR, syncMonitor sends the difference between the
 * entries and the monitored set, and nicks the server refuses fall back to ISON. reset returns
 * every entry to Offline and clears all MONITOR state.
 */
#include "net/notifylist.h"

#include "core/chatevents.h"
#include "core/frontend.h"
#include "core/wiretext.h"
#include "net/serverconnection.h"

#include <algorithm>

namespace zephlin {

// Characters that renameEntry refuses in a caption.
const QString NotifyList::DisallowedCharacters = QStringLiteral(":;'\" ,.<>~!@#$%&*()+");

namespace {
// Positions of the column switches in the stored notifylimit text.
enum Switch {
    // Each value is a character index into the stored switch text, so ShowPing reads the fifth
    // character.
    ShowAddress,
    ShowChannels,
    ShowIdle,
    ShowName,
    ShowPing,
    ShowServer,
    ShowTime,
    ShowVersion
};

void clearColumns(NotifyEntry& entry) {
    // Every entry always holds ColumnCount columns, so radarAnswer can write any of them by index.
    entry.columns = QStringList(NotifyEntry::ColumnCount, QString());
}

QString orNotAvailable(const QString& text) {
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}
} // namespace

NotifyList::NotifyList(ServerConnection& connection) : m_connection(connection) {}

// Stable, so captions equal apart from case keep their relative order.
void NotifyList::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const NotifyEntry& a, const NotifyEntry& b) {
                         return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
                     });
}

void NotifyList::setCaptions(const QStringList& captions) {
    // Captions are trimmed; blank ones and later duplicates that differ only in ASCII case are
    // dropped, so the first one wins.
    m_entries.clear();
    for (const QString& caption : captions)
        if (!caption.trimmed().isEmpty() && indexOf(caption.trimmed()) < 0)
            m_entries.push_back({caption.trimmed()});
    sortEntries();
}

QStringList NotifyList::captions() const {
    QStringList list;
    for (const NotifyEntry& entry : m_entries)
        list << entry.caption;
    return list;
}

int NotifyList::indexOf(const QString& caption) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (asciiEqualsIgnoreCase(m_entries[i].caption, caption)) return int(i);
    return -1;
}

bool NotifyList::switchOn(int position) const {
    // A position past the end of the text reads as off; any character other than "0" reads as on.
    return position < m_switches.size() && m_switches[position] != u'0';
}

bool NotifyList::columnShown(NotifyEntry::Column column) const {
    // Indexed by column value, so its order must follow NotifyEntry::Column.
    static const int switchOf[] = {ShowName, ShowAddress, ShowServer,  ShowIdle,
                                   ShowPing, ShowTime,    ShowVersion, ShowChannels};
    return switchOn(switchOf[column]);
}

QStringList NotifyList::pollLines(const QStringList& captions) {
    const QString command = QStringLiteral("ISON");
    QStringList lines;
    QString line = command;
    // bytes counts UTF-8 bytes plus CR LF, starting at 6 for "ISON"; only bytes is compared
    // against the limit.
    qsizetype bytes = command.size() + 2; // CR LF
    for (const QString& caption : captions) {
        // One byte for the separating blank plus the caption's UTF-8 length.
        const qsizetype size = 1 + caption.toUtf8().size();
        // A new line starts only once the current one holds a nick, so a caption too long for any
        // line still goes out on a line of its own.
        if (line.size() > command.size() && bytes + size > MaxPollLineBytes) {
            lines << line;
            line = command;
            bytes = command.size() + 2;
        }
        line += u' ' + caption;
        bytes += size;
    }
    if (line.size() > command.size()) lines << line;
    return lines;
}

void NotifyList::poll() {
    if (m_entries.empty()) return;
    QStringList polled = captions();
    if (m_monitorOffered) {
        syncMonitor();
        // Under MONITOR only nicks the server refused are polled by ISON; with none of them, no
        // ISON goes out.
        polled.removeIf([this](const QString& c) { return !m_isonOnly.contains(asciiLower(c)); });
        if (polled.isEmpty()) return;
    }
    // Two minutes on, an answer still missing is not coming.
    m_pollLines.clear();
    // The serial marks this poll's lines, so a drop reported for a line of an earlier poll is
    // ignored in pollLineDropped.
    const int serial = ++m_pollSerial;
    const QStringList lines = pollLines(polled);
    for (const QString& line : lines) {
        PollLine pending;
        pending.poll = serial;
        // The probes are the line's nicks in lower case, without the leading "ISON".
        pending.probes = asciiLower(line).split(u' ', Qt::SkipEmptyParts).mid(1);
        m_pollLines.push_back(pending);
    }
    // Every line is recorded before the first send, so a drop reported for line i, even during
    // sendLine, finds its record at index i.
    for (std::size_t i = 0; i < std::size_t(lines.size()); ++i)
        m_connection.sendLine(lines[qsizetype(i)], SendLane::Automatic,
                              [this, serial, i] { pollLineDropped(serial, i); });
}

void NotifyList::pollLineDropped(int poll, std::size_t line) {
    // A drop from another poll, or for a record already cleared, is ignored.
    if (line >= m_pollLines.size() || m_pollLines[line].poll != poll) return;
    m_pollLines[line].dropped = true;
    settlePoll();
}

void NotifyList::update(const QString& text) {
    // The server answers the lines in the order they went out; a dropped
    // line never went.
    for (PollLine& line : m_pollLines) {
        // Lines are answered in order, so the first that is neither dropped nor answered takes
        // this reply.
        if (line.dropped || line.answer) continue;
        line.answer = text.trimmed();
        settlePoll();
        return;
    }
    // An answer to no poll of ours, such as a typed ISON, as before.
    applyAnswer(text, nullptr);
}

void NotifyList::settlePoll() {
    QStringList answers, asked;
    for (const PollLine& line : m_pollLines) {
        // Nothing happens while any line is still open; the answers are applied once, together.
        if (!line.dropped && !line.answer) return;
        if (line.answer) {
            answers << *line.answer;
            asked << line.probes;
        }
    }
    // When every line was dropped there is no answer, and every entry keeps its state.
    const bool answered = !answers.isEmpty();
    m_pollLines.clear();
    // Friends on a dropped line keep their state until the next poll.
    if (answered) applyAnswer(answers.join(u' '), &asked);
}

void NotifyList::applyAnswer(const QString& answers, const QStringList* asked) {
    if (m_entries.empty()) {
        m_tag = 0;
        return;
    }
    // Blanks on both sides let the test below match whole nicks only: " bobby " does not contain "
    // bob ".
    const QString reply = u' ' + asciiLower(answers.trimmed()) + u' ';
    for (NotifyEntry& entry : m_entries) {
        const QString probe = asciiLower(entry.caption);
        // With the probe list, only nicks that were asked about change; without one, every entry
        // absent from the reply goes offline.
        if (asked && !asked->contains(probe)) continue;
        // m_tag is set by reset and cleared after the first answer, so that answer reports "is on
        // IRC." rather than "has joined IRC.".
        setPresence(entry, reply.contains(u' ' + probe + u' '), m_tag != 0);
    }
    m_tag = 0;
}

void NotifyList::setPresence(NotifyEntry& entry, bool present, bool initial) {
    ChatEventSink& events = m_connection.chatEvents();
    // Only a change of state acts; the same answer twice does nothing the second time.
    if (!present && entry.mark == NotifyEntry::Online) {
        entry.mark = NotifyEntry::Offline;
        clearColumns(entry);
        m_connection.setStatus(entry.caption + QStringLiteral(" has Left IRC."));
        events.fireChatEvent(nullptr, QStringLiteral("a user on your notify list as left irc"),
                             {entry.caption});
    } else if (present && entry.mark == NotifyEntry::Offline) {
        entry.mark = NotifyEntry::Online;
        clearColumns(entry);
        m_connection.setStatus(entry.caption + (initial ? QStringLiteral(" is on IRC.")
                                                        : QStringLiteral(" has joined IRC.")));
        events.fireChatEvent(nullptr, QStringLiteral("a user on your notify list has joined irc"),
                             {entry.caption});
        radar(entry.caption);
    }
}

// --- MONITOR ----------------------------------------------------------------

void NotifyList::syncMonitor() {
    // Nothing is sent before MONITOR is offered or before login has completed.
    if (!m_monitorOffered || !m_connection.isLoggedIn()) return;
    QStringList added, gone;
    for (const NotifyEntry& entry : m_entries) {
        const QString lower = asciiLower(entry.caption);
        // A nick goes out as added only when it is neither monitored nor kept for ISON.
        if (!m_monitored.contains(lower) && !m_isonOnly.contains(lower)) added << entry.caption;
    }
    for (const QString& lower : std::as_const(m_monitored))
        if (indexOf(lower) < 0) gone << lower;
    // The set's order is unspecified, so sorting gives a fixed order for the MONITOR - line.
    gone.sort();
    for (const QString& lower : std::as_const(gone))
        m_monitored.remove(lower);
    for (const QString& caption : std::as_const(added)) {
        m_monitored.insert(asciiLower(caption));
        // A newly monitored nick waits for its first reply, which monitorReply reports as "is on
        // IRC.".
        m_awaitingFirst.insert(asciiLower(caption));
    }
    // Removals go out before additions.
    sendMonitor(u'-', gone);
    sendMonitor(u'+', added);
}

void NotifyList::sendMonitor(QChar sign, const QStringList& nicks) {
    const QString command = QStringLiteral("MONITOR ") + sign + u' ';
    QStringList batch;
    // The line is built from batch by reference, while the drop callback keeps its own copy, so it
    // still knows its line's nicks after batch is cleared.
    const auto send = [&] {
        m_connection.sendLine(command + batch.join(u','), SendLane::Automatic,
                              [this, sign, batch] { monitorLineDropped(sign, batch); });
        batch.clear();
    };
    for (const QString& nick : nicks) {
        const QString longer = command + batch.join(u',') + u',' + nick;
        // The batch goes out first when adding this nick plus CR LF would pass the limit; every
        // line carries at least one nick.
        if (!batch.isEmpty() && longer.toUtf8().size() + 2 > MaxPollLineBytes) send();
        batch << nick;
    }
    if (!batch.isEmpty()) send();
}

void NotifyList::monitorLineDropped(QChar sign, const QStringList& nicks) {
    // Undone here, the change goes out again with the next poll.
    for (const QString& nick : nicks) {
        const QString lower = asciiLower(nick);
        // A dropped "+" leaves the nick unmonitored, so syncMonitor adds it again; a dropped "-"
        // puts it back only while MONITOR is still offered.
        if (sign == u'+') {
            m_monitored.remove(lower);
            m_awaitingFirst.remove(lower);
        } else if (m_monitorOffered) {
            m_monitored.insert(lower);
        }
    }
}

void NotifyList::monitorReply(const QStringList& nicks, bool online) {
    for (const QString& nick : nicks) {
        const int index = indexOf(nick);
        if (index < 0) continue;
        // remove is true only for the first reply after the nick was added.
        const bool first = m_awaitingFirst.remove(asciiLower(nick));
        setPresence(m_entries[std::size_t(index)], online, first);
    }
}

void NotifyList::monitorRefused(const QStringList& nicks) {
    bool refused = false;
    for (const QString& nick : nicks) {
        const QString lower = asciiLower(nick);
        // Only nicks that were actually monitored move to ISON, which keeps them out of later
        // MONITOR + lines.
        if (!m_monitored.remove(lower)) continue;
        m_awaitingFirst.remove(lower);
        m_isonOnly.insert(lower);
        refused = true;
    }
    // An immediate poll gives the refused nicks an ISON status without waiting for the next tick.
    if (refused) poll();
}

QStringList NotifyList::monitored() const {
    QStringList list(m_monitored.cbegin(), m_monitored.cend());
    list.sort();
    return list;
}

void NotifyList::reset() {
    for (NotifyEntry& entry : m_entries) {
        entry.mark = NotifyEntry::Offline;
        clearColumns(entry);
    }
    // Marks the next applied answer as the first one after login.
    m_tag = 1;
    m_pollLines.clear();
    // MONITOR stays off until it is offered again, and every nick will be sent afresh then.
    m_monitorOffered = false;
    m_monitored.clear();
    m_isonOnly.clear();
    m_awaitingFirst.clear();
}

void NotifyList::radar(const QString& nick, SendLane lane) {
    InquiryList& inquiries = m_connection.inquiries();
    const QString radarMode = QStringLiteral("radar");
    // whois is always asked; ping, version and time follow the switches, and no chat is given.
    inquiries.whois(nick, radarMode, nullptr, lane);
    if (switchOn(ShowPing)) inquiries.ping(nick, radarMode, nullptr, lane);
    if (switchOn(ShowVersion)) inquiries.version(nick, radarMode, nullptr, lane);
    if (switchOn(ShowTime)) inquiries.time(nick, radarMode, nullptr, lane);
}

void NotifyList::radarAnswer(const QString& kind, const QString& target,
                             const QStringList& values) {
    // An answer for a nick no longer on the list is discarded.
    const int index = indexOf(target);
    if (index < 0) return;
    QStringList& columns = m_entries[std::size_t(index)].columns;
    if (kind == QLatin1String("version")) {
        // value(0) gives an empty string when nothing came back.
        columns[NotifyEntry::Version] = values.value(0);
    } else if (kind == QLatin1String("time")) {
        columns[NotifyEntry::Time] = values.value(0);
    } else if (kind == QLatin1String("ping")) {
        columns[NotifyEntry::Ping] = values.value(0);
    } else if (kind == QLatin1String("whois")) {
        // values: full name, address, server, idle, channels.
        columns[NotifyEntry::Name] = orNotAvailable(values.value(0));
        columns[NotifyEntry::Address] = orNotAvailable(values.value(1));
        columns[NotifyEntry::Server] = orNotAvailable(values.value(2));
        columns[NotifyEntry::Idle] = orNotAvailable(values.value(3));
        const QString channels = values.value(4);
        columns[NotifyEntry::Channels] = channels.isEmpty() ? QStringLiteral("None") : channels;
    }
}

int NotifyList::addEntry() {
    int highest = 0;
    // Picks one past the highest of NewNick0 to NewNick100 in use: with NewNick1 and NewNick4
    // listed, the new entry is NewNick5, and gaps are not reused.
    for (int n = 0; n <= 100; ++n)
        if (indexOf(QStringLiteral("NewNick%1").arg(n)) >= 0) highest = n;
    const QString caption = QStringLiteral("NewNick%1").arg(highest + 1);
    m_entries.push_back({caption});
    sortEntries();
    syncMonitor();
    // Sorting moves the new entry, so its index is looked up again.
    return indexOf(caption);
}

NotifyList::EditResult NotifyList::renameEntry(int index, const QString& text) {
    const QString caption = text.trimmed();
    // Renaming an entry to its own caption, in any case, returns Duplicate, because indexOf finds
    // the entry itself.
    if (index < 0 || index >= int(m_entries.size())) return EditResult::Empty;
    if (indexOf(caption) >= 0) return EditResult::Duplicate;
    for (QChar c : caption)
        if (DisallowedCharacters.contains(c)) return EditResult::Disallowed;
    if (caption.isEmpty()) return EditResult::Empty;
    // The old name leaves the ISON set, and syncMonitor drops it from MONITOR, since no entry
    // carries it any more.
    m_isonOnly.remove(asciiLower(m_entries[std::size_t(index)].caption));
    m_entries[std::size_t(index)].caption = caption;
    sortEntries();
    syncMonitor();
    return EditResult::Renamed;
}

int NotifyList::removeEntry(int index) {
    if (index < 0 || index >= int(m_entries.size())) return -1;
    m_isonOnly.remove(asciiLower(m_entries[std::size_t(index)].caption));
    m_entries.erase(m_entries.begin() + index);
    syncMonitor();
    // Returns the last index to select next, or -1 once the list is empty.
    return m_entries.empty() ? -1 : int(m_entries.size()) - 1;
}

void NotifyList::refresh(int index) {
    if (index < 0 || index >= int(m_entries.size())) return;
    clearColumns(m_entries[std::size_t(index)]);
    // Sent in the User lane, since it is asked for from the list.
    radar(m_entries[std::size_t(index)].caption, SendLane::User);
}

NotifyList::Buttons NotifyList::buttons(int selected) const {
    Buttons buttons;
    if (selected < 0 || selected >= int(m_entries.size())) return buttons;
    // With no valid selection every button stays off; add is allowed only while the list is under
    // MaxEntries.
    buttons.add = m_entries.size() < std::size_t(MaxEntries);
    buttons.edit = buttons.remove = true;
    // Refresh, DCC and query need the friend to be online.
    buttons.refresh = buttons.dcc = buttons.query =
        m_entries[std::size_t(selected)].mark == NotifyEntry::Online;
    return buttons;
}

} // namespace zephlin
