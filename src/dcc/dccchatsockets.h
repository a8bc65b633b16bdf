#pragma once

#include <QTcpServer>
#include <QTcpSocket>

namespace zephlin {

// This side accepted an offer and connects out to the peer.
class tdccchatoutsocket : public QTcpSocket {
    Q_OBJECT
public:
    using QTcpSocket::QTcpSocket;
    QString nick;
};

// This side offered and listens; it takes one connection, then stops
// listening, but keeps its port counted as taken while its chat is open.
class tdccchatinsocket : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
    QString nick;
    bool fileserver = false;
    int port = 0;
    bool accepted = false;
};

} // namespace zephlin
