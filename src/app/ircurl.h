#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zephlin {

struct IrcUrl {
    QString host;
    QString port = QStringLiteral("6667"); // "+6697" for ircs
    QString channel; // "#name", or empty
    bool tls = false;
};

// irc://HOST[:PORT][/CHANNEL], or ircs:// for TLS (port 6697 unless given);
// the channel may be written #name, %23name or name.
std::optional<IrcUrl> parseIrcUrl(const QString& text);

struct CommandLine {
    QString home;
    std::optional<IrcUrl> url;
    int identPort = -1; // -1: the standard port; 0: any free port
    QString error;     // set when the arguments can't be used
};

CommandLine parseCommandLine(const QStringList& arguments);

} // namespace zephlin
