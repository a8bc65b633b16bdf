#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

// What the ignore list needs from the connection: the status line, chat
// events and the user's nicknames.
class ProtectionHost {
public:
    virtual ~ProtectionHost() = default;
    virtual void setStatus(const QString& text) = 0;
    // Raised with no chat.
    virtual void fireChatEvent(const QString& event, const QStringList& args) = 0;
    virtual QString defaultNick() const = 0;
    // mynicklistbox, in its order.
    virtual QStringList nicknames() const = 0;
    virtual void changeNickname(const QString& nick) = 0;
};

} // namespace zephlin
