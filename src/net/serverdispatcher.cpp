#include "net/serverdispatcher.h"

#include "core/frontend.h"
#include "net/serverconnection.h"
#include "chats/pickeritem.h"
#include "core/chatevents.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/laterparts.h"

namespace zephlin {

ServerMessageDispatcher::ServerMessageDispatcher(ServerConnection& connection)
    : m_connection(connection) {
    buildTable();
}

void ServerMessageDispatcher::buildTable() {
    for (int n : {1, 2, 3, 4, 255, 265, 266, 372, 375, 377})
        m_numerics.insert(n, &ServerMessageDispatcher::toServerView);
    m_numerics.insert(251, &ServerMessageDispatcher::userCountSummary);
    m_numerics.insert(252, &ServerMessageDispatcher::userCountSummaryMore);
    m_numerics.insert(376, &ServerMessageDispatcher::endOfMotd);
    m_numerics.insert(422, &ServerMessageDispatcher::noMotd);
    m_numerics.insert(433, &ServerMessageDispatcher::nicknameInUse);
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
        {353, &ServerMessageDispatcher::namesReply},
        {366, &ServerMessageDispatcher::namesEnd},
        {367, &ServerMessageDispatcher::banEntry},
        {368, &ServerMessageDispatcher::banListEnd},
    };
    for (const auto& [number, handler] : replies)
        m_numerics.insert(number, handler);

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
    for (auto it = m_errorTexts.cbegin(); it != m_errorTexts.cend(); ++it)
        m_numerics.insert(it.key(), &ServerMessageDispatcher::statusError);
}

void ServerMessageDispatcher::clearCollections() { m_summaryText.clear(); }

void ServerMessageDispatcher::dispatchServerLine(const QString& rawLine) {
    const std::optional<ServerLine> line = parseServerLine(rawLine);
    if (!line)
        return;
    if (m_connection.serverPrefix().isEmpty())
        m_connection.learnServerPrefix(line->prefix);
    if (!line->hasTarget)
        return;
    if (m_connection.loginCheck(*line))
        return;
    if (line->command == QLatin1String("NOTICE")) {
        m_connection.frontEnd().appendServerMessage(line->text);
        return;
    }
    if (const Handler handler = m_numerics.value(line->number, nullptr))
        (this->*handler)(*line);
}

void ServerMessageDispatcher::toServerView(const ServerLine& line) {
    m_connection.frontEnd().appendServerMessage(line.text);
}

void ServerMessageDispatcher::userCountSummary(const ServerLine& line) {
    m_summaryText = QString(line.text).remove(u':');
    m_connection.frontEnd().appendServerMessage(m_summaryText);
}

void ServerMessageDispatcher::userCountSummaryMore(const ServerLine& line) {
    const QString text = QString(line.text).remove(u':');
    m_summaryText += QStringLiteral(", ") + text;
    m_connection.setStatus(m_summaryText);
    m_connection.frontEnd().appendServerMessage(text);
}

void ServerMessageDispatcher::endOfMotd(const ServerLine& line) {
    m_connection.completeLogin(line.target);
}

void ServerMessageDispatcher::noMotd(const ServerLine& line) {
    m_connection.setStatus(QStringLiteral("ERROR: Server has no MOTD."));
    m_connection.completeLogin(line.target);
}

void ServerMessageDispatcher::nicknameInUse(const ServerLine& line) {
    if (const auto refused = line.firstWord())
        m_connection.nicknameRefused(*refused);
}

void ServerMessageDispatcher::statusError(const ServerLine& line) {
    const QString format = m_errorTexts.value(line.number);
    if (!format.contains(QLatin1String("%1"))) {
        m_connection.setStatus(format);
        return;
    }
    if (const auto word = line.firstWord())
        m_connection.setStatus(format.arg(*word));
}

void ServerMessageDispatcher::statusErrorAsReceived(const ServerLine& line) {
    if (line.rest.contains(u' '))
        m_connection.setStatus(QStringLiteral("ERROR: ") + line.rest);
}


// --- replies --------------------------------------------------------------

