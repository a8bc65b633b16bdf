/*
 * Handles lines sent by users rather than by the server. dispatchUserLine looks the command up in
 * a fixed table and drops PRIVMSG and NOTICE lines from ignored or flooding senders. It then calls
 * the matching handler with a UserLine holding the nick, the lower-cased address and the first
 * parameter. Handlers update the open chats through ChatAccess, write lines into them and fire
 * named chat events. PRIVMSG and NOTICE pass CTCP-framed text to the CTCP handler, resolve
 * status-prefixed targets, and route channel text to its channel and other text to a private chat.
 */
#include "net/userdispatcher.h"

#include "chats/pickeritem.h"
#include "core/chatevents.h"
#include "core/frontend.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/chataccess.h"
#include "net/ctcp.h"
#include "net/ircmessage.h"
#include "net/laterparts.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

#include <algorithm>

namespace zephlin {

const QString UserMessageDispatcher::ModeQuerySender = QStringLiteral("joinmodecuziamawhanger");

namespace {
// The mark that opens and closes a CTCP body inside PRIVMSG or NOTICE text.
constexpr QChar CtcpMark = QChar(0x01);
// An away reply goes to the same sender at most this often.
constexpr qint64 AwayReplyIntervalMs = 5 * 60 * 1000;

// At least two characters are needed, so a lone mark is not taken as both start and end.
bool isFramed(const QString& text) {
    return text.size() >= 2 && text.startsWith(CtcpMark) && text.endsWith(CtcpMark);
}

// Only "#" and "&" count as channel prefixes here.
bool isChannelName(QStringView target) {
    return target.startsWith(u'#') || target.startsWith(u'&');
}

// An invitation joins one channel only: "0" would leave every channel, and
// a list would join several.
bool isSingleChannelName(QStringView name) {
    // For example, "#a" passes, while "#" and "#a,#b" fail.
    if (name.size() < 2 || !isChannelName(name))
        return false;
    // Control characters and DEL are refused along with commas and blanks.
    for (const QChar c : name)
        if (c == u',' || c == u' ' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}
} // namespace

UserMessageDispatcher::UserMessageDispatcher(ServerConnection& connection)
    : m_connection(connection) {
    using Self = UserMessageDispatcher;
    // The third field, checked, is true only for PRIVMSG and NOTICE; only those two pass the
    // ignore and flood checks.
    m_commands = {{QLatin1StringView("PRIVMSG"), &Self::onPrivmsg, true},
                  {QLatin1StringView("NOTICE"), &Self::onNotice, true},
                  {QLatin1StringView("JOIN"), &Self::onJoin, false},
                  {QLatin1StringView("PART"), &Self::onPart, false},
                  {QLatin1StringView("QUIT"), &Self::onQuit, false},
                  {QLatin1StringView("NICK"), &Self::onNick, false},
                  {QLatin1StringView("MODE"), &Self::onMode, false},
                  {QLatin1StringView("TOPIC"), &Self::onTopic, false},
                  {QLatin1StringView("INVITE"), &Self::onInvite, false},
                  {QLatin1StringView("KICK"), &Self::onKick, false},
                  {QLatin1StringView("AWAY"), &Self::onAway, false}};
}

void UserMessageDispatcher::dispatchUserLine(const IrcMessage& message) {
    using Self = UserMessageDispatcher;
    // Lines without a user prefix, or with an empty nick, are dropped here.
    if (!message.isUserPrefix() || message.nick().isEmpty())
        return;
    // A linear search over the eleven entries; the first entry that isCommand accepts is used.
    const auto found = std::find_if(m_commands.cbegin(), m_commands.cend(), [&](const Command& c) {
        return message.isCommand(c.name);
    });
    // "AWAY" alone says the user is back; every other command has a target.
    if (found == m_commands.cend() || (message.paramCount() == 0 && found->handler != &Self::onAway))
        return;
    // The address is lower-cased once here, so the ignore and flood checks and every shown text
    // get the same form.
    const UserLine line{message, message.nick().toString(), asciiLower(message.userHost().toString()),
                        message.paramText(0)};
    if (found->checked) {
        ProtectionChecks& protection = m_connection.protection();
        // An ignored sender returns before checkFlood, so the flood check is never consulted for
        // it.
        if (protection.isIgnored(line.nick, line.address))
            return;
        if (protection.floodProtectionOn() &&
            protection.checkFlood(line.target, line.nick, line.address))
            return;
    }
    (this->*found->handler)(line);
}

// Compares against the connection's default nick, without regard to ASCII case.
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
    // Our own JOIN opens the channel and asks for its modes, instead of adding a member.
    if (isMe(line.nick)) {
        fire(nullptr, QStringLiteral("you joining channel"), {channel});
        m_connection.setStatus(QStringLiteral("Joined ") + channel);
        chats.openchannel(channel);
        m_connection.sendAutomatic(QStringLiteral("MODE ") + channel);
        // away-notify tells of changes only: who is away already, WHO tells.
        if (m_connection.capabilities().isEnabled(QStringLiteral("away-notify")))
            m_connection.sendAutomatic(QStringLiteral("WHO ") + channel);
        return;
    }
    Tpickeritem* chat = chats.findchannel(channel);
    // Nothing is shown when the channel is not open, has no member list, or addmember refuses the
    // nick.
    if (!chat || !chat->nicklist || !chat->nicklist->addmember(line.nick))
        return;
    chats.chatChanged(chat, ChatChange::Members);
    if (!chat->hidejoins)
        write(chat, QStringLiteral("*** ") + line.nick + QStringLiteral(" (") + line.address +
                        QStringLiteral(") has Joined the Channel."));
    // The event fires even when joins are hidden from the chat text.
    fire(chat, QStringLiteral("a user is joining channel"), {line.nick, channel, line.address});
}

void UserMessageDispatcher::onPart(const UserLine& line) {
    // Our own PART is ignored here.
    if (isMe(line.nick))
        return;
    const QString& channel = line.target;
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(channel);
    if (!chat || !chat->nicklist || !chat->nicklist->removemember(line.nick))
        return;
    chats.chatChanged(chat, ChatChange::Members);
    // Hidden parts also skip the event, unlike hidden joins.
    if (chat->hideparts)
        return;
    write(chat, QStringLiteral("*** ") + line.nick + QStringLiteral(" has Left the Channel."));
    fire(chat, QStringLiteral("a user is leaving channel"), {line.nick, channel});
}

void UserMessageDispatcher::onQuit(const UserLine& line) {
    // The quit reason is every parameter joined, starting at the first.
    const QString reason = line.message.paramsJoined(0);
    const QString text =
        QStringLiteral("*** ") + line.nick + QStringLiteral(" has Quit IRC (") + reason + u')';
    ChatAccess& chats = m_connection.chats();
    for (Tpickeritem* chat : chats.openChats()) {
        // Chats of type 0 are updated through their member list; any other chat shows the quit
        // only when its nick is the quitter's.
        if (chat->chattype == 0) {
            if (!chat->nicklist || !chat->nicklist->removemember(line.nick))
                continue;
            chats.chatChanged(chat, ChatChange::Members);
            if (chat->hidequits)
                continue;
            write(chat, text);
            // Fired once for each chat of type 0 that lists the user and shows quits, and always
            // with no chat.
            fire(nullptr, QStringLiteral("a user is quitting irc"), {reason});
        } else if (asciiEqualsIgnoreCase(chat->nick, line.nick)) {
            write(chat, text);
        }
    }
}

void UserMessageDispatcher::onNick(const UserLine& line) {
    const QString& newNick = line.target;
    // Decided before any renaming, so the check still compares against the old nick.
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
            // Only chats whose member list held the old nick show the change.
            if (!chat->nicklist || !chat->nicklist->renamemember(line.nick, newNick))
                continue;
            chats.chatChanged(chat, ChatChange::Members);
            write(chat, text);
        } else if (asciiEqualsIgnoreCase(chat->nick, line.nick)) {
            write(chat, text);
            // The chat's nick and caption now read newNick, so later matches against chat->nick
            // find it under the new name.
            chat->nick = chat->caption = newNick;
            chats.chatChanged(chat, ChatChange::Caption);
        } else if (mine) {
            write(chat, text);
            chats.chatChanged(chat, ChatChange::Caption);
        }
    }
    // Reported last, after every chat shows the change.
    if (mine)
        m_connection.ownNickChanged(newNick);
}

