/*
 * Keeps the user's pending queries and acts on each answer. A request puts an item at the front of
 * the list and sends its line. A reply then fills the newest item of the same kind and target, and
 * completeInquiry removes that item and acts on its display keyword: ignoring, banning, showing a
 * ban list, writing to the originating chat or feeding the notify radar. A userhost answer without
 * a numeric host starts a name look-up, and that look-up becomes a dns item of its own.
 */
#include "net/inquiries.h"

#include "chats/pickeritem.h"
#include "core/chatevents.h"
#include "core/frontend.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/hostresolver.h"
#include "net/laterparts.h"
#include "net/serverconnection.h"

#include <QPointer>
#include <algorithm>

namespace zephlin {

namespace {
const QChar Mark(0x01);

// Maps each ignore keyword to its length in minutes; 0 is a permanent ignore.
const struct {
    const char* display;
    int minutes;
} IgnoreTimes[] = {{"ignore5", 5}, {"ignore10", 10}, {"ignore30", 30}, {"ignore60", 60}, {"ignorep", 0}};
} // namespace

InquiryList::InquiryList(ServerConnection& connection) : m_connection(connection) {}

void InquiryList::addInquiry(const QString& kind, const QString& display, const QString& target,
                             const QString& extra, const Tpickeritem* chat) {
    Tinquiryitem item;
    item.kind = kind;
    item.display = display;
    item.target = target;
    item.extra = extra;
    // Timestamped with lagisontimer().now(), the same clock that expireInquiries reads.
    item.created = m_connection.lagisontimer().now();
    item.serial = ++m_serial;
    // The chat is remembered by type and name, not by pointer; a header row leaves those fields as
    // they are.
    if (chat && !chat->isHeader()) {
        item.chattype = chat->chattype;
        item.chatName = chat->chattype == 0 ? chat->channel : chat->nick;
    }
    // Pushed to the front, so a search by kind and target finds the newest matching item first.
    m_items.push_front(item);
}

// Targets compare by ASCII case only; the result is -1 when nothing of that kind and target is
// pending.
int InquiryList::findInquiry(const QString& kind, const QString& target) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].kind == kind && asciiEqualsIgnoreCase(m_items[i].target, target))
            return int(i);
    return -1;
}

Tinquiryitem* InquiryList::pending(const QString& kind, const QString& target) {
    const int index = findInquiry(kind, target);
    return index < 0 ? nullptr : &m_items[std::size_t(index)];
}

bool InquiryList::answer(const QString& kind, const QString& target, QString Tinquiryitem::*field,
                         const QString& value) {
    const int index = findInquiry(kind, target);
    if (index < 0)
        return false;
    // Stores the answer through the member pointer, such as &Tinquiryitem::version, before the
    // item is acted on.
    m_items[std::size_t(index)].*field = value;
    completeInquiry(index);
    return true;
}

void InquiryList::completeInquiry(int index) {
    // An index of -1 does nothing, and the dns callback relies on this after its event.
    if (index < 0 || std::size_t(index) >= m_items.size())
        return;
    // Taken out first: acting on it may start further inquiries.
    const Tinquiryitem item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    act(item);
}

