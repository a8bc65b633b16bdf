#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zephlin {

// Added to the port once a login on it completed, so the next connect to the
// same host keeps that port.
constexpr int LoggedInPortMark = 1000000;

// The port for a connect: the first listed for a new host, the same one after
// a completed login, else the next one in the list. nullopt when the list
// holds anything but digits and commas.
std::optional<int> choosePort(const QString& host, const QString& portText,
                              const QString& currentHost, int currentPort);

// The entry after nick in the sorted list (exact match); the first entry when
// nick is the last or is not listed.
QString nextNickname(const QStringList& nicks, const QString& nick);

} // namespace zephlin
