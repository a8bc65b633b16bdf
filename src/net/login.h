#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace zephlin {

// Added to the port once a login on it completed, so the next connect to the
// same host keeps that port.
constexpr int LoggedInPortMark = 1000000;

// One entry of a port list: "6667", or "+6697" for TLS.
struct ServerPort {
    int number = 0;
    bool tls = false;

    // nullopt unless digits, with at most one leading "+".
    static std::optional<ServerPort> parse(QStringView entry);
    QString text() const {
        return (tls ? QStringLiteral("+") : QString()) + QString::number(number);
    }
    bool operator==(const ServerPort&) const = default;
};

// The port for a connect: the first listed for a new host, the same one after
// a completed login, else the next one in the list. nullopt when an entry
// is anything but digits with an optional leading "+".
std::optional<ServerPort> choosePort(const QString& host, const QString& portText,
                                     const QString& currentHost, int currentPort,
                                     bool currentTls = false);

// The entry after nick in the sorted list (exact match); the first entry when
// nick is the last or is not listed.
QString nextNickname(const QStringList& nicks, const QString& nick);

} // namespace zephlin
