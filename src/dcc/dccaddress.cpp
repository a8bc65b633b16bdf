/*
 * Converts between the address forms in DCC offers and picks a free listening port.
 */
#include "dcc/dccaddress.h"

#include "net/ctcp.h"

#include <QHostAddress>
#include <QSet>
#include <cmath>

namespace zephlin {

QString addresstonumber(const QString& dotted) {
    const QStringList parts = dotted.split(u'.');
    if (parts.size() < 4)
        return {};
    double sum = 0;
    const double weights[] = {16777216.0, 65536.0, 256.0, 1.0};
    for (int i = 0; i < 4; ++i)
        sum += std::round(parts[i].trimmed().toDouble()) * weights[i];
    return QString::number(qint64(sum));
}

QString offerAddressField(const QString& localAddress) {
    QHostAddress address(localAddress);
    bool mappedOk = false;
    // This also succeeds for IPv4-mapped IPv6 addresses, so those go out as a number too.
    const quint32 mapped = address.toIPv4Address(&mappedOk);
    if (mappedOk)
        return QString::number(mapped);
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return address.toString();
    // Text that does not parse as an address falls back to the dotted-number arithmetic.
    return addresstonumber(localAddress);
}

QString hostFromOfferAddress(const QString& field) {
    const QString text = field.trimmed();
    // A colon can only mean IPv6 text. Anything else that fails to parse as IPv6 gives empty text.
    if (text.contains(u':')) {
        const QHostAddress address(text);
        return address.protocol() == QAbstractSocket::IPv6Protocol ? address.toString() : QString();
    }
    for (const QChar c : text)
        if (!c.isDigit())
            return {};
    const QString dotted = numberToDotted(text);
    return dotted == QLatin1String("-1") ? QString() : dotted;
}

int choosedccport(const QList<int>& taken, int first, int last) {
    const QSet<int> used(taken.begin(), taken.end());
    // Bounds are clamped to the valid ports, with last never below first. For taken ports 1060 and
    // 1061, the result is 1062.
    first = qBound(1, first, 65535);
    last = qBound(first, last, 65535);
    for (int port = first; port <= last; ++port)
        if (!used.contains(port))
            return port;
    return 0;
}

} // namespace zephlin