void UserMessageDispatcher::onTopic(const UserLine& line) {
    ChatAccess& chats = m_connection.chats();
    Tpickeritem* chat = chats.findchannel(line.target);
    if (!chat)
        return;
    // The topic is the parameters from the second one on, joined.
    chat->topic = line.message.paramsJoined(1);
    chats.chatChanged(chat, ChatChange::Topic);
    write(chat, QStringLiteral("TOPIC by ") + line.nick + QStringLiteral(": ") + chat->topic);
    fire(chat, QStringLiteral("Channel Topic has Changed"), {chat->channel, chat->topic});
}

void UserMessageDispatcher::onInvite(const UserLine& line) {
    const IrcMessage& message = line.message;
    // With a second parameter, that parameter names the channel; with only one, the target is
    // taken as the channel.
    const QString channel = message.paramCount() > 1 ? message.paramText(1) : line.target;
    fire(nullptr, QStringLiteral("you receiving invitation to join a channel"), {channel, line.nick});
    m_connection.setStatus(line.nick + QStringLiteral(" has Invited you to ") + channel + u'.');
    // Joins automatically only when the setting is on and the name is a single channel.
    if (m_connection.settings().messages.joinOnInvite && isSingleChannelName(channel)) {
        m_connection.sendAutomatic(QStringLiteral("JOIN ") + channel);
        m_connection.setStatus(QStringLiteral("Trying to Join ") + channel + u'.');
    }
}

