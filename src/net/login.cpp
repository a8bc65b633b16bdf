#include "net/login.h"

namespace zephlin {

std::optional<int> choosePort(const QString& host, const QString& portText,
                              const QString& currentHost, int currentPort) {
    for (QChar c : portText)
        if (!c.isDigit() && c != u',')
            return std::nullopt;
    QList<int> ports;
    for (const QString& entry : portText.split(u','))
        ports.append(entry.toInt());
    if (host != currentHost)
        return ports.first();
    if (currentPort > LoggedInPortMark)
        return currentPort - LoggedInPortMark;
    if (ports.size() == 1)
        return ports.first();
    const qsizetype last = ports.indexOf(currentPort);
    if (last < 0 || last == ports.size() - 1)
        return ports.first();
    return ports[last + 1];
}

QString nextNickname(const QStringList& nicks, const QString& nick) {
    if (nicks.isEmpty())
        return nick;
    const qsizetype at = nicks.indexOf(nick);
    if (at < 0 || at == nicks.size() - 1)
        return nicks.first();
    return nicks[at + 1];
}

} // namespace zephlin
