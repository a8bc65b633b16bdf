/*
 * Adapts the server connection to the DccLink interface that DCC code uses. The class holds only a
 * reference, so the connection must outlive this link.
 */
#pragma once

#include "dcc/dcclink.h"

namespace zephlin {

// A forward declaration is enough here, because only a reference is kept.
class ServerConnection;

// DCC's view of the server connection.
class ConnectionDccLink : public DccLink {
public:
    explicit ConnectionDccLink(ServerConnection& connection) : m_connection(connection) {}

    void sendLine(const QString& line) override;
    void setStatus(const QString& text) override;
    QString defaultNick() const override;
    QString localAddress() const override;
    void fireChatEvent(Tpickeritem* chat, const QString& event,
                       const QStringList& args = {}) override;
    void ignoreUser(const QString& nick, const QString& address) override;
    void redispatch(const QString& line) override;
    QString formatDccChatLine(const QString& nick, const QString& line) override;

private:
    // Not owned. Every call goes to this connection.
    ServerConnection& m_connection;
};

} // namespace zephlin
