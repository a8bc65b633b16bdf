/*
 * Forwards the channel list's requests to the server connection and favourites to the stored
 * callback; while either target is unset, calls do nothing and serverName returns an empty string.
 */
#include "chanlist/connectionlisthost.h"

#include "net/serverconnection.h"

namespace zephlin {

void ConnectionListHost::sendLine(const QString& line) {
    if (m_connection) m_connection->sendLine(line);
}

void ConnectionListHost::setStatus(const QString& text) {
    if (m_connection) m_connection->setStatus(text);
}

QString ConnectionListHost::serverName() {
    return m_connection ? m_connection->currentServerHost() : QString();
}

void ConnectionListHost::addFavoriteChannel(const QString& channel) {
    if (m_addFavorite) m_addFavorite(channel);
}

} // namespace zephlin
