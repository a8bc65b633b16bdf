#pragma once

#include "net/outputstage.h"

#include <QString>
#include <deque>

namespace zephlin {

class ServerConnection;
class Tpickeritem;

// A question asked about someone, remembered until its answer comes.
struct Tinquiryitem {
    QString kind;    // whois, version, time, ping, names, dnsuserhost, dns, banlist
    QString display; // display, radar, ignore5/10/30/60, ignorep, kickban, ban, getbanlist
    // The chat it was asked from, found again by kind and name when the
    // answer comes, so a chat closed meanwhile is never touched.
    int chattype = -1;
    QString chatName;
    QString target;
    QString extra;
    qint64 created = 0; // milliseconds
    quint64 serial = 0; // tells apart two inquiries of the same kind and target
    QString ping, version, time, address, fullname, server, ircop, idle, signon, channels;
    QString host, names, bans;
    bool lookupFailed = false; // a "dns" inquiry whose host name had no address
};

// The pending inquiries, newest first.
class InquiryList {
public:
    static constexpr qint64 LifetimeSeconds = 600;

    explicit InquiryList(ServerConnection& connection);

    void addInquiry(const QString& kind, const QString& display, const QString& target,
                    const QString& extra, const Tpickeritem* chat);
    int findInquiry(const QString& kind, const QString& target) const;
    Tinquiryitem* pending(const QString& kind, const QString& target);
    void completeInquiry(int index);
    void expireInquiries();
    void clearInquiries();
    qsizetype count() const { return qsizetype(m_items.size()); }
    // A host-name look-up is under way.
    bool lookupRunning() const { return !m_pendingDnsName.isEmpty(); }
    const Tinquiryitem& at(int index) const { return m_items[std::size_t(index)]; }

    // Fills one field of the newest matching inquiry and completes it;
    // false when none was waiting.
    bool answer(const QString& kind, const QString& target, QString Tinquiryitem::*field,
                const QString& value);

    // The requests; each remembers the inquiry and sends its line in the
    // lane given. A line the send queue drops takes its inquiry with it.
    // getbanlist: the channel's ban masks, shown in the ban window at their end.
    void banlist(const QString& channel, const Tpickeritem* chat);
    void whois(const QString& target, const QString& display, const Tpickeritem* chat,
               SendLane lane = SendLane::User);
    void version(const QString& target, const QString& display, const Tpickeritem* chat,
                 SendLane lane = SendLane::User);
    void time(const QString& target, const QString& display, const Tpickeritem* chat,
              SendLane lane = SendLane::User);
    void ping(const QString& target, const QString& display, const Tpickeritem* chat,
              SendLane lane = SendLane::User);
    void names(const QString& target, const QString& display, const Tpickeritem* chat,
               SendLane lane = SendLane::User);
    void userhost(const QString& target, const QString& display, const Tpickeritem* chat,
                  SendLane lane = SendLane::User);

private:
    void request(const QString& kind, const QString& display, const QString& target,
                 const Tpickeritem* chat, const QString& line, SendLane lane);
    void forget(quint64 serial);
    Tpickeritem* chatOf(const Tinquiryitem& item) const;
    void displayAnswer(const Tinquiryitem& item);
    void radarAnswer(const Tinquiryitem& item);
    void act(const Tinquiryitem& item);
    void startDnsLookup(const Tinquiryitem& item, Tpickeritem* chat);

    ServerConnection& m_connection;
    std::deque<Tinquiryitem> m_items;
    QString m_pendingDnsName;
    int m_dnsSerial = 0;
    quint64 m_serial = 0;
};

} // namespace zephlin