namespace {
const QString Whois = QStringLiteral("whois");

QString afterFirstWord(const QString& text) {
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? QString() : text.mid(blank + 1);
}

QString afterColon(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.mid(colon + 1);
}
} // namespace

void ServerMessageDispatcher::supported(const ServerLine& line) {
    // Tokens up to the trailing ":are supported by this server".
    for (const QString& token : line.rest.section(QStringLiteral(" :"), 0, 0).split(u' ')) {
        if (token.startsWith(QLatin1String("PREFIX=")))
            m_connection.modeRules().setPrefix(token.mid(7));
        else if (token.startsWith(QLatin1String("CHANMODES=")))
            m_connection.modeRules().setChanModes(token.mid(10));
    }
}

void ServerMessageDispatcher::channelCount(const ServerLine& line) {
    const QString text = QString(line.text).remove(u':');
    const qsizetype blank = text.indexOf(u' ');
    bool ok = false;
    const int count = blank < 0 ? 60000 : text.left(blank).toInt(&ok);
    m_connection.channelList().setExpectedChannelCount(blank < 0 || !ok ? 60000 : count);
    m_connection.setStatus(text);
    m_connection.frontEnd().appendServerMessage(text);
}

void ServerMessageDispatcher::awayReply(const ServerLine& line) {
    const auto nick = line.firstWord();
    if (!nick)
        return;
    const QString away = line.text.mid(nick->size() + 2);
    m_connection.setStatus(*nick + QStringLiteral(" is AWAY (") + away + u')');
}

void ServerMessageDispatcher::userhostReply(const ServerLine& line) {
    const QString text = line.text.trimmed();
    const qsizetype equals = text.indexOf(u'=');
    const qsizetype at = text.indexOf(u'@');
    if (equals <= 0 || at < 0)
        return;
    QString nick = text.left(equals);
    if (nick.endsWith(u'*'))
        nick.chop(1); // an operator's mark
    const QString host = text.mid(at + 1).section(u' ', 0, 0).trimmed();
    m_connection.inquiries().answer(QStringLiteral("dnsuserhost"), nick, &Tinquiryitem::host, host);
}

void ServerMessageDispatcher::isonReply(const ServerLine& line) {
    m_connection.notifyList().update(line.text);
    emit m_connection.notifyChanged();
}

void ServerMessageDispatcher::whoisUser(const ServerLine& line) {
    const QStringList words = line.text.split(u' ');
    if (words.size() < 3)
        return;
    if (Tinquiryitem* item = m_connection.inquiries().pending(Whois, words[0])) {
        item->address = words[1] + u'@' + words[2];
        item->fullname = afterColon(line.text);
    }
}

void ServerMessageDispatcher::whoisServer(const ServerLine& line) {
    const auto nick = line.firstWord();
    if (Tinquiryitem* item = nick ? m_connection.inquiries().pending(Whois, *nick) : nullptr)
        item->server = afterFirstWord(line.text).trimmed();
}

void ServerMessageDispatcher::whoisOperator(const ServerLine& line) {
    const auto nick = line.firstWord();
    if (Tinquiryitem* item = nick ? m_connection.inquiries().pending(Whois, *nick) : nullptr)
        item->ircop = QStringLiteral("yes");
}

void ServerMessageDispatcher::whoisIdle(const ServerLine& line) {
    const QStringList words = line.text.split(u' ');
    if (words.size() < 3)
        return;
    if (Tinquiryitem* item = m_connection.inquiries().pending(Whois, words[0])) {
        item->idle = words[1] + QStringLiteral(" secs.");
        item->signon = words[2];
    }
}

void ServerMessageDispatcher::whoisChannels(const ServerLine& line) {
    const auto nick = line.firstWord();
    if (Tinquiryitem* item = nick ? m_connection.inquiries().pending(Whois, *nick) : nullptr)
        item->channels = afterColon(line.text);
}

