#pragma once

#include "net/outputstage.h"

#include <deque>
#include <optional>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace zephlin {

class ServerConnection;

// One friend on the notify list.
struct NotifyEntry {
    // The detail columns, in the list's order.
    enum Column { Name, Address, Server, Idle, Ping, Time, Version, Channels, ColumnCount };
    static constexpr int Online = 50;
    static constexpr int Offline = -1;

    QString caption;
    int mark = Offline;
    QStringList columns = QStringList(ColumnCount, QString());
};

// The friends polled with ISON while logged in, their presence and the
// details the radar inquiries bring.
class NotifyList {
public:
    static constexpr int MaxEntries = 29;
    // One ISON line on the wire, CR LF included.
    static constexpr qsizetype MaxPollLineBytes = 510;
    static const QString DisallowedCharacters;

    enum class EditResult { Renamed, Duplicate, Disallowed, Empty };
    struct Buttons {
        bool add = true, edit = false, remove = false, refresh = false, dcc = false, query = false;
        bool operator==(const Buttons&) const = default;
    };

    explicit NotifyList(ServerConnection& connection);

    void setCaptions(const QStringList& captions);
    QStringList captions() const;
    const std::vector<NotifyEntry>& entries() const { return m_entries; }
    int indexOf(const QString& caption) const;
    int tag() const { return m_tag; }

    // sendNotifyPoll: login completion and every second lagisontimer tick.
    // A long list takes several ISON lines.
    void poll();
    // notifyUpdate: one answer (numeric 303) of the server. The answers of
    // one poll are taken together once each of its lines is answered.
    void update(const QString& text);
    // The ISON lines of a poll of these captions.
    static QStringList pollLines(const QStringList& captions);
    // resetNotifyList: disconnect.
    void reset();
    // The server offers MONITOR (005): friends are watched with MONITOR +
    // instead of polled, from the next poll on.
    void setMonitorOffered(bool offered) { m_monitorOffered = offered; }
    bool monitorOffered() const { return m_monitorOffered; }
    // 730 (online) and 731 (offline) for these nicks.
    void monitorReply(const QStringList& nicks, bool online);
    // 734: the server's list is full; these stay on ISON polling.
    void monitorRefused(const QStringList& nicks);
    // Watched by MONITOR now, lower-cased.
    QStringList monitored() const;
    // Column switches in the order address, channels, idle, name, ping,
    // server, time, version ("0" hides).
    void setColumnSwitches(const QString& notifylimit) { m_switches = notifylimit; }
    bool columnShown(NotifyEntry::Column column) const;
    // The quiet inquiries for one friend, and their answers. An arrival
    // asks in the automatic lane, "Refresh User" in the user's.
    void radar(const QString& nick, SendLane lane = SendLane::Automatic);
    void radarAnswer(const QString& kind, const QString& target, const QStringList& values);

    // The tool bar.
    int addEntry();
    EditResult renameEntry(int index, const QString& text);
    int removeEntry(int index); // the index to select next, or -1
    void refresh(int index);
    Buttons buttons(int selected) const;

private:
    // One ISON line of the current poll.
    struct PollLine {
        int poll = 0;
        QStringList probes; // lower-cased captions it asks about
        bool dropped = false;
        std::optional<QString> answer;
    };

    bool switchOn(int position) const;
    void sortEntries();
    void pollLineDropped(int poll, std::size_t line);
    void settlePoll();
    // Arrivals and departures among the friends asked about (none: all).
    void applyAnswer(const QString& answers, const QStringList* asked);
    // An arrival or departure, announced; initial: the first report of it.
    void setPresence(NotifyEntry& entry, bool present, bool initial);
    // MONITOR + for new friends and - for those gone, while logged in.
    void syncMonitor();
    void sendMonitor(QChar sign, const QStringList& nicks);
    void monitorLineDropped(QChar sign, const QStringList& nicks);

    ServerConnection& m_connection;
    std::vector<NotifyEntry> m_entries;
    int m_tag = 1;
    std::deque<PollLine> m_pollLines;
    int m_pollSerial = 0;
    QString m_switches = QStringLiteral("11111111");
    bool m_monitorOffered = false;
    QSet<QString> m_monitored;     // sent with MONITOR +
    QSet<QString> m_isonOnly;      // refused by 734
    QSet<QString> m_awaitingFirst; // no 730 or 731 for them yet
};

} // namespace zephlin
