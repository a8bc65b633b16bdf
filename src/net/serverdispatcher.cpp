/*
 * Routes each parsed line from the server to a handler method, chosen from tables that the
 * constructor builds once: numerics by number and named commands by their upper-cased text.
 * dispatchServerLine drops lines with no parameters, lets the connection's login check take the
 * line first and sends NOTICE text straight to the server view before it looks up a handler.
 * Handlers act only through the ServerConnection: the status line, the server view, chats and
 * their nick lists, pending inquiries, the notify list, channel-mode rules, capability negotiation
 * and the channel list. WHOIS, NAMES and ban-list replies fill an inquiry that is already pending,
 * and their end numerics fire the chat event or complete it. The summary text is the one state
 * shared across lines: 251 starts it, 252 extends it, and clearCollections empties it.
 */
#include "net/serverdispatcher.h"

#include "core/frontend.h"
#include "net/serverconnection.h"
#include "chats/pickeritem.h"
#include "core/chatevents.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/ircmessage.h"
#include "net/laterparts.h"

namespace zephlin {

// Holds a reference to the connection, so the connection must outlive the dispatcher.
ServerMessageDispatcher::ServerMessageDispatcher(ServerConnection& connection)
    : m_connection(connection) {
    buildTable();
}

void ServerMessageDispatcher::buildTable() {
    // For these numerics the text after the target goes to the server view unchanged.
    for (int n : {1, 2, 3, 4, 255, 265, 266, 372, 375, 377})
        m_numerics.insert(n, &ServerMessageDispatcher::toServerView);
    m_numerics.insert(251, &ServerMessageDispatcher::userCountSummary);
    m_numerics.insert(252, &ServerMessageDispatcher::userCountSummaryMore);
    m_numerics.insert(376, &ServerMessageDispatcher::endOfMotd);
    m_numerics.insert(422, &ServerMessageDispatcher::noMotd);
    m_numerics.insert(433, &ServerMessageDispatcher::nicknameInUse);
    // These are shown raw, and only when more than one word follows the target.
    for (int n : {443, 467, 482})
        m_numerics.insert(n, &ServerMessageDispatcher::statusErrorAsReceived);
    const std::pair<int, Handler> replies[] = {
        {5, &ServerMessageDispatcher::supported},
        {254, &ServerMessageDispatcher::channelCount},
        {301, &ServerMessageDispatcher::awayReply},
        {302, &ServerMessageDispatcher::userhostReply},
        {303, &ServerMessageDispatcher::isonReply},
        {311, &ServerMessageDispatcher::whoisUser},
        {312, &ServerMessageDispatcher::whoisServer},
        {313, &ServerMessageDispatcher::whoisOperator},
        {317, &ServerMessageDispatcher::whoisIdle},
        {318, &ServerMessageDispatcher::whoisEnd},
        {319, &ServerMessageDispatcher::whoisChannels},
        {321, &ServerMessageDispatcher::listStart},
        {322, &ServerMessageDispatcher::listEntry},
        {323, &ServerMessageDispatcher::listEnd},
        {324, &ServerMessageDispatcher::channelModes},
        {332, &ServerMessageDispatcher::initialTopic},
        {334, &ServerMessageDispatcher::listRefused},
        {352, &ServerMessageDispatcher::whoReply},
        {353, &ServerMessageDispatcher::namesReply},
        {366, &ServerMessageDispatcher::namesEnd},
        {367, &ServerMessageDispatcher::banEntry},
        {368, &ServerMessageDispatcher::banListEnd},
        {730, &ServerMessageDispatcher::monitorOnline},
        {731, &ServerMessageDispatcher::monitorOffline},
        {734, &ServerMessageDispatcher::monitorListFull},
    };
    for (const auto& [number, handler] : replies)
        m_numerics.insert(number, handler);
    // Nine numerics, 900 to 908 inclusive, all go to SASL handling in the capability negotiation.
    for (int n = 900; n <= 908; ++n)
        m_numerics.insert(n, &ServerMessageDispatcher::saslReply);
    // CAP is the only named command in the table; any other command without a numeric finds no
    // handler and is ignored.
    m_commands.insert(QStringLiteral("CAP"), &ServerMessageDispatcher::capability);

    // A "%1" in a text is filled with the word after the target; a text without it is shown as it
    // stands.
    m_errorTexts = {
        {401, QStringLiteral("ERROR: %1 doesn't exist on this IRC Network.")},
        {406, QStringLiteral("ERROR: %1 doesn't exist on this IRC Network.")},
        {402, QStringLiteral("ERROR: %1 is not a server on this IRC Network.")},
        {403, QStringLiteral("ERROR: %1 does not exist on this IRC Network.")},
        {404, QStringLiteral("ERROR:  Cannot send to %1.")},
        {405, QStringLiteral("ERROR:  The IRC Server won't allow you to join any more channels.")},
        {407, QStringLiteral("ERROR: Duplicate recipients. No message send to %1.")},
        {411, QStringLiteral("ERROR: No recipient given for this command: %1")},
        {412, QStringLiteral("ERROR: No text to send")},
        {421, QStringLiteral("ERROR: Unknown command: %1")},
        {432, QStringLiteral("ERROR: %1 cannot be used as a Nickname.")},
        {436, QStringLiteral("ERROR: Server has no MOTD.")},
        {442, QStringLiteral("ERROR: You're not on %1")},
        {471, QStringLiteral("ERROR: Can't Join %1 because it is full.")},
        {473, QStringLiteral("ERROR: %1 is Invite-Only.  You can't Join it.")},
        {474, QStringLiteral("ERROR: Can't Join %1.  You're Banned from this Channel.")},
        {475, QStringLiteral("ERROR: Wrong Channel Password.")},
    };
    // Registered last, and from the same table that statusError reads, so each number listed above
    // resolves to a format there.
    for (auto it = m_errorTexts.cbegin(); it != m_errorTexts.cend(); ++it)
        m_numerics.insert(it.key(), &ServerMessageDispatcher::statusError);
}

// Only the 251/252 summary is kept between lines, so it is the only thing cleared.
void ServerMessageDispatcher::clearCollections() { m_summaryText.clear(); }

namespace {
// The inquiry kind under which WHOIS requests are recorded and looked up.
const QString Whois = QStringLiteral("whois");

// The word after the target, when more follows it.
std::optional<QString> firstWord(const IrcMessage& line) {
    // At least three parameters are needed, the target, the word and something after it: "433 me
    // bob :in use" gives "bob", while "433 me bob" gives nothing.
    if (line.paramCount() < 3)
        return std::nullopt;
    return line.paramText(1);
}

// What follows the target as received, without a leading ":".
QString textAfterTarget(const IrcMessage& line) {
    // Only one leading colon is removed, so ":Welcome :friend" becomes "Welcome :friend".
    const QStringView text = line.paramsAsReceived(1);
    return (text.startsWith(u':') ? text.mid(1) : text).toString();
}

// What follows the target, every ":" taken out.
QString withoutColons(const IrcMessage& line) {
    // Removes colons inside the text as well: "2 :operator(s) online" becomes "2 operator(s)
    // online".
    return textAfterTarget(line).remove(u':');
}
} // namespace

void ServerMessageDispatcher::dispatchServerLine(const IrcMessage& line) {
    if (line.paramCount() == 0)
        return;
    // When the login check consumes the line, it goes no further.
    if (m_connection.loginCheck(line))
        return;
    // Server notices reach the server view whatever their target.
    if (line.isCommand(QLatin1StringView("NOTICE"))) {
        m_connection.frontEnd().appendServerMessage(textAfterTarget(line));
        return;
    }
    // A numeric of zero or more marks a numeric line; commands are upper-cased first so "cap"
    // still finds CAP. With no match the handler is null and the line is dropped.
    const Handler handler = line.numeric() >= 0
                                ? m_numerics.value(line.numeric(), nullptr)
                                : m_commands.value(line.command().toString().toUpper(), nullptr);
    if (handler)
        (this->*handler)(line);
}

void ServerMessageDispatcher::capability(const IrcMessage& line) {
    m_connection.capabilities().handleCap(line);
}

void ServerMessageDispatcher::saslReply(const IrcMessage& line) {
    m_connection.capabilities().handleSaslNumeric(line);
}

void ServerMessageDispatcher::monitorOnline(const IrcMessage& line) {
    // me :nick!user@host,nick2!user@host
    QStringList nicks;
    // The last parameter lists entries separated by commas; each is cut at "!" so "a!u@h,b!v@k"
    // yields "a" and "b".
    for (const QString& target : line.paramText(line.paramCount() - 1).split(u',', Qt::SkipEmptyParts))
        nicks << target.section(u'!', 0, 0);
    m_connection.notifyList().monitorReply(nicks, true);
    emit m_connection.notifyChanged();
}

void ServerMessageDispatcher::monitorOffline(const IrcMessage& line) {
    // Unlike 730, entries are passed on without being cut at "!".
    m_connection.notifyList().monitorReply(
        line.paramText(line.paramCount() - 1).split(u',', Qt::SkipEmptyParts), false);
    emit m_connection.notifyChanged();
}

void ServerMessageDispatcher::monitorListFull(const IrcMessage& line) {
    // me limit nicks :Monitor list is full
    if (line.paramCount() < 3)
        return;
    // The refused nicks are in the third parameter, after the target and the limit.
    m_connection.notifyList().monitorRefused(line.paramText(2).split(u',', Qt::SkipEmptyParts));
    emit m_connection.notifyChanged();
}


// Param 5 is the nick and param 6 the flags; a "G" anywhere among the flags marks the nick away.
void ServerMessageDispatcher::whoReply(const IrcMessage& line) {
    // me channel user host server nick flags :hops name; "G" is gone (away).
    if (line.paramCount() < 7)
        return;
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(line.paramText(1));
    // Members are announced as changed only when setaway reports that something changed.
    if (chat && chat->nicklist &&
        chat->nicklist->setaway(line.paramText(5), line.paramText(6).contains(u'G')))
        chats.chatChanged(chat, ChatChange::Members);
}

void ServerMessageDispatcher::toServerView(const IrcMessage& line) {
    m_connection.frontEnd().appendServerMessage(textAfterTarget(line));
}

void ServerMessageDispatcher::userCountSummary(const IrcMessage& line) {
    // 251 starts a new summary and shows its own text.
    m_summaryText = withoutColons(line);
    m_connection.frontEnd().appendServerMessage(m_summaryText);
}

void ServerMessageDispatcher::userCountSummaryMore(const IrcMessage& line) {
    const QString text = withoutColons(line);
    // With 251 giving "There are 10 users" and 252 giving "2 operator(s) online", the status reads
    // "There are 10 users, 2 operator(s) online", while the server view gets only the 252 text.
    m_summaryText += QStringLiteral(", ") + text;
    m_connection.setStatus(m_summaryText);
    m_connection.frontEnd().appendServerMessage(text);
}

void ServerMessageDispatcher::endOfMotd(const IrcMessage& line) {
    // The end of the MOTD completes login, passing the target parameter, which is the nick the
    // server addressed.
    m_connection.completeLogin(line.paramText(0));
}

void ServerMessageDispatcher::noMotd(const IrcMessage& line) {
    // A missing MOTD still completes login, after the status shows the error.
    m_connection.setStatus(QStringLiteral("ERROR: Server has no MOTD."));
    m_connection.completeLogin(line.paramText(0));
}

void ServerMessageDispatcher::nicknameInUse(const IrcMessage& line) {
    // Nothing happens unless the refused nick and further text follow the target.
    if (const auto refused = firstWord(line))
        m_connection.nicknameRefused(*refused);
}

void ServerMessageDispatcher::statusError(const IrcMessage& line) {
    // Only numbers from m_errorTexts reach this handler, so a format is always found.
    const QString format = m_errorTexts.value(line.numeric());
    if (!format.contains(QLatin1String("%1"))) {
        m_connection.setStatus(format);
        return;
    }
    // A format with "%1" is shown only when firstWord finds a word to fill it.
    if (const auto word = firstWord(line))
        m_connection.setStatus(format.arg(*word));
}

void ServerMessageDispatcher::statusErrorAsReceived(const IrcMessage& line) {
    // Example: "443 me bob #a :is already on channel" shows "ERROR: bob #a :is already on
    // channel", colons kept.
    const QStringView rest = line.paramsAsReceived(1);
    if (rest.contains(u' '))
        m_connection.setStatus(QStringLiteral("ERROR: ") + rest.toString());
}


// --- replies --------------------------------------------------------------

void ServerMessageDispatcher::supported(const IrcMessage& line) {
    // Each ISUPPORT token after the target is checked; the offsets 7 and 10 are the lengths of
    // "PREFIX=" and of "CHANMODES=" or "STATUSMSG=". MONITOR counts as offered with or without a
    // value.
    for (int i = 1; i < line.paramCount(); ++i) {
        const QStringView token = line.param(i);
        if (token.startsWith(QLatin1String("PREFIX=")))
            m_connection.modeRules().setPrefix(token.mid(7).toString());
        else if (token.startsWith(QLatin1String("CHANMODES=")))
            m_connection.modeRules().setChanModes(token.mid(10).toString());
        else if (token.startsWith(QLatin1String("STATUSMSG=")))
            m_connection.modeRules().setStatusMsg(token.mid(10).toString());
        else if (token == QLatin1String("MONITOR") || token.startsWith(QLatin1String("MONITOR=")))
            m_connection.notifyList().setMonitorOffered(true);
    }
}

void ServerMessageDispatcher::channelCount(const IrcMessage& line) {
    const QString text = withoutColons(line);
    bool ok = false;
    // The count is read from param 1 only when text follows it; if it is missing or does not
    // parse, 60000 channels are expected.
    const int count = line.paramCount() < 3 ? 0 : line.param(1).toInt(&ok);
    m_connection.channelList().setExpectedChannelCount(ok ? count : 60000);
    m_connection.setStatus(text);
    m_connection.frontEnd().appendServerMessage(text);
}

void ServerMessageDispatcher::awayReply(const IrcMessage& line) {
    const auto nick = firstWord(line);
    if (!nick)
        return;
    // "301 me bob :gone fishing" sets the status to roughly "bob is AWAY (gone fishing)".
    m_connection.setStatus(*nick + QStringLiteral(" is AWAY (") + line.paramsJoined(2) + u')');
}

void ServerMessageDispatcher::userhostReply(const IrcMessage& line) {
    // Only the first entry is read. An "=" at position 0 or none, or no "@", rejects the reply.
    const QString text = line.paramsJoined(1).trimmed();
    const qsizetype equals = text.indexOf(u'=');
    const qsizetype at = text.indexOf(u'@');
    if (equals <= 0 || at < 0)
        return;
    QString nick = text.left(equals);
    if (nick.endsWith(u'*'))
        nick.chop(1); // an operator's mark
    const QString host = text.mid(at + 1).section(u' ', 0, 0).trimmed();
    // Fills the host field of a pending "dnsuserhost" inquiry for that nick.
    m_connection.inquiries().answer(QStringLiteral("dnsuserhost"), nick, &Tinquiryitem::host, host);
}

void ServerMessageDispatcher::isonReply(const IrcMessage& line) {
    // The whole online list goes to the notify list as one joined text.
    m_connection.notifyList().update(line.paramsJoined(1));
    emit m_connection.notifyChanged();
}

void ServerMessageDispatcher::whoisUser(const IrcMessage& line) {
    // me nick user host * :full name
    if (line.paramCount() < 4)
        return;
    // Filled only while a WHOIS inquiry for this nick is pending; the address is user@host and the
    // full name runs from param 5 on.
    if (Tinquiryitem* item = m_connection.inquiries().pending(Whois, line.paramText(1))) {
        item->address = line.paramText(2) + u'@' + line.param(3).toString();
        item->fullname = line.paramCount() > 5 ? line.paramsJoined(5) : QString();
    }
}

void ServerMessageDispatcher::whoisServer(const IrcMessage& line) {
    const auto nick = firstWord(line);
    // The server field keeps everything after the nick, server name and its description together,
    // trimmed.
    if (Tinquiryitem* item = nick ? m_connection.inquiries().pending(Whois, *nick) : nullptr)
        item->server = line.paramsAsReceived(2).toString().trimmed();
}

void ServerMessageDispatcher::whoisOperator(const IrcMessage& line) {
    const auto nick = firstWord(line);
    if (Tinquiryitem* item = nick ? m_connection.inquiries().pending(Whois, *nick) : nullptr)
        item->ircop = QStringLiteral("yes");
}

void ServerMessageDispatcher::whoisIdle(const IrcMessage& line) {
    if (line.paramCount() < 4)
        return;
    if (Tinquiryitem* item = m_connection.inquiries().pending(Whois, line.paramText(1))) {
        // Idle seconds and sign-on time are kept as the server sent them, as text.
        item->idle = line.paramText(2) + QStringLiteral(" secs.");
        item->signon = line.paramText(3);
    }
}

void ServerMessageDispatcher::whoisChannels(const IrcMessage& line) {
    const auto nick = firstWord(line);
    if (Tinquiryitem* item = nick ? m_connection.inquiries().pending(Whois, *nick) : nullptr)
        item->channels = line.paramsJoined(2);
}

void ServerMessageDispatcher::whoisEnd(const IrcMessage& line) {
    const auto nick = firstWord(line);
    InquiryList& inquiries = m_connection.inquiries();
    const int index = nick ? inquiries.findInquiry(Whois, *nick) : -1;
    if (index < 0)
        return;
    // Copied before the event fires, since the event's handlers may change the list under
    // at(index).
    const Tinquiryitem item = inquiries.at(index);
    m_connection.chatEvents().fireChatEvent(
        nullptr, QStringLiteral("Response to my WHOIS"),
        {*nick, item.address, item.fullname, item.server, item.ircop, item.idle, item.signon,
         item.channels});
    // Whatever the event sent may have dropped other inquiries meanwhile.
    inquiries.completeInquiry(inquiries.findInquiry(Whois, *nick));
}

void ServerMessageDispatcher::listStart(const IrcMessage&) {
    m_connection.channelList().startChannelList();
}

void ServerMessageDispatcher::listEntry(const IrcMessage& line) {
    // The channel list reads "channel users :topic" whatever colons came.
    if (line.paramCount() < 4) {
        // A short entry is passed raw from param 1.
        m_connection.channelList().addChannelEntry(line.paramsAsReceived(1).toString());
        return;
    }
    // "322 me #a 12 :some topic" becomes "#a 12 :some topic".
    m_connection.channelList().addChannelEntry(line.paramText(1) + u' ' + line.param(2).toString() +
                                               QStringLiteral(" :") + line.paramsJoined(3));
}

void ServerMessageDispatcher::listEnd(const IrcMessage&) {
    m_connection.channelList().endChannelList();
}

void ServerMessageDispatcher::channelModes(const IrcMessage& line) {
    // me #channel modes [parameters]
    if (line.paramCount() < 3)
        return;
    // The mode reply is rewritten as a MODE line from ModeQuerySender, so "324 me #a +nt" goes
    // through the user dispatcher's own MODE handling as a MODE for "#a +nt".
    const IrcMessage query = IrcMessage::parse(
        u':' + UserMessageDispatcher::ModeQuerySender + QStringLiteral("!mode@bypass MODE ") +
        line.paramsJoined(1));
    m_connection.userDispatcher().dispatchUserLine(query);
}

void ServerMessageDispatcher::initialTopic(const IrcMessage& line) {
    const auto channel = firstWord(line);
    if (!channel)
        return;
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(*channel);
    // A topic is stored only for a channel that already has a chat.
    if (!chat)
        return;
    chat->topic = line.paramsJoined(2);
    chats.chatChanged(chat, ChatChange::Topic);
    m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Initial TOPIC"),
                                            {chat->channel, chat->topic});
}

