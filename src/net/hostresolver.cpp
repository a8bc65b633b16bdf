/*
 * Looks up a host name with QHostInfo and hands the callback a single address as text, choosing
 * the first IPv4 entry and otherwise the first entry of any family.
 */
#include "net/hostresolver.h"

#include "net/socketerrors.h"

#include <QHostAddress>
#include <QHostInfo>

namespace zephlin {

namespace {
QString preferredAddress(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return addresses.isEmpty() ? QString() : addresses.first().toString();
}
} // namespace

void SystemHostResolver::lookup(const QString& host, QObject* context, Callback done) {
    QHostInfo::lookupHost(host, context, [done](const QHostInfo& info) {
        HostLookupResult result;
        result.address = preferredAddress(info.addresses());
        // A result with no usable address counts as failed, even when QHostInfo reports no error.
        if (info.error() != QHostInfo::NoError || result.address.isEmpty())
            result.errorCode = ErrHostNotFound;
        done(result);
    });
}

} // namespace zephlin
