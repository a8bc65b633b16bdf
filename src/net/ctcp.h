#pragma once

#include <QString>

namespace zephlin {

class ServerConnection;
class Tpickeritem;

// Decimal DCC address to dotted text; "-1" when it is not a usable number.
QString numberToDotted(const QString& text);

// CTCP inside PRIVMSG and NOTICE: answers, actions, sounds, DCC offers, and
// the replies to the user's own queries.
class CtcpHandler {
public:
    explicit CtcpHandler(ServerConnection& connection);

    void handleCtcpRequest(const QString& nick, const QString& address, const QString& target,
                           const QString& body);
    // False when the reply is not one of ours; it is then shown as a notice.
    bool handleCtcpReply(const QString& nick, const QString& body);
    void handleSoundRequest(const QString& nick, const QString& text);
    QString formatDccChatLine(const QString& nick, const QString& line);

private:
    void onSound(const QString& nick, const QString& target, const QString& body);
    void onVersion(const QString& nick, const QString& address);
    void onTime(const QString& nick, const QString& address);
    void onPing(const QString& nick, const QString& address, const QString& body);
    void onAction(const QString& nick, const QString& address, const QString& target,
                  const QString& body);
    bool dccRequest(const QString& nick, const QString& address, const QString& body);
    // The sound folder's file of that name in any case, or empty when there
    // is none or it would leave the folder.
    QString soundPath(const QString& fileName) const;

    ServerConnection& m_connection;
};

} // namespace zephlin
