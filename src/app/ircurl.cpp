#include "app/ircurl.h"

#include <QUrl>

namespace zephlin {

std::optional<IrcUrl> parseIrcUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool tls = scheme == QLatin1String("ircs");
    if (!url.isValid() || (scheme != QLatin1String("irc") && !tls) || url.host().isEmpty())
        return std::nullopt;
    IrcUrl result;
    result.host = url.host();
    result.tls = tls;
    const int port = url.port() > 0 ? url.port() : (tls ? 6697 : 6667);
    result.port = (tls ? QStringLiteral("+") : QString()) + QString::number(port);
    // "#" starts a fragment in a URL; "irc://host/#chan" keeps it there.
    QString channel = url.path(QUrl::FullyDecoded);
    if (channel.startsWith(u'/'))
        channel.remove(0, 1);
    if (channel.isEmpty() && url.hasFragment())
        channel = QStringLiteral("#") + url.fragment(QUrl::FullyDecoded);
    channel = channel.section(u',', 0, 0).trimmed();
    if (!channel.isEmpty() && channel != QLatin1String("#")) {
        if (!channel.startsWith(u'#') && !channel.startsWith(u'&'))
            channel.prepend(u'#');
        if (!channel.contains(u' '))
            result.channel = channel;
    }
    return result;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A trailing --home or --ident-port with no value falls through to the unknown-argument
        // error. A non-numeric port becomes 0.
        if ((arg == QLatin1String("--home") || arg == QLatin1String("--ident-port")) &&
            i + 1 < arguments.size()) {
            const QString value = arguments[++i];
            if (arg == QLatin1String("--home"))
                line.home = value;
            else
                line.identPort = value.toInt();
        } else if (arg.startsWith(QLatin1String("--home="))) {
            line.home = arg.mid(7);
        } else if (arg.startsWith(QLatin1String("irc:"), Qt::CaseInsensitive) ||
                   arg.startsWith(QLatin1String("ircs:"), Qt::CaseInsensitive)) {
            line.url = parseIrcUrl(arg);
            // Only the last error is kept. Later arguments still parse, and a later URL replaces
            // an earlier one.
            if (!line.url)
                line.error = QStringLiteral("Not an irc:// address: ") + arg;
        } else {
            line.error = QStringLiteral("Unknown argument: ") + arg;
        }
    }
    return line;
}

} // namespace zephlin
