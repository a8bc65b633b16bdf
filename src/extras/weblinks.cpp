#include "extras/weblinks.h"

namespace zephlin {

QString normaliseUrl(const QString& text) {
    const QString url = text.left(255);
    const qsizetype colon = url.indexOf(u':');
    QString scheme = colon < 0 ? QString() : url.left(colon) + u':';
    QString host;
    const qsizetype slashes = url.indexOf(QLatin1String("//"));
    if (slashes >= 0) {
        const qsizetype end = url.indexOf(u'/', slashes + 2);
        host = end < 0 ? url.mid(slashes + 2) : url.mid(slashes + 2, end - slashes - 2);
        if (!host.isEmpty()) host = QLatin1String("//") + host + u'/';
    }
    if (url.contains(QLatin1String("///"))) host = QStringLiteral("///");
    QString rest = url.mid(scheme.size() + host.size());
    if (scheme.isEmpty()) scheme = QStringLiteral("http:");
    if (host.isEmpty()) host = QStringLiteral("//");
    QString result = scheme.toLower() + host + rest;
    return result.replace(u'\\', u'/');
}

} // namespace zephlin
