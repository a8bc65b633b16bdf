/*
 * Implements ChatAccess by passing chat lookups, opening, closing, line writing and change notices
 * straight to the chat registry. It adds two behaviours of its own: routing an incoming private
 * message to the right private chat, and leaving a channel. deliverPrivateMessage scans the open
 * chats twice, first by nick and then by address, and opens a new private chat only when neither
 * scan matches and the settings allow it. leaveChannel talks to the server only when setConnection
 * has supplied a connection; without one it just closes the chat locally.
 */
#include "commands/chatactions.h"

#include "chats/chatregistry.h"
#include "core/chatevents.h"
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

namespace zephlin {

namespace {
// Compared after asciiLower, so "NickServ" and "CHANSERV" also count. These senders are never
// treated as a renamed partner, and they still get a chat when all private chats are ignored.
bool isService(const QString& nick) {
    const QString lower = asciiLower(nick);
    return lower == QLatin1String("chanserv") || lower == QLatin1String("nickserv");
}
} // namespace

ChatActions::ChatActions(ChatRegistry& chats, ChatEventSink& events, Settings& settings)
    : m_chats(chats), m_events(events), m_settings(settings) {}

Tpickeritem* ChatActions::findchannel(const QString& name) { return m_chats.findchannel(name); }

Tpickeritem* ChatActions::findprivate(const QString& nick) { return m_chats.findprivate(nick); }

void ChatActions::openchannel(const QString& name) { m_chats.openchannel(name); }

void ChatActions::closechannel(const QString& name) { m_chats.closechannel(name); }

void ChatActions::writeChatLine(Tpickeritem* chat, const QString& text, int style) {
    m_chats.writeChatLine(chat, text, style);
}

// Collects every registry row that is not a header, in row order.
std::vector<Tpickeritem*> ChatActions::openChats() {
    std::vector<Tpickeritem*> chats;
    for (qsizetype i = 0; i < m_chats.rowCount(); ++i)
        if (!m_chats.row(i)->isHeader())
            chats.push_back(m_chats.row(i));
    return chats;
}

// Turns each change kind into the matching registry notice; a value outside the three cases does
// nothing.
void ChatActions::chatChanged(Tpickeritem* chat, ChatChange change) {
    switch (change) {
    case ChatChange::Topic:
        m_chats.topicChanged(chat);
        break;
    case ChatChange::Members:
        m_chats.membersChanged(chat);
        break;
    case ChatChange::Caption:
        m_chats.captionChanged(chat);
        break;
    }
}

void ChatActions::deliverPrivateMessage(const QString& nick, const QString& address,
                                        const QString& line) {
    const std::vector<Tpickeritem*> chats = openChats();
    // A chat with the nick itself wins over an earlier one sharing the address.
    for (Tpickeritem* chat : chats) {
        // chattype 1 is the private-chat kind here. The stored address is refreshed so that later
        // address matches use the newest one.
        if (chat->chattype == 1 && asciiEqualsIgnoreCase(chat->nick, nick)) {
            chat->address = address;
            writeChatLine(chat, line, 1);
            m_events.fireChatEvent(chat, QStringLiteral("Inbound Message"), {nick, address});
            return;
        }
    }
    for (Tpickeritem* chat : chats) {
        if (chat->chattype != 1)
            continue;
        // Example: a chat with "bob" at address "u@host" gets a message from "robert" at "u@host".
        // It writes "bob is now robert.", renames the nick and the caption, and then writes the
        // message.
        if (asciiEqualsIgnoreCase(chat->address, address) && !isService(nick)) {
            // The partner changed nickname while we weren't in a shared channel.
            writeChatLine(chat, chat->nick + QStringLiteral(" is now ") + nick + u'.', 0);
            chat->nick = chat->caption = nick;
            writeChatLine(chat, line, 1);
            m_chats.captionChanged(chat);
            m_events.fireChatEvent(chat, QStringLiteral("Inbound Message"), {nick, address});
            return;
        }
    }
    // An ignored message is dropped with no chat and no event.
    if (m_settings.ignoreAllPrivateChats && !isService(nick))
        return;
    Tpickeritem* chat = m_chats.openprivate(nick, address);
    writeChatLine(chat, line, 1);
    // The event carries no chat.
    m_events.fireChatEvent(nullptr, QStringLiteral("A User is Requesting a Private Chat"),
                           {nick, address});
}

void ChatActions::leaveChannel(Tpickeritem& chat) {
    // The name is copied first, so the sends and the closing do not read it through the chat
    // reference.
    const QString channel = chat.channel;
    if (m_connection) {
        const MessageSettings& messages = m_settings.messages;
        // The farewell is sent before PART, while still in the channel, with its escapes
        // converted.
        if (messages.leaveEnabled)
            m_connection->sendLine(QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :") +
                                   convertescapes(messages.leave));
        m_connection->sendLine(QStringLiteral("PART :") + channel);
        m_connection->setStatus(QStringLiteral("Left ") + channel + u'.');
    }
    m_chats.closechannel(channel);
}

} // namespace zephlin
