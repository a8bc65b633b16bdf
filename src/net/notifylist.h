#pragma once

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
    void poll();
    // notifyUpdate: the server's ISON answer.
    void update(const QString& text);
    // resetNotifyList: disconnect.
    void reset();
    // Column switches in the order address, channels, idle, name, ping,
    // server, time, version ("0" hides).
    void setColumnSwitches(const QString& notifylimit) { m_switches = notifylimit; }
    bool columnShown(NotifyEntry::Column column) const;
    // The quiet inquiries for one friend, and their answers.
    void radar(const QString& nick);
    void radarAnswer(const QString& kind, const QString& target, const QStringList& values);

    // The tool bar.
    int addEntry();
    EditResult renameEntry(int index, const QString& text);
    int removeEntry(int index); // the index to select next, or -1
    void refresh(int index);
    Buttons buttons(int selected) const;

private:
    bool switchOn(int position) const;
    void sortEntries();

    ServerConnection& m_connection;
    std::vector<NotifyEntry> m_entries;
    int m_tag = 1;
    QString m_switches = QStringLiteral("11111111");
};

} // namespace zephlin
