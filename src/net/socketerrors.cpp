/*
 * Turns socket failures into status texts. socketErrorCode maps a Qt socket error onto one of the
 * classic error numbers, and socketErrorText names a number. socketErrorMessage puts both into a
 * message template.
 */
#include "net/socketerrors.h"

#include <QHash>

namespace zephlin {

QString socketErrorText(int code) {
    // A function-local static, built on the first call and shared by every later call.
    static const QHash<int, QString> texts{
        {ErrAddressInUse, QStringLiteral("Address already in use")},
        {ErrAddressNotAvailable, QStringLiteral("Can't assign requested address")},
        {ErrNetworkDown, QStringLiteral("Network is down")},
        {ErrNetworkUnreachable, QStringLiteral("Network is unreachable")},
        {ErrConnectionAborted, QStringLiteral("Software caused connection abort")},
        {ErrConnectionReset, QStringLiteral("Connection reset by peer")},
        {ErrTimedOut, QStringLiteral("Connection timed out")},
        {ErrConnectionRefused, QStringLiteral("Connection refused")},
        {ErrHostUnreachable, QStringLiteral("No route to host")},
        {ErrHostNotFound, QStringLiteral("Host not found")},
        {11002, QStringLiteral("Non-Authoritative Host not found")},
        {11003, QStringLiteral("Non-Recoverable errors: FORMERR, REFUSED, NOTIMP")},
        {11004, QStringLiteral("Valid name, no data record of requested type")},
    };
    // A number not in the table, including one from a caller outside this enum, reads as "Unknown
    // error".
    return texts.value(code, QStringLiteral("Unknown error"));
}

QString socketMessageText(int message) {
    switch (message) {
    case MsgConnecting:
        return QStringLiteral("Error %1 (%2) connecting");
    case MsgGetsockname:
        return QStringLiteral("Error %1 (%2) calling getsockname");
    case MsgListening:
        return QStringLiteral("Error %1 (%2) listining");
    case MsgSocketAlreadyOpened:
        return QStringLiteral("Socket Already opened");
    // Any message number not listed falls back to the generic template, which still carries the
    // code and its name.
    default:
        return QStringLiteral("Error %1 (%2)");
    }
}

QString socketErrorMessage(int message, int code) {
    const QString format = socketMessageText(message);
    // Templates with no %1 marker, such as the already-opened text, are returned as they are, and
    // no arg() call is made on them.
    if (!format.contains(QLatin1String("%1")))
        return format;
    // The first arg fills %1 and the second %2; for example, (MsgConnecting, ErrTimedOut) gives
    // "Error 10060 (Connection timed out) connecting".
    return format.arg(code).arg(socketErrorText(code));
}

int socketErrorCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return ErrConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError:
        return ErrConnectionReset;
    case QAbstractSocket::HostNotFoundError:
        return ErrHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return ErrTimedOut;
    case QAbstractSocket::NetworkError:
        return ErrNetworkUnreachable;
    case QAbstractSocket::AddressInUseError:
        return ErrAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return ErrAddressNotAvailable;
    // Every Qt error not listed above is reported as ErrNetworkDown.
    default:
        return ErrNetworkDown;
    }
}

} // namespace zephlin
