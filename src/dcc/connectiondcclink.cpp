/*
 * Each method forwards to the server connection or to one of its parts: chat events, protection or
 * CTCP. The link thereby lets DCC code reach the connection without depending on it.
 */
#include "dcc/connectiondcclink.h"

#include "core/chatevents.h"
#include "net/serverconnection.h"

namespace zephlin {

void ConnectionDccLink::sendLine(const QString& line) {
    m_connection.sendLine(line);
}

void ConnectionDccLink::setStatus(const QString& text) {
    m_connection.setStatus(text);
}

QString ConnectionDccLink::defaultNick() const {
    return m_connection.defaultNick();
}

QString ConnectionDccLink::localAddress() const {
    // While the connection is down there is no local address, and callers get empty text.
    return m_connection.isConnected() ? m_connection.localAddress() : QString();
}

void ConnectionDccLink::fireChatEvent(Tpickeritem* chat, const QString& event,
                                      const QStringList& args) {
    m_connection.chatEvents().fireChatEvent(chat, event, args);
}

void ConnectionDccLink::ignoreUser(const QString& nick, const QString& address) {
    // Users ignored from a DCC prompt get the default ignore time, not one chosen by the caller.
    m_connection.protection().addIgnore(nick, address, UseDefaultIgnoreTime);
}

void ConnectionDccLink::redispatch(const QString& line) {
    m_connection.handleServerLine(line);
}

QString ConnectionDccLink::formatDccChatLine(const QString& nick, const QString& line) {
    return m_connection.ctcp().formatDccChatLine(nick, line);
}

} // namespace zephlin
