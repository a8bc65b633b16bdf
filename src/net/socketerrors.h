#pragma once

#include <QAbstractSocket>
#include <QString>

namespace zephlin {

// The classic socket error numbers the status texts have always carried.
enum SocketErrorCode : int {
    ErrAddressInUse = 10048,
    ErrAddressNotAvailable = 10049,
    ErrNetworkDown = 10050,
    ErrNetworkUnreachable = 10051,
    ErrConnectionAborted = 10053,
    ErrConnectionReset = 10054,
    ErrTimedOut = 10060,
    ErrConnectionRefused = 10061,
    ErrHostUnreachable = 10065,
    ErrHostNotFound = 11001,
};

// Library message numbers used here.
enum SocketMessage : int {
    MsgConnecting = 25008,
    MsgGetsockname = 25011,
    MsgListening = 25013,
    MsgSocketAlreadyOpened = 25020,
};

QString socketErrorText(int code);
// "Error %d (%s) connecting" and its siblings.
QString socketErrorMessage(int message, int code);
QString socketMessageText(int message);
int socketErrorCode(QAbstractSocket::SocketError error);

} // namespace zephlin
