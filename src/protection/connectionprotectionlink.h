#pragma once

#include "protection/protectionhost.h"

namespace zephlin {

class ServerConnection;

// The ignore list's view of the server connection. The connection is built
// with the ignore list already in its services, so it is set afterwards;
// until then status lines and events go nowhere.
class ConnectionProtectionLink : public ProtectionHost {
public:
    void setConnection(ServerConnection* connection) { m_connection = connection; }

    void setStatus(const QString& text) override;
    void fireChatEvent(const QString& event, const QStringList& args) override;
    QString defaultNick() const override;
    QStringList nicknames() const override;
    void changeNickname(const QString& nick) override;

private:
    ServerConnection* m_connection = nullptr;
};

} // namespace zephlin
