#pragma once

#include <QTcpServer>
#include <QTcpSocket>

namespace zephlin {

// This side connects out: to the peer's offer, or to where the peer listens
// in answer to our passive offer (answersOurOffer).
class tdccchatoutsocket : public QTcpSocket {
    Q_OBJECT
public:
    using QTcpSocket::QTcpSocket;
    QString nick;
    bool answersOurOffer = false;
    bool fileserver = false;
    QString token; // of our passive offer
};

// This side listens: for our offer, or for the peer of a passive offer we
// accepted (token set). It takes one connection, then stops listening, but
// keeps its port counted as taken while its chat is open.
class tdccchatinsocket : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
    QString nick;
    bool fileserver = false;
    int port = 0;
    bool accepted = false;
    QString token; // of the peer's passive offer
};

} // namespace zephlin