void ServerMessageDispatcher::listRefused(const IrcMessage&) {
    // The list buttons are enabled again so the user can retry.
    m_connection.channelList().enableChannelListButtons();
    m_connection.setStatus(
        QStringLiteral("Unable to get Channel List.  Enable 'Special Processing' then try again."));
}

void ServerMessageDispatcher::namesReply(const IrcMessage& line) {
    // me [type] #channel :names
    const int count = line.paramCount();
    if (count < 3)
        return;
    // The type token is optional, so channel and names are read from the end: "353 me = #a :@op +v
    // bob" and "353 me #a :@op +v bob" both give "#a" with three names.
    const QString channel = line.paramText(count - 2);
    const QStringList names = line.param(count - 1).toString().split(u' ', Qt::SkipEmptyParts);
    if (channel.isEmpty())
        return;
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(channel);
    // With no open channel or no nick list, the names go to a pending "names" inquiry; the
    // trailing space lets a later 353 append cleanly.
    if (!chat || !chat->nicklist) {
        if (Tinquiryitem* item = m_connection.inquiries().pending(QStringLiteral("names"), channel))
            item->names += names.join(u' ') + u' ';
        return;
    }
    // fillmembers reports the user's own class when the default nick is among the names; operator
    // maps to "op", voiced to "voice" and anything else to "slime".
    const std::optional<MemberClass> own = chat->nicklist->fillmembers(
        names, m_connection.defaultNick(), m_connection.modeRules().memberPrefixes());
    if (own)
        chat->mystatus = *own == MemberClass::Operator ? QStringLiteral("op")
                         : *own == MemberClass::Voiced ? QStringLiteral("voice")
                                                       : QStringLiteral("slime");
    chats.chatChanged(chat, ChatChange::Members);
}