void ServerMessageDispatcher::whoisEnd(const ServerLine& line) {
    const auto nick = line.firstWord();
    InquiryList& inquiries = m_connection.inquiries();
    const int index = nick ? inquiries.findInquiry(Whois, *nick) : -1;
    if (index < 0)
        return;
    const Tinquiryitem item = inquiries.at(index);
    m_connection.chatEvents().fireChatEvent(
        nullptr, QStringLiteral("Response to my WHOIS"),
        {*nick, item.address, item.fullname, item.server, item.ircop, item.idle, item.signon,
         item.channels});
    // Whatever the event sent may have dropped other inquiries meanwhile.
    inquiries.completeInquiry(inquiries.findInquiry(Whois, *nick));
}

void ServerMessageDispatcher::listStart(const ServerLine&) {
    m_connection.channelList().startChannelList();
}

void ServerMessageDispatcher::listEntry(const ServerLine& line) {
    m_connection.channelList().addChannelEntry(line.rest);
}

void ServerMessageDispatcher::listEnd(const ServerLine&) {
    m_connection.channelList().endChannelList();
}

void ServerMessageDispatcher::channelModes(const ServerLine& line) {
    m_connection.userDispatcher().dispatchUserLine(u':' + UserMessageDispatcher::ModeQuerySender +
                                  QStringLiteral("!mode@bypass MODE ") + line.text);
}

void ServerMessageDispatcher::initialTopic(const ServerLine& line) {
    const auto channel = line.firstWord();
    if (!channel)
        return;
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(*channel);
    if (!chat)
        return;
    const qsizetype start = line.text.indexOf(QLatin1String(" :"));
    chat->topic = start < 0 ? afterFirstWord(line.text) : line.text.mid(start + 2);
    chats.chatChanged(chat, ChatChange::Topic);
    m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Initial TOPIC"),
                                            {chat->channel, chat->topic});
}

void ServerMessageDispatcher::listRefused(const ServerLine&) {
    m_connection.channelList().enableChannelListButtons();
    m_connection.setStatus(
        QStringLiteral("Unable to get Channel List.  Enable 'Special Processing' then try again."));
}

void ServerMessageDispatcher::namesReply(const ServerLine& line) {
    const qsizetype split = line.text.indexOf(QLatin1String(" :"));
    if (split < 0)
        return;
    const QString channel = line.text.left(split).section(u' ', -1);
    const QStringList names = line.text.mid(split + 2).split(u' ', Qt::SkipEmptyParts);
    if (channel.isEmpty())
        return;
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(channel);
    if (!chat || !chat->nicklist) {
        if (Tinquiryitem* item = m_connection.inquiries().pending(QStringLiteral("names"), channel))
            item->names += names.join(u' ') + u' ';
        return;
    }
    const std::optional<MemberClass> own = chat->nicklist->fillmembers(
        names, m_connection.defaultNick(), m_connection.modeRules().memberPrefixes());
    if (own)
        chat->mystatus = *own == MemberClass::Operator ? QStringLiteral("op")
                         : *own == MemberClass::Voiced ? QStringLiteral("voice")
                                                       : QStringLiteral("slime");
    chats.chatChanged(chat, ChatChange::Members);
}

void ServerMessageDispatcher::namesEnd(const ServerLine& line) {
    if (!line.text.contains(u'#') && !line.text.contains(u'&'))
        return;
    const QString channel = line.text.section(QStringLiteral(" :"), 0, 0).trimmed();
    InquiryList& inquiries = m_connection.inquiries();
    const int index = inquiries.findInquiry(QStringLiteral("names"), channel);
    if (index >= 0)
        inquiries.completeInquiry(index);
}

void ServerMessageDispatcher::banEntry(const ServerLine& line) {
    const QStringList words = line.text.split(u' ');
    if (words.size() < 2)
        return;
    if (Tinquiryitem* item = m_connection.inquiries().pending(QStringLiteral("banlist"), words[0]))
        item->bans += words[1] + QChar(0x01);
}

void ServerMessageDispatcher::banListEnd(const ServerLine& line) {
    const auto channel = line.firstWord();
    if (!channel)
        return;
    m_connection.chatEvents().fireChatEvent(nullptr, QStringLiteral("Received Banlist"), {*channel});
    InquiryList& inquiries = m_connection.inquiries();
    const int index = inquiries.findInquiry(QStringLiteral("banlist"), *channel);
    if (index >= 0)
        inquiries.completeInquiry(index);
}

} // namespace zephlin