void UserMessageDispatcher::onKick(const UserLine& line) {
    const QString& channel = line.target;
    // A KICK without a victim is ignored.
    const QString victim = line.message.paramText(1);
    if (victim.isEmpty())
        return;
    const QString reason = line.message.paramsJoined(2).trimmed();
    // A reason equal to the kicker's nick counts as no reason; for example, alice kicking bob with
    // the reason "alice" ends the text with "by alice.".
    const bool reasonIsKicker = asciiEqualsIgnoreCase(reason, line.nick);
    ChatAccess& chats = m_connection.chats();
    if (isMe(victim)) {
        fire(nullptr, QStringLiteral("you being kicked from channel"), {line.nick, reason, channel});
        QString status = QStringLiteral("You were Kicked from ") + channel + QStringLiteral(" by ") +
                         line.nick;
        // The status line gets the reason with its codes stripped.
        status += reasonIsKicker ? QStringLiteral(".")
                                 : QStringLiteral(" (") + stripCodes(reason) + QStringLiteral(").");
        m_connection.setStatus(status);
        // Being kicked closes our chat for the channel; no member list is updated.
        chats.closechannel(channel);
        return;
    }
    Tpickeritem* chat = chats.findchannel(channel);
    if (!chat || !chat->nicklist || !chat->nicklist->removemember(victim))
        return;
    chats.chatChanged(chat, ChatChange::Members);
    QString text = QStringLiteral("*** ") + victim + QStringLiteral(" has been Kicked by ") + line.nick;
    // In the channel the reason keeps its codes, and CodePlain follows it before the closing
    // bracket.
    text += reasonIsKicker ? QStringLiteral(".")
                           : QStringLiteral(" (") + reason + CodePlain + QStringLiteral(")");
    write(chat, text);
    fire(chat, QStringLiteral("a user is kicked from channel"), {line.nick, victim, channel});
}

std::optional<std::pair<QString, QChar>>
UserMessageDispatcher::statusTarget(const QString& target) const {
    // For example, with "@" among the status prefixes, "@#chan" gives ("#chan", '@'), while "@bob"
    // and "#chan" give nullopt.
    if (target.size() < 2 || !m_connection.modeRules().statusPrefixes().contains(target.front()) ||
        !isChannelName(QStringView(target).mid(1)))
        return std::nullopt;
    return std::pair{target.mid(1), target.front()};
}

QString UserMessageDispatcher::rankWords(QChar prefix) const {
    // The mode letter behind the prefix picks the words; any other letter falls back to the prefix
    // itself.
    switch (m_connection.modeRules().modeForPrefix(prefix).unicode()) {
    case u'q':
        return QStringLiteral("[to owners] ");
    case u'a':
        return QStringLiteral("[to admins] ");
    case u'o':
        return QStringLiteral("[to ops] ");
    case u'h':
        return QStringLiteral("[to half-ops] ");
    case u'v':
        return QStringLiteral("[to voiced] ");
    default:
        return QStringLiteral("[to ") + prefix + QStringLiteral("] ");
    }
}

void UserMessageDispatcher::onPrivmsg(const UserLine& line) {
    // The message text is the parameters from the second one on, joined.
    const QString text = line.message.paramsJoined(1);
    const auto status = statusTarget(line.target);
    const QString channel = status ? status->first : line.target;
    // CTCP goes to the CTCP handler with both marks removed, using the channel without its status
    // prefix.
    if (isFramed(text)) {
        m_connection.ctcp().handleCtcpRequest(line.nick, line.address, channel,
                                              text.mid(1, text.size() - 2));
        return;
    }
    // A target that is not a channel, such as our own nick, makes it a private message.
    if (isChannelName(channel))
        channelMessage(line, channel, status ? status->second : QChar(), text);
    else
        privateMessage(line, text);
}

