#pragma once

#include "chanlist/channellist.h"

#include <functional>

namespace zephlin {

class ServerConnection;

// The channel list's host through the server connection, which is built
// after the list it feeds; favourites go to whoever keeps them.
class ConnectionListHost : public ChannelListHost {
public:
    void setConnection(ServerConnection* connection) { m_connection = connection; }
    void setFavorites(std::function<void(const QString&)> add) { m_addFavorite = std::move(add); }

    void sendLine(const QString& line) override;
    void setStatus(const QString& text) override;
    QString serverName() override;
    void addFavoriteChannel(const QString& channel) override;

private:
    ServerConnection* m_connection = nullptr;
    std::function<void(const QString&)> m_addFavorite;
};

} // namespace zephlin
