/*
 * Passes the ignore list's host calls on to the server connection. While no connection has been
 * set, each call does nothing or returns an empty value. Chat events go out with a null chat.
 */
#include "protection/connectionprotectionlink.h"

#include "core/chatevents.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

namespace zephlin {

void ConnectionProtectionLink::setStatus(const QString& text) {
    if (m_connection) m_connection->setStatus(text);
}

void ConnectionProtectionLink::fireChatEvent(const QString& event, const QStringList& args) {
    if (m_connection) m_connection->chatEvents().fireChatEvent(nullptr, event, args);
}

QString ConnectionProtectionLink::defaultNick() const {
    return m_connection ? m_connection->defaultNick() : QString();
}

QStringList ConnectionProtectionLink::nicknames() const {
    return m_connection ? m_connection->settings().user.nicks : QStringList();
}

void ConnectionProtectionLink::changeNickname(const QString& nick) {
    if (m_connection) m_connection->changeNickname(nick);
}

} // namespace zephlin