void InquiryList::expireInquiries() {
    const qint64 now = m_connection.lagisontimer().now();
    for (auto it = m_items.begin(); it != m_items.end();) {
        // Integer division means an item goes only once it is at least LifetimeSeconds plus one
        // whole second old.
        if ((now - it->created) / 1000 > LifetimeSeconds) {
            // An expired dns item also drops the pending name, so its look-up result later matches
            // nothing.
            if (it->kind == QLatin1String("dns"))
                m_pendingDnsName.clear();
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
}

void InquiryList::clearInquiries() {
    m_items.clear();
    m_pendingDnsName.clear();
    // Bumping the serial makes any look-up still in flight return without effect.
    ++m_dnsSerial;
}

Tpickeritem* InquiryList::chatOf(const Tinquiryitem& item) const {
    // Null when no chat was recorded or it has since closed; only an open chat of the same type
    // and name matches.
    if (item.chattype < 0)
        return nullptr;
    for (Tpickeritem* chat : m_connection.chats().openChats()) {
        const QString& name = chat->chattype == 0 ? chat->channel : chat->nick;
        if (chat->chattype == item.chattype && asciiEqualsIgnoreCase(name, item.chatName))
            return chat;
    }
    return nullptr;
}

void InquiryList::act(const Tinquiryitem& item) {
    for (const auto& ignore : IgnoreTimes) {
        if (item.display != QLatin1String(ignore.display))
            continue;
        // For example, "ignore10" ignores the target and address for 10 minutes and reports it in
        // the status line.
        m_connection.protection().addIgnore(item.target, item.address, ignore.minutes);
        const QString who = QStringLiteral("Now Ignoring ") + item.target + QStringLiteral(" (") +
                            item.address + QStringLiteral(")");
        m_connection.setStatus(ignore.minutes == 0 ? who + QStringLiteral(" Permanently.")
                                                   : who + QStringLiteral(" for %1 minutes.")
                                                               .arg(ignore.minutes));
        return;
    }
    if (item.display == QLatin1String("kickban") || item.display == QLatin1String("ban")) {
        // The ban mask keeps only the host part, so address "u@h" bans "*!*@h"; without '@'
        // nothing is sent.
        const qsizetype at = item.address.indexOf(u'@');
        if (at < 0)
            return;
        // extra holds the channel, which request sets only when the chat's chattype is 0; the MODE
        // goes before the KICK.
        m_connection.sendLine(QStringLiteral("MODE ") + item.extra + QStringLiteral(" +b *!*") +
                              item.address.mid(at));
        if (item.display == QLatin1String("kickban"))
            m_connection.sendLine(QStringLiteral("KICK ") + item.extra + QStringLiteral(" :") +
                                  item.target);
        return;
    }
    if (item.display == QLatin1String("getbanlist")) {
        // The collected masks are separated by mark characters; empty pieces are dropped.
        const QStringList masks = item.bans.split(Mark, Qt::SkipEmptyParts);
        // The window opens after the dispatch returns, so lines that came with
        // the end of the list (a PING) are answered first; its answer comes
        // later still, when the connection may be gone.
        QPointer<ServerConnection> connection(&m_connection);
        QMetaObject::invokeMethod(
            &m_connection,
            [connection, masks, caption = QStringLiteral("Ban List for ") + item.target,
             channel = item.extra] {
                // The QPointer becomes null once the connection is destroyed, so neither the
                // window nor the removals touch a deleted object.
                if (!connection)
                    return;
                connection->frontEnd().showBanList(
                    caption, channel, masks, [connection, channel](const QStringList& removed) {
                        // Each mask the user removes becomes its own MODE -b line.
                        for (const QString& mask : removed)
                            if (connection)
                                connection->sendLine(QStringLiteral("MODE ") + channel +
                                                     QStringLiteral(" -b ") + mask);
                    });
            },
            Qt::QueuedConnection);
        return;
    }
    if (item.display == QLatin1String("display"))
        displayAnswer(item);
    else if (item.display == QLatin1String("radar"))
        radarAnswer(item);
}

void InquiryList::radarAnswer(const Tinquiryitem& item) {
    NotifyList& notify = m_connection.notifyList();
    if (item.kind == QLatin1String("whois"))
        notify.radarAnswer(item.kind, item.target,
                           {item.fullname, item.address, item.server, item.idle, item.channels});
    else if (item.kind == QLatin1String("version"))
        notify.radarAnswer(item.kind, item.target, {item.version});
    else if (item.kind == QLatin1String("time"))
        notify.radarAnswer(item.kind, item.target, {item.time});
    else if (item.kind == QLatin1String("ping"))
        notify.radarAnswer(item.kind, item.target, {item.ping});
    // Listeners are told of a change for every radar answer, whatever its kind.
    emit m_connection.notifyChanged();
}

void InquiryList::displayAnswer(const Tinquiryitem& item) {
    Tpickeritem* chat = chatOf(item);
    ChatAccess& chats = m_connection.chats();
    // Lines are dropped when the originating chat is gone.
    const auto write = [&](const QString& text) {
        if (chat)
            chats.writeChatLine(chat, text, 0);
    };
    const QString& t = item.target;
    if (item.kind == QLatin1String("dnsuserhost")) {
        // A host ending in a digit is taken as already numeric and shown; any other host is looked
        // up first.
        if (!item.host.isEmpty() && item.host.back().isDigit())
            write(QStringLiteral("- ") + t + QStringLiteral(" is at ") + item.host);
        else
            startDnsLookup(item, chat);
    } else if (item.kind == QLatin1String("dns")) {
        if (item.lookupFailed)
            write(QStringLiteral("- The address of ") + t + QStringLiteral(" (") + item.host +
                  QStringLiteral(") could not be found."));
        else
            write(QStringLiteral("- ") + t + QStringLiteral(" is at ") + item.host);
    } else if (item.kind == QLatin1String("version")) {
        write(QStringLiteral("*** ") + t + QStringLiteral(" is using ") + item.version);
    } else if (item.kind == QLatin1String("names")) {
        write(QStringLiteral("--- Names list for ") + t + QStringLiteral("..."));
        write(QStringLiteral("- ") + item.names.trimmed());
        write(QStringLiteral("--- End of Names List."));
    } else if (item.kind == QLatin1String("ping")) {
        write(QStringLiteral("*** ") + t + QStringLiteral(" Ping is ") + item.ping);
    } else if (item.kind == QLatin1String("time")) {
        write(QStringLiteral("*** ") + t + QStringLiteral(" Time is ") + item.time);
    } else if (item.kind == QLatin1String("whois")) {
        write(QStringLiteral("********  Who Is Response For ") + t + QStringLiteral("  ********"));
        write(QStringLiteral("*** ") + t + QStringLiteral(" is ") + item.address);
        write(QStringLiteral("*** ") + t + QStringLiteral("'s Name is ") + item.fullname + u'.');
        write(QStringLiteral("*** ") + t + QStringLiteral(" is connected to ") + item.server + u'.');
        if (item.ircop == QLatin1String("yes"))
            write(QStringLiteral("*** ") + t + QStringLiteral(" is an IRC-COP."));
        if (!item.idle.isEmpty())
            write(QStringLiteral("*** ") + t + QStringLiteral(" has been idle for ") + item.idle);
        if (!item.channels.isEmpty())
            write(QStringLiteral("*** ") + t + QStringLiteral(" is on: ") + item.channels);
        write(QString(31, u'*'));
    }
}

void InquiryList::startDnsLookup(const Tinquiryitem& item, Tpickeritem* chat) {
    addInquiry(QStringLiteral("dns"), QStringLiteral("display"), item.target, QString(), chat);
    m_items.front().host = item.host; // the name, until its address comes
    // Only one name is pending at a time; a new look-up replaces it.
    m_pendingDnsName = item.target;
    // Each look-up takes a new serial, so an older look-up that is still running sees a different
    // serial and is ignored.
    const int serial = ++m_dnsSerial;
    m_connection.resolver().lookup(item.host, &m_connection,
                                   [this, serial](const HostLookupResult& result) {
                                       if (serial != m_dnsSerial)
                                           return;
                                       // The pending name is taken and cleared at once; it selects
                                       // the newest dns item for that name.
                                       const QString name = m_pendingDnsName;
                                       m_pendingDnsName.clear();
                                       const int index = findInquiry(QStringLiteral("dns"), name);
                                       if (index < 0)
                                           return;
                                       Tinquiryitem& dns = m_items[std::size_t(index)];
                                       // A failed or empty result completes the item with
                                       // lookupFailed set, so it shows the could-not-be-found
                                       // line.
                                       if (result.errorCode != 0 || result.address.isEmpty()) {
                                           dns.lookupFailed = true;
                                           completeInquiry(index);
                                           return;
                                       }
                                       // On success the name in host is replaced by the address
                                       // before the event fires and the answer is displayed.
                                       dns.host = result.address;
                                       m_connection.chatEvents().fireChatEvent(
                                           nullptr, QStringLiteral("Response to my dns"),
                                           {name, result.address});
                                       // The event may have sent lines that
                                       // dropped other inquiries.
                                       completeInquiry(findInquiry(QStringLiteral("dns"), name));
                                   });
}

void InquiryList::request(const QString& kind, const QString& display, const QString& target,
                          const Tpickeritem* chat, const QString& line, SendLane lane) {
    // extra carries the channel name only when the chat's chattype is 0; ban and kickban read it.
    const QString extra = chat && chat->chattype == 0 ? chat->channel : QString();
    addInquiry(kind, display, target, extra, chat);
    // The item is found later by serial, since its index shifts as other items are added or
    // removed.
    const quint64 serial = m_items.front().serial;
    // The callback given to sendLine removes exactly this item if it runs.
    m_connection.sendLine(line, lane, [this, serial] { forget(serial); });
}

void InquiryList::forget(quint64 serial) {
    const auto it =
        std::find_if(m_items.begin(), m_items.end(),
                     [serial](const Tinquiryitem& item) { return item.serial == serial; });
    if (it != m_items.end())
        m_items.erase(it);
}

void InquiryList::banlist(const QString& channel, const Tpickeritem* chat) {
    // Both target and extra are the channel, and the line asks the server for its b mode list.
    addInquiry(QStringLiteral("banlist"), QStringLiteral("getbanlist"), channel, channel, chat);
    const quint64 serial = m_items.front().serial;
    m_connection.sendLine(QStringLiteral("MODE ") + channel + QStringLiteral(" b"), SendLane::User,
                          [this, serial] { forget(serial); });
}

void InquiryList::whois(const QString& target, const QString& display, const Tpickeritem* chat,
                        SendLane lane) {
    request(QStringLiteral("whois"), display, target, chat, QStringLiteral("WHOIS ") + target,
            lane);
}

namespace {
QString ctcpRequestLine(const QString& target, const QString& body) {
    // Wraps the CTCP keyword in mark characters inside a PRIVMSG to the target.
    return QStringLiteral("PRIVMSG ") + target + QStringLiteral(" :") + Mark + body + Mark;
}
} // namespace

void InquiryList::version(const QString& target, const QString& display, const Tpickeritem* chat,
                          SendLane lane) {
    request(QStringLiteral("version"), display, target, chat,
            ctcpRequestLine(target, QStringLiteral("VERSION")), lane);
}

void InquiryList::time(const QString& target, const QString& display, const Tpickeritem* chat,
                       SendLane lane) {
    request(QStringLiteral("time"), display, target, chat,
            ctcpRequestLine(target, QStringLiteral("TIME")), lane);
}

void InquiryList::ping(const QString& target, const QString& display, const Tpickeritem* chat,
                       SendLane lane) {
    // The stamp is in local epoch seconds; handleCtcpReply subtracts it from the same clock to get
    // the lag.
    const QString stamp = QString::number(m_connection.localEpochSeconds());
    request(QStringLiteral("ping"), display, target, chat,
            ctcpRequestLine(target, QStringLiteral("PING ") + stamp), lane);
}

void InquiryList::names(const QString& target, const QString& display, const Tpickeritem* chat,
                        SendLane lane) {
    request(QStringLiteral("names"), display, target, chat, QStringLiteral("NAMES ") + target,
            lane);
}

void InquiryList::userhost(const QString& target, const QString& display, const Tpickeritem* chat,
                           SendLane lane) {
    // A userhost query is filed as kind dnsuserhost, so its answer can lead on to a name look-up.
    request(QStringLiteral("dnsuserhost"), display, target, chat,
            QStringLiteral("USERHOST ") + target, lane);
}

} // namespace zephlin
