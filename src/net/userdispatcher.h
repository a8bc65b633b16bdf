#pragma once

#include "net/channelmodes.h"

#include <QHash>
#include <QString>
#include <optional>

namespace zephlin {

class ServerConnection;
class Tpickeritem;

// ":nick!user@host COMMAND target :trailing", cut once.
struct UserLine {
    QString nick;    // as received
    QString address; // lower-cased
    QString command; // upper-cased
    QString target;
    QString trailing;
};

// nullopt for a line without "!" or without the blanks a user line has.
std::optional<UserLine> parseUserLine(const QString& line);

// Lines whose prefix names a user: messages, notices, joins, parts, quits,
// nick changes, topics, invitations, kicks and mode changes.
class UserMessageDispatcher {
public:
    // The sender of the modes a 324 reply reports.
    static const QString ModeQuerySender;

    explicit UserMessageDispatcher(ServerConnection& connection);
    void dispatchUserLine(const QString& line);

private:
    using Handler = void (UserMessageDispatcher::*)(const UserLine&);
    bool isMe(const QString& nick) const;
    void write(Tpickeritem* chat, const QString& text, int style = 0);
    void fire(Tpickeritem* chat, const QString& event, const QStringList& args = {});

    void onJoin(const UserLine& line);
    void onPart(const UserLine& line);
    void onQuit(const UserLine& line);
    void onNick(const UserLine& line);
    void onTopic(const UserLine& line);
    void onInvite(const UserLine& line);
    void onKick(const UserLine& line);
    void onPrivmsg(const UserLine& line);
    void onNotice(const UserLine& line);
    void onMode(const UserLine& line);

    void privateMessage(const UserLine& line);
    void noticeText(const UserLine& line, const QString& text);
    void applyMode(Tpickeritem* chat, const UserLine& line, const ModeChange& change);
    void applyFlagMode(Tpickeritem* chat, const UserLine& line, const ModeChange& change,
                       bool shown);
    void applyRankMode(Tpickeritem* chat, const UserLine& line, const ModeChange& change,
                       bool shown);

    ServerConnection& m_connection;
    QHash<QString, Handler> m_handlers;
    // When each sender last got the away reply, so two clients that are
    // both away don't answer each other forever.
    QHash<QString, qint64> m_awayAnswered;
};

} // namespace zephlin
