/*
 * Parses comma-separated port lists and chooses the port and nickname for the next connect
 * attempt, each by stepping to the entry after the current one and wrapping to the first.
 */
#include "net/login.h"

namespace zephlin {

std::optional<ServerPort> ServerPort::parse(QStringView entry) {
    ServerPort port;
    if (entry.startsWith(u'+')) {
        port.tls = true;
        entry = entry.mid(1);
    }
    // Empty digits read as 0, as a bare comma always did.
    for (QChar c : entry)
        if (!c.isDigit()) return std::nullopt;
    port.number = entry.toInt();
    return port;
}

std::optional<ServerPort> choosePort(const QString& host, const QString& portText,
                                     const QString& currentHost, int currentPort, bool currentTls) {
    QList<ServerPort> ports;
    for (const QString& entry : portText.split(u',')) {
        const std::optional<ServerPort> port = ServerPort::parse(entry);
        // One bad entry rejects the whole list: "6667,abc" gives nullopt, not 6667.
        if (!port) return std::nullopt;
        ports.append(*port);
    }
    if (host != currentHost) return ports.first();
    // A port above the mark means the last login completed, so it is kept without the mark:
    // 1006697 with TLS gives +6697.
    if (currentPort > LoggedInPortMark)
        return ServerPort{currentPort - LoggedInPortMark, currentTls};
    if (ports.size() == 1) return ports.first();
    const qsizetype last = ports.indexOf(ServerPort{currentPort, currentTls});
    // A current port that is not in the list, or is its last entry, wraps to the first one.
    if (last < 0 || last == ports.size() - 1) return ports.first();
    return ports[last + 1];
}

QString nextNickname(const QStringList& nicks, const QString& nick) {
    if (nicks.isEmpty()) return nick;
    const qsizetype at = nicks.indexOf(nick);
    if (at < 0 || at == nicks.size() - 1) return nicks.first();
    return nicks[at + 1];
}

} // namespace zephlin
