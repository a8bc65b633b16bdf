/*
 * Carries out link clicks from chat text by forwarding each one to a part given at construction.
 * Only the web part is checked for null; every other part is used directly and must be set.
 */
#include "ui/chats/chatlinkactions.h"

#include "chats/pickeritem.h"
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "core/frontend.h"
#include "extras/weblinks.h"
#include "net/chataccess.h"
#include "net/serverconnection.h"
#include "settings/settings.h"
#include "ui/chats/chatpanels.h"

namespace zephlin {

void ChatLinkActions::joinChannel(const QString& channel) {
    m_parts.sender->joinChannel(channel);
}

void ChatLinkActions::openWebLink(const QString& address) {
    if (m_parts.web) m_parts.web->openLink(address);
}

void ChatLinkActions::requestSound(const void* view, const QString& nick, const QString& file) {
    Tpickeritem* chat = m_parts.pages->chatOfView(view);
    if (!chat) return;
    // In a channel chat (type 0) the request goes to the channel unless the rprivate sound setting
    // is on. Otherwise, and in any other chat, it goes to the nick, as "!nick file".
    const bool toChannel = chat->chattype == 0 && !m_parts.settings->sound.rprivate;
    m_parts.connection->sendLine(QStringLiteral("PRIVMSG ") + (toChannel ? chat->channel : nick) +
                                 QStringLiteral(" :!") + nick + u' ' + file);
    // Echoes the request into the chat it came from.
    m_parts.writer->writeChatLine(
        chat, QStringLiteral("- Requesting ") + file + QStringLiteral(" from ") + nick + u'.', 0);
}

QString ChatLinkActions::ownNick() const {
    return m_parts.connection->defaultNick();
}

void ChatLinkActions::openPrivateChat(const QString& nick) {
    m_parts.sender->startPrivateChat(nick);
}

void ChatLinkActions::askDccChat(const QString& nick) {
    DccActions* dcc = m_parts.dcc;
    // The answer comes later, so the DCC part and the nick are copied into the callback. A chat is
    // offered only on yes.
    m_parts.ui->askYesNoLater(QStringLiteral("Are you sure you want to Start a DCC Chat with ") +
                                  nick + u'?',
                              [dcc, nick](bool yes) {
                                  if (yes) dcc->offerChat(nick);
                              });
}

} // namespace zephlin
