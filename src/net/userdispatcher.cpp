#include "net/userdispatcher.h"

#include "chats/pickeritem.h"
#include "core/chatevents.h"
#include "core/frontend.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/ctcp.h"
#include "net/laterparts.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

namespace zephlin {

const QString UserMessageDispatcher::ModeQuerySender = QStringLiteral("joinmodecuziamawhanger");

namespace {
constexpr QChar CtcpMark = QChar(0x01);
// An away reply goes to the same sender at most this often.
constexpr qint64 AwayReplyIntervalMs = 5 * 60 * 1000;

bool isFramed(const QString& text) {
    return text.size() >= 2 && text.startsWith(CtcpMark) && text.endsWith(CtcpMark);
}

bool isChannelName(const QString& target) {
    return target.startsWith(u'#') || target.startsWith(u'&');
}

QString withoutColon(const QString& text) {
    return text.startsWith(u':') ? text.mid(1) : text;
}
} // namespace

std::optional<UserLine> parseUserLine(const QString& raw) {
    const QString line = withoutColon(raw);
    const qsizetype bang = line.indexOf(u'!');
    const qsizetype firstBlank = line.indexOf(u' ');
    if (bang < 0 || (firstBlank >= 0 && bang > firstBlank))
        return std::nullopt;
    UserLine parsed;
    parsed.nick = line.left(bang);
    const QString rest = line.mid(bang + 1);
    const qsizetype addressEnd = rest.indexOf(u' ');
    if (addressEnd < 0)
        return std::nullopt;
    parsed.address = asciiLower(rest.left(addressEnd));
    const QString afterAddress = rest.mid(addressEnd + 1);
    const qsizetype commandEnd = afterAddress.indexOf(u' ');
    if (commandEnd < 0)
        return std::nullopt;
    parsed.command = afterAddress.left(commandEnd).toUpper();
    const QString afterCommand = afterAddress.mid(commandEnd + 1);
    const qsizetype targetEnd = afterCommand.indexOf(u' ');
    if (targetEnd >= 0) {
        parsed.target = afterCommand.left(targetEnd);
        parsed.trailing = withoutColon(afterCommand.mid(targetEnd + 1));
    } else {
        parsed.target = withoutColon(afterCommand);
    }
    return parsed;
}

UserMessageDispatcher::UserMessageDispatcher(ServerConnection& connection)
    : m_connection(connection) {
    m_handlers = {{QStringLiteral("JOIN"), &UserMessageDispatcher::onJoin},
                  {QStringLiteral("PART"), &UserMessageDispatcher::onPart},
                  {QStringLiteral("QUIT"), &UserMessageDispatcher::onQuit},
                  {QStringLiteral("NICK"), &UserMessageDispatcher::onNick},
                  {QStringLiteral("TOPIC"), &UserMessageDispatcher::onTopic},
                  {QStringLiteral("INVITE"), &UserMessageDispatcher::onInvite},
                  {QStringLiteral("KICK"), &UserMessageDispatcher::onKick},
                  {QStringLiteral("PRIVMSG"), &UserMessageDispatcher::onPrivmsg},
                  {QStringLiteral("NOTICE"), &UserMessageDispatcher::onNotice},
                  {QStringLiteral("MODE"), &UserMessageDispatcher::onMode}};
}

void UserMessageDispatcher::dispatchUserLine(const QString& raw) {
    const std::optional<UserLine> line = parseUserLine(raw);
    if (!line)
        return;
    const Handler handler = m_handlers.value(line->command, nullptr);
    if (!handler)
        return;
    if (line->command == QLatin1String("PRIVMSG") || line->command == QLatin1String("NOTICE")) {
        ProtectionChecks& protection = m_connection.protection();
        if (protection.isIgnored(line->nick, line->address))
            return;
        if (protection.floodProtectionOn() &&
            protection.checkFlood(line->target, line->nick, line->address))
            return;
    }
    (this->*handler)(*line);
}

bool UserMessageDispatcher::isMe(const QString& nick) const {
    return asciiEqualsIgnoreCase(nick, m_connection.defaultNick());
}

void UserMessageDispatcher::write(Tpickeritem* chat, const QString& text, int style) {
    m_connection.chats().writeChatLine(chat, text, style);
}

void UserMessageDispatcher::fire(Tpickeritem* chat, const QString& event, const QStringList& args) {
    m_connection.chatEvents().fireChatEvent(chat, event, args);
}

void UserMessageDispatcher::onJoin(const UserLine& line) {
    ChatAccess& chats = m_connection.chats();
    const QString channel = line.target;
    if (isMe(line.nick)) {
        fire(nullptr, QStringLiteral("you joining channel"), {channel});
        m_connection.setStatus(QStringLiteral("Joined ") + channel);
        chats.openchannel(channel);
        m_connection.sendLine(QStringLiteral("MODE ") + channel);
        return;
    }
    Tpickeritem* chat = chats.findchannel(channel);
    if (!chat || !chat->nicklist || !chat->nicklist->addmember(line.nick))
        return;
    chats.chatChanged(chat, ChatChange::Members);
    if (!chat->hidejoins)
        write(chat, QStringLiteral("*** ") + line.nick + QStringLiteral(" (") + line.address +
                        QStringLiteral(") has Joined the Channel."));
    fire(chat, QStringLiteral("a user is joining channel"), {line.nick, channel, line.address});
}

void UserMessageDispatcher::onPart(const UserLine& line) {
    if (isMe(line.nick))
        return;
    const QString channel = line.target.section(u' ', 0, 0);
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(channel);
    if (!chat || !chat->nicklist || !chat->nicklist->removemember(line.nick))
        return;
    chats.chatChanged(chat, ChatChange::Members);
    if (chat->hideparts)
        return;
    write(chat, QStringLiteral("*** ") + line.nick + QStringLiteral(" has Left the Channel."));
    fire(chat, QStringLiteral("a user is leaving channel"), {line.nick, channel});
}

void UserMessageDispatcher::onQuit(const UserLine& line) {
    QString reason = line.trailing.isEmpty() ? line.target : line.target + u' ' + line.trailing;
    reason = withoutColon(reason);
    const QString text =
        QStringLiteral("*** ") + line.nick + QStringLiteral(" has Quit IRC (") + reason + u')';
    ChatAccess& chats = m_connection.chats();
    for (Tpickeritem* chat : chats.openChats()) {
        if (chat->chattype == 0) {
            if (!chat->nicklist || !chat->nicklist->removemember(line.nick))
                continue;
            chats.chatChanged(chat, ChatChange::Members);
            if (chat->hidequits)
                continue;
            write(chat, text);
            fire(nullptr, QStringLiteral("a user is quitting irc"), {reason});
        } else if (asciiEqualsIgnoreCase(chat->nick, line.nick)) {
            write(chat, text);
        }
    }
}

void UserMessageDispatcher::onNick(const UserLine& line) {
    const QString newNick = withoutColon(line.target);
    const bool mine = isMe(line.nick);
    if (mine) {
        m_connection.setStatus(QStringLiteral("You are now ") + newNick + u'.');
        fire(nullptr, QStringLiteral("You Changing Nickname"), {line.nick, newNick});
    } else {
        fire(nullptr, QStringLiteral("A User is Changing Nickname"), {line.nick, newNick});
    }
    const QString text = QStringLiteral("*** ") + line.nick + QStringLiteral(" is now ") + newNick +
                         u'.';
    ChatAccess& chats = m_connection.chats();
    for (Tpickeritem* chat : chats.openChats()) {
        if (chat->chattype == 0) {
            if (!chat->nicklist || !chat->nicklist->renamemember(line.nick, newNick))
                continue;
            chats.chatChanged(chat, ChatChange::Members);
            write(chat, text);
        } else if (asciiEqualsIgnoreCase(chat->nick, line.nick)) {
            write(chat, text);
            chat->nick = chat->caption = newNick;
            chats.chatChanged(chat, ChatChange::Caption);
        } else if (mine) {
            write(chat, text);
            chats.chatChanged(chat, ChatChange::Caption);
        }
    }
    if (mine)
        m_connection.ownNickChanged(newNick);
}

void UserMessageDispatcher::onTopic(const UserLine& line) {
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(line.target);
    if (!chat)
        return;
    chat->topic = line.trailing;
    chats.chatChanged(chat, ChatChange::Topic);
    write(chat, QStringLiteral("TOPIC by ") + line.nick + QStringLiteral(": ") + line.trailing);
    fire(chat, QStringLiteral("Channel Topic has Changed"), {chat->channel, line.trailing});
}

void UserMessageDispatcher::onInvite(const UserLine& line) {
    const QString channel = line.trailing.isEmpty() ? line.target : line.trailing;
    fire(nullptr, QStringLiteral("you receiving invitation to join a channel"), {channel, line.nick});
    m_connection.setStatus(line.nick + QStringLiteral(" has Invited you to ") + channel + u'.');
    if (m_connection.settings().messages.joinOnInvite) {
        m_connection.sendLine(QStringLiteral("JOIN ") + channel);
        m_connection.setStatus(QStringLiteral("Trying to Join ") + channel + u'.');
    }
}

void UserMessageDispatcher::onKick(const UserLine& line) {
    const QString channel = line.target;
    const QString victim = line.trailing.section(u' ', 0, 0);
    if (victim.isEmpty())
        return;
    QString reason = line.trailing.mid(victim.size()).trimmed();
    reason = withoutColon(reason).trimmed();
    const bool reasonIsKicker = asciiEqualsIgnoreCase(reason, line.nick);
    ChatAccess& chats = m_connection.chats();
    if (isMe(victim)) {
        fire(nullptr, QStringLiteral("you being kicked from channel"), {line.nick, reason, channel});
        QString status = QStringLiteral("You were Kicked from ") + channel + QStringLiteral(" by ") +
                         line.nick;
        status += reasonIsKicker ? QStringLiteral(".")
                                 : QStringLiteral(" (") + stripCodes(reason) + QStringLiteral(").");
        m_connection.setStatus(status);
        chats.closechannel(channel);
        return;
    }
    Tpickeritem* chat = chats.findchannel(channel);
    if (!chat || !chat->nicklist || !chat->nicklist->removemember(victim))
        return;
    chats.chatChanged(chat, ChatChange::Members);
    QString text = QStringLiteral("*** ") + victim + QStringLiteral(" has been Kicked by ") + line.nick;
    text += reasonIsKicker ? QStringLiteral(".")
                           : QStringLiteral(" (") + reason + CodePlain + QStringLiteral(")");
    write(chat, text);
    fire(chat, QStringLiteral("a user is kicked from channel"), {line.nick, victim, channel});
}

void UserMessageDispatcher::onPrivmsg(const UserLine& line) {
    if (isFramed(line.trailing)) {
        m_connection.ctcp().handleCtcpRequest(line.nick, line.address, line.target,
                                              line.trailing.mid(1, line.trailing.size() - 2));
        return;
    }
    if (!isChannelName(line.target)) {
        privateMessage(line);
        return;
    }
    Tpickeritem* chat = m_connection.chats().findchannel(line.target);
    if (!chat)
        return;
    m_connection.dcc().fileServerTrigger(line.nick, line.trailing);
    write(chat, u'<' + line.nick + QStringLiteral("> ") + line.trailing, 1);
    fire(chat, QStringLiteral("Inbound Message"), {line.nick, line.target, line.trailing});
    if (line.trailing.startsWith(u'!'))
        m_connection.ctcp().handleSoundRequest(line.nick, line.trailing);
}

void UserMessageDispatcher::privateMessage(const UserLine& line) {
    if (line.trailing.startsWith(u'!')) {
        m_connection.ctcp().handleSoundRequest(line.nick, line.trailing);
        return;
    }
    const MessageSettings& messages = m_connection.settings().messages;
    if (messages.awayEnabled) {
        const qint64 now = m_connection.lagisontimer().now();
        const QString sender = asciiLower(line.nick);
        const auto last = m_awayAnswered.constFind(sender);
        if (last == m_awayAnswered.cend() || now - *last >= AwayReplyIntervalMs) {
            m_awayAnswered.insert(sender, now);
            m_connection.sendLine(QStringLiteral("PRIVMSG ") + line.nick + QStringLiteral(" :") +
                                  convertescapes(messages.away.trimmed()));
        }
        return;
    }
    m_connection.dcc().fileServerTrigger(line.nick, line.trailing);
    m_connection.chats().deliverPrivateMessage(line.nick, line.address,
                                               u'<' + line.nick + QStringLiteral("> ") +
                                                   line.trailing);
}

void UserMessageDispatcher::onNotice(const UserLine& line) {
    if (isFramed(line.trailing)) {
        const QString body = line.trailing.mid(1, line.trailing.size() - 2);
        if (m_connection.ctcp().handleCtcpReply(line.nick, body))
            return;
        noticeText(line, QString(line.trailing).remove(CtcpMark));
        return;
    }
    noticeText(line, line.trailing);
}

void UserMessageDispatcher::noticeText(const UserLine& line, const QString& text) {
    if (!isChannelName(line.target)) {
        const QString head = asciiLower(text.left(8));
        if (head == QLatin1String("dcc chat") || head == QLatin1String("dcc send"))
            return;
        m_connection.chats().deliverPrivateMessage(line.nick, line.address,
                                                   u'<' + line.nick + QStringLiteral("> ") + text);
        return;
    }
    Tpickeritem* chat = m_connection.chats().findchannel(line.target);
    if (!chat)
        return;
    write(chat, QStringLiteral("NOTICE from ") + line.nick + QStringLiteral(": ") + text);
    fire(chat, QStringLiteral("Channel Notice"), {line.nick, text});
}

} // namespace zephlin