void ServerMessageDispatcher::namesEnd(const IrcMessage& line) {
    const QString channel = line.paramText(1);
    // A name with "#" or "&" anywhere in it may complete a names inquiry; any other is ignored.
    if (!channel.contains(u'#') && !channel.contains(u'&'))
        return;
    InquiryList& inquiries = m_connection.inquiries();
    const int index = inquiries.findInquiry(QStringLiteral("names"), channel);
    if (index >= 0)
        inquiries.completeInquiry(index);
}

void ServerMessageDispatcher::banEntry(const IrcMessage& line) {
    if (line.paramCount() < 3)
        return;
    // Each mask is followed by a 0x01 character, which keeps masks apart in one string.
    if (Tinquiryitem* item =
            m_connection.inquiries().pending(QStringLiteral("banlist"), line.paramText(1)))
        item->bans += line.paramText(2) + QChar(0x01);
}

void ServerMessageDispatcher::banListEnd(const IrcMessage& line) {
    const auto channel = firstWord(line);
    if (!channel)
        return;
    // The event fires before the inquiry completes, so its handlers can still read the collected
    // bans.
    m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Received Banlist"), {*channel});
    InquiryList& inquiries = m_connection.inquiries();
    const int index = inquiries.findInquiry(QStringLiteral("banlist"), *channel);
    if (index >= 0)
        inquiries.completeInquiry(index);
}

} // namespace zephlin