void UserMessageDispatcher::channelMessage(const UserLine& line, const QString& channel,
                                           QChar rank, const QString& text) {
    Tpickeritem* chat = m_connection.chats().findchannel(channel);
    if (!chat)
        return;
    // Channel text is offered to the file-server trigger before it is shown.
    m_connection.dcc().fileServerTrigger(line.nick, text);
    const QString to = rank.isNull() ? QString() : rankWords(rank);
    write(chat, u'<' + line.nick + QStringLiteral("> ") + to + text, 1);
    fire(chat, QStringLiteral("Inbound Message"), {line.nick, channel, text});
    // Text starting with "!" is passed on as a sound request after it has been shown.
    if (text.startsWith(u'!'))
        m_connection.ctcp().handleSoundRequest(line.nick, text);
}

bool UserMessageDispatcher::answerAway(const QString& nick) {
    // Uses the connection's timer clock, in milliseconds.
    const qint64 now = m_connection.lagisontimer().now();
    // Senders answered longer ago than the interval are forgotten.
    m_awayAnswered.removeIf([now](const QHash<QString, qint64>::iterator it) {
        return now - it.value() >= AwayReplyIntervalMs;
    });
    // For example, a sender answered at 0 ms gets no reply at 299999 ms; at 300000 ms the entry is
    // pruned and the sender is answered again.
    const QString sender = asciiLower(nick);
    if (m_awayAnswered.contains(sender))
        return false;
    m_awayAnswered.insert(sender, now);
    return true;
}

void UserMessageDispatcher::privateMessage(const UserLine& line, const QString& text) {
    // In private, a "!" text is only a sound request and is never shown.
    if (text.startsWith(u'!')) {
        m_connection.ctcp().handleSoundRequest(line.nick, text);
        return;
    }
    const MessageSettings& messages = m_connection.settings().messages;
    // While away, private text is not delivered: the sender gets at most one away reply per
    // interval, and the message itself is dropped.
    if (messages.awayEnabled) {
        if (answerAway(line.nick))
            m_connection.sendAutomatic(QStringLiteral("PRIVMSG ") + line.nick + QStringLiteral(" :") +
                                  convertescapes(messages.away.trimmed()));
        return;
    }
    m_connection.dcc().fileServerTrigger(line.nick, text);
    m_connection.chats().deliverPrivateMessage(line.nick, line.address,
                                               u'<' + line.nick + QStringLiteral("> ") + text);
}

void UserMessageDispatcher::onAway(const UserLine& line) {
    // away-notify: a reason means away, none means back.
    const bool away = !line.message.param(0).isEmpty();
    ChatAccess& chats = m_connection.chats();
    for (Tpickeritem* chat : chats.openChats())
        if (chat->nicklist && chat->nicklist->setaway(line.nick, away))
            chats.chatChanged(chat, ChatChange::Members);
}

void UserMessageDispatcher::onNotice(const UserLine& line) {
    const QString text = line.message.paramsJoined(1);
    if (isFramed(text)) {
        const QString body = text.mid(1, text.size() - 2);
        // A framed notice that the CTCP handler takes is not shown.
        if (m_connection.ctcp().handleCtcpReply(line.nick, body))
            return;
        // Otherwise it is shown with every mark removed, not just the outer two.
        noticeText(line, QString(text).remove(CtcpMark));
        return;
    }
    noticeText(line, text);
}

void UserMessageDispatcher::noticeText(const UserLine& line, const QString& text) {
    const auto status = statusTarget(line.target);
    const QString channel = status ? status->first : line.target;
    if (!isChannelName(channel)) {
        // Private notices beginning "dcc chat" or "dcc send", in any case, are dropped; only the
        // first eight characters are compared.
        const QString head = asciiLower(text.left(8));
        if (head == QLatin1String("dcc chat") || head == QLatin1String("dcc send"))
            return;
        m_connection.chats().deliverPrivateMessage(line.nick, line.address,
                                                   u'<' + line.nick + QStringLiteral("> ") + text);
        return;
    }
    Tpickeritem* chat = m_connection.chats().findchannel(channel);
    if (!chat)
        return;
    // A status-prefixed notice gets a leading blank plus the rank words without their trailing
    // blank, such as " [to ops]".
    const QString to = status ? u' ' + rankWords(status->second).trimmed() : QString();
    write(chat, QStringLiteral("NOTICE from ") + line.nick + to + QStringLiteral(": ") + text);
    fire(chat, QStringLiteral("Channel Notice"), {line.nick, text});
}

} // namespace zephlin
