/*
 * Handles what is entered in a chat's entry line and a few actions shared with other places. A
 * line starting with "/" goes to the slash commands, a "!nick request" line becomes a sound
 * request, and any other text is cut at its line breaks and sent one piece at a time. DCC chats
 * (kind 2) get raw text through the DCC actions, while the other kinds get PRIVMSG lines through
 * the server connection. A paste of more than MaxUnaskedLines pieces waits for a yes/no answer,
 * and the chat is then looked up again by kind and name instead of being held.
 */
#include "commands/messagesender.h"

#include "commands/dccactions.h"
#include "commands/slashcommands.h"
#include "core/chatevents.h"
#include "core/frontend.h"
#include "net/chataccess.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

namespace zephlin {

MessageSender::MessageSender(ServerConnection& connection, ChatRegistry& chats,
                             ChatAccess& writer, ChatEventSink& events, Settings& settings,
                             DccActions& dcc)
    : m_connection(connection), m_chats(chats), m_writer(writer), m_events(events),
      m_settings(settings), m_dcc(dcc) {}

// Kind 0 is a channel and is addressed by its channel name; every other kind is addressed by the
// partner's nick.
QString MessageSender::targetOf(const Tpickeritem& chat) {
    return chat.chattype == 0 ? chat.channel : chat.nick;
}

void MessageSender::write(Tpickeritem& chat, const QString& text, int style) {
    m_writer.writeChatLine(&chat, text, style);
}

void MessageSender::fireSending(Tpickeritem& chat, const QString& text) {
    m_events.fireChatEvent(&chat, QStringLiteral("You Sending Message"), {text});
}

void MessageSender::handleTypedLine(Tpickeritem& chat, const QString& line) {
    if (line.startsWith(u'/')) {
        // Kind and target are copied before the command runs, so the lookup after it does not read
        // from a chat the command may have closed.
        const int kind = chat.chattype;
        const QString target = targetOf(chat);
        // With no slash commands set, the line runs nothing but the event below still fires.
        if (m_commands) m_commands->runSlashCommand(&chat, kind, target, line);
        // The command may have closed the chat ("/leave"): the event goes
        // with the chat only while it is still open, else with none.
        m_events.fireChatEvent(m_chats.findchat(kind, target),
                               QStringLiteral("You Sending Message"), {line});
        return;
    }
    if (soundRequest(chat, line))
        return;
    ordinaryText(chat, line);
}

// Example: "!bob song.wav" gives nick "bob" and request "song.wav". A line with no blank after
// trimming, or a channel line naming a nick missing from the nick list, returns false and is sent
// as ordinary text instead.
bool MessageSender::soundRequest(Tpickeritem& chat, const QString& line) {
    if (!line.startsWith(u'!') || !line.trimmed().contains(u' '))
        return false;
    const QString text = line.mid(1).trimmed();
    const QString nick = text.section(u' ', 0, 0);
    const QString request = text.section(u' ', 1).trimmed();
    // Private and DCC chats skip the nick check.
    if (chat.chattype == 0 && !(chat.nicklist && chat.nicklist->find(nick)))
        return false;
    const QString requestLine = QStringLiteral(" :!") + nick + u' ' + request;
    if (chat.chattype == 2)
        m_dcc.sendToChat(chat, request.toUtf8() + "\r\n");
    // DCC chats are never kind 0, so their PRIVMSG goes to the nick; they also get the request
    // over DCC above.
    const bool toChannel = chat.chattype == 0 && !m_settings.sound.rprivate;
    m_connection.sendLine(QStringLiteral("PRIVMSG ") + (toChannel ? chat.channel : nick) +
                          requestLine);
    write(chat, QStringLiteral("- Requesting ") + request + QStringLiteral(" from ") + nick + u'.',
          0);
    // Only DCC chats fire the sending event for a request.
    if (chat.chattype == 2)
        fireSending(chat, request);
    return true;
}

void MessageSender::ordinaryText(Tpickeritem& chat, const QString& text) {
    // Pasted text comes with CR LF or, from Linux clipboards, LF alone.
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Paste paste;
    // Example: "a\nb\n" gives endsWithBreak true and, after the trailing empty piece is dropped,
    // pieces "a" and "b".
    paste.endsWithBreak = normal.endsWith(u'\n');
    paste.pieces = normal.split(u'\n');
    if (paste.endsWithBreak)
        paste.pieces.removeLast();
    // Up to 5 pieces go out at once; 6 or more wait for the question.
    if (paste.pieces.size() <= MaxUnaskedLines) {
        sendPaste(chat, paste);
        return;
    }
    // The question is answered after this handler returns, and the chat may
    // be closed by then.
    const int chattype = chat.chattype;
    const QString name = targetOf(chat);
    // The paste, kind and name are captured by value, because the typed line and the chat
    // reference are not kept past this call.
    m_connection.frontEnd().askYesNoLater(
        QStringLiteral("Send %1 lines to %2?").arg(paste.pieces.size()).arg(name),
        [this, chattype, name, paste](bool yes) {
            // A "no" answer, or a chat that has closed meanwhile, sends nothing.
            if (Tpickeritem* again = yes ? findChat(chattype, name) : nullptr)
                sendPaste(*again, paste);
        });
}

void MessageSender::sendPaste(Tpickeritem& chat, const Paste& paste) {
    const QString own = m_connection.defaultNick();
    for (const QString& piece : paste.pieces) {
        if (chat.chattype == 2)
            m_dcc.sendToChat(chat, piece.toUtf8() + "\n");
        else
            m_connection.sendLine(QStringLiteral("PRIVMSG ") + targetOf(chat) + QStringLiteral(" :") +
                                  piece);
        // Each piece is echoed in style 2 under the default nick, whether it went by DCC or by
        // PRIVMSG.
        write(chat, u'<' + own + QStringLiteral("> ") + piece, 2);
    }
    // The event carries only the last piece, and only when the text did not end with a break:
    // "a\nb" fires with "b", "a\nb\n" fires nothing.
    if (!paste.endsWithBreak && !paste.pieces.isEmpty())
        fireSending(chat, paste.pieces.last());
}

// Linear search over the registry's rows; the first chat of that kind whose target matches,
// ignoring ASCII case, is returned.
Tpickeritem* MessageSender::findChat(int chattype, const QString& name) const {
    for (qsizetype i = 0; i < m_chats.rowCount(); ++i) {
        Tpickeritem* chat = m_chats.row(i);
        if (chat->chattype == chattype && asciiEqualsIgnoreCase(targetOf(*chat), name))
            return chat;
    }
    return nullptr;
}

void MessageSender::cancelWaitingLines(Tpickeritem& chat) {
    const int cancelled = m_connection.cancelWaitingLines();
    // Nothing is written when no lines were waiting.
    if (cancelled == 1)
        write(chat, QStringLiteral("1 waiting line cancelled."), 0);
    else if (cancelled > 1)
        write(chat, QStringLiteral("%1 waiting lines cancelled.").arg(cancelled), 0);
}

void MessageSender::joinChannel(const QString& text) {
    const QString channel = text.trimmed();
    if (channel.isEmpty())
        return;
    // An open channel only gets a status note; no JOIN is sent.
    if (m_chats.findchannel(channel)) {
        m_connection.setStatus(QStringLiteral("You are already on ") + channel + u'.');
        return;
    }
    m_connection.sendLine(QStringLiteral("JOIN ") + channel);
    m_connection.setStatus(QStringLiteral("Trying to Join ") + channel + u'.');
}

void MessageSender::startPrivateChat(const QString& nick) {
    // An empty nick or the user's own nick is ignored.
    if (nick.isEmpty() || asciiEqualsIgnoreCase(nick, m_connection.defaultNick()))
        return;
    if (Tpickeritem* chat = m_chats.findprivate(nick)) {
        // The status shows the nick as stored in the existing chat, which may differ in case from
        // the one asked for.
        m_connection.setStatus(QStringLiteral("Already in a Private Chat with ") + chat->nick);
        return;
    }
    m_chats.openprivate(nick, QString());
}

void MessageSender::awayToggled() {
    // Nothing is sent while disconnected; the settings already hold the new state of the box.
    if (!m_connection.isConnected())
        return;
    const MessageSettings& messages = m_settings.messages;
    if (messages.awayEnabled) {
        // The away text has its escapes converted before it is sent.
        m_connection.sendLine(QStringLiteral("AWAY :") + convertescapes(messages.away));
        m_connection.setStatus(QStringLiteral("You are now AWAY"));
    } else {
        m_connection.sendLine(QStringLiteral("AWAY"));
        m_connection.setStatus(QStringLiteral("You are no longer AWAY"));
    }
}

void MessageSender::invisibleToggled() {
    // The mode is set on the default nick, +i or -i from the setting; this sends whether or not
    // the connection is up.
    m_connection.sendLine(QStringLiteral("MODE ") + m_connection.defaultNick() +
                          (m_settings.messages.invisible ? QStringLiteral(" +i")
                                                         : QStringLiteral(" -i")));
}

} // namespace zephlin
