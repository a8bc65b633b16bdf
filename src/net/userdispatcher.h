#pragma once

#include "net/channelmodes.h"

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace zephlin {

class ServerConnection;
class IrcMessage;
class Tpickeritem;

// A line from a user, with the sender as every handler needs it; the
// handlers read the rest from its parameters.
struct UserLine {
    const IrcMessage& message;
    QString nick;    // as received
    QString address; // user@host, lower-cased
    QString target;  // the first parameter
};

// Lines whose prefix names a user: messages, notices, joins, parts, quits,
// nick changes, topics, invitations, kicks and mode changes.
class UserMessageDispatcher {
public:
    // The sender of the modes a 324 reply reports.
    static const QString ModeQuerySender;

    explicit UserMessageDispatcher(ServerConnection& connection);
    void dispatchUserLine(const IrcMessage& line);
    // Senders whose away reply is still remembered.
    qsizetype awayAnsweredCount() const { return m_awayAnswered.size(); }

private:
    using Handler = void (UserMessageDispatcher::*)(const UserLine&);
    struct Command {
        QLatin1StringView name;
        Handler handler;
        bool checked; // passes the ignore list and flood protection first
    };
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
    void onAway(const UserLine& line);

    void privateMessage(const UserLine& line, const QString& text);
    void channelMessage(const UserLine& line, const QString& channel, QChar rank,
                        const QString& text);
    void noticeText(const UserLine& line, const QString& text);
    bool answerAway(const QString& nick);
    // "@#chan": the channel and the rank prefix, or nullopt.
    std::optional<std::pair<QString, QChar>> statusTarget(const QString& target) const;
    QString rankWords(QChar prefix) const;
    void applyMode(Tpickeritem* chat, const UserLine& line, const ModeChange& change);
    void applyFlagMode(Tpickeritem* chat, const UserLine& line, const ModeChange& change,
                       bool shown);
    void applyRankMode(Tpickeritem* chat, const UserLine& line, const ModeChange& change,
                       bool shown);

    ServerConnection& m_connection;
    std::vector<Command> m_commands;
    // When each sender last got the away reply, so two clients that are
    // both away don't answer each other forever.
    QHash<QString, qint64> m_awayAnswered;
};

} // namespace zephlin
