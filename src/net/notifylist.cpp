#include "net/notifylist.h"

#include "core/chatevents.h"
#include "core/frontend.h"
#include "core/wiretext.h"
#include "net/serverconnection.h"

#include <algorithm>

namespace zephlin {

const QString NotifyList::DisallowedCharacters = QStringLiteral(":;'\" ,.<>~!@#$%&*()+");

namespace {
// Positions of the column switches in the stored notifylimit text.
enum Switch { ShowAddress, ShowChannels, ShowIdle, ShowName, ShowPing, ShowServer, ShowTime,
              ShowVersion };

void clearColumns(NotifyEntry& entry) { entry.columns = QStringList(NotifyEntry::ColumnCount, QString()); }

QString orNotAvailable(const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; }
} // namespace

NotifyList::NotifyList(ServerConnection& connection) : m_connection(connection) {}

void NotifyList::sortEntries() {
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const NotifyEntry& a, const NotifyEntry& b) {
        return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
    });
}

void NotifyList::setCaptions(const QStringList& captions) {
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
        if (asciiEqualsIgnoreCase(m_entries[i].caption, caption))
            return int(i);
    return -1;
}

bool NotifyList::switchOn(int position) const {
    return position < m_switches.size() && m_switches[position] != u'0';
}

bool NotifyList::columnShown(NotifyEntry::Column column) const {
    static const int switchOf[] = {ShowName, ShowAddress, ShowServer, ShowIdle,
                                   ShowPing, ShowTime,    ShowVersion, ShowChannels};
    return switchOn(switchOf[column]);
}

void NotifyList::poll() {
    if (m_entries.empty())
        return;
    m_connection.sendLine((QStringLiteral("ISON ") + captions().join(u' ')).trimmed());
}

void NotifyList::update(const QString& text) {
    if (m_entries.empty()) {
        m_tag = 0;
        return;
    }
    const QString reply = u' ' + asciiLower(text.trimmed()) + u' ';
    ChatEventSink& events = m_connection.chatEvents();
    for (NotifyEntry& entry : m_entries) {
        const bool present = reply.contains(u' ' + asciiLower(entry.caption) + u' ');
        if (!present && entry.mark == NotifyEntry::Online) {
            entry.mark = NotifyEntry::Offline;
            clearColumns(entry);
            m_connection.setStatus(entry.caption + QStringLiteral(" has Left IRC."));
            events.fireChatEvent(nullptr, QStringLiteral("a user on your notify list as left irc"),
                                 {entry.caption});
        } else if (present && entry.mark == NotifyEntry::Offline) {
            entry.mark = NotifyEntry::Online;
            clearColumns(entry);
            m_connection.setStatus(entry.caption + (m_tag == 0 ? QStringLiteral(" has joined IRC.")
                                                               : QStringLiteral(" is on IRC.")));
            events.fireChatEvent(nullptr, QStringLiteral("a user on your notify list has joined irc"),
                                 {entry.caption});
            radar(entry.caption);
        }
    }
    m_tag = 0;
}

void NotifyList::reset() {
    for (NotifyEntry& entry : m_entries) {
        entry.mark = NotifyEntry::Offline;
        clearColumns(entry);
    }
    m_tag = 1;
}

void NotifyList::radar(const QString& nick) {
    InquiryList& inquiries = m_connection.inquiries();
    const QString radarMode = QStringLiteral("radar");
    inquiries.whois(nick, radarMode, nullptr);
    if (switchOn(ShowPing))
        inquiries.ping(nick, radarMode, nullptr);
    if (switchOn(ShowVersion))
        inquiries.version(nick, radarMode, nullptr);
    if (switchOn(ShowTime))
        inquiries.time(nick, radarMode, nullptr);
}

void NotifyList::radarAnswer(const QString& kind, const QString& target, const QStringList& values) {
    const int index = indexOf(target);
    if (index < 0)
        return;
    QStringList& columns = m_entries[std::size_t(index)].columns;
    if (kind == QLatin1String("version")) {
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
    for (int n = 0; n <= 100; ++n)
        if (indexOf(QStringLiteral("NewNick%1").arg(n)) >= 0)
            highest = n;
    const QString caption = QStringLiteral("NewNick%1").arg(highest + 1);
    m_entries.push_back({caption});
    sortEntries();
    return indexOf(caption);
}

NotifyList::EditResult NotifyList::renameEntry(int index, const QString& text) {
    const QString caption = text.trimmed();
    if (index < 0 || index >= int(m_entries.size()))
        return EditResult::Empty;
    if (indexOf(caption) >= 0)
        return EditResult::Duplicate;
    for (QChar c : caption)
        if (DisallowedCharacters.contains(c))
            return EditResult::Disallowed;
    if (caption.isEmpty())
        return EditResult::Empty;
    m_entries[std::size_t(index)].caption = caption;
    sortEntries();
    return EditResult::Renamed;
}

int NotifyList::removeEntry(int index) {
    if (index < 0 || index >= int(m_entries.size()))
        return -1;
    m_entries.erase(m_entries.begin() + index);
    return m_entries.empty() ? -1 : int(m_entries.size()) - 1;
}

void NotifyList::refresh(int index) {
    if (index < 0 || index >= int(m_entries.size()))
        return;
    clearColumns(m_entries[std::size_t(index)]);
    radar(m_entries[std::size_t(index)].caption);
}

NotifyList::Buttons NotifyList::buttons(int selected) const {
    Buttons buttons;
    if (selected < 0 || selected >= int(m_entries.size()))
        return buttons;
    buttons.add = m_entries.size() < std::size_t(MaxEntries);
    buttons.edit = buttons.remove = true;
    buttons.refresh = buttons.dcc = buttons.query =
        m_entries[std::size_t(selected)].mark == NotifyEntry::Online;
    return buttons;
}

} // namespace zephlin
