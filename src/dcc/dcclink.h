#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

class Tpickeritem;

// What DCC needs of the server connection and the rest of the program;
// app wires the real parts, tests a recorder.
class DccLink {
public:
    virtual ~DccLink() = default;
    virtual void sendLine(const QString& line) = 0;
    virtual void setStatus(const QString& text) = 0;
    virtual QString defaultNick() const = 0;
    // The local address of the server connection, dotted IPv4 or IPv6 text;
    // empty while not connected.
    virtual QString localAddress() const = 0;
    virtual void fireChatEvent(Tpickeritem* chat, const QString& event,
                               const QStringList& args = {}) = 0;
    // "Ignore this User" / "Ignore": for the default ignore time.
    virtual void ignoreUser(const QString& nick, const QString& address) = 0;
    // A queued offer's server line handed to the dispatcher again.
    virtual void redispatch(const QString& line) = 0;
    // A DCC chat line as the chat shows it (actions, sounds).
    virtual QString formatDccChatLine(const QString& nick, const QString& line) = 0;

    void sendCtcp(const QString& nick, const QString& text) {
        sendLine(QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :") + QChar(1) + text +
                 QChar(1));
    }
    // What our offers carry: the address set for NAT, else the connection's.
    QString offerAddress(const QString& configured) const {
        const QString trimmed = configured.trimmed();
        return trimmed.isEmpty() ? localAddress() : trimmed;
    }
};

} // namespace zephlin
