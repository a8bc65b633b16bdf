/*
 * Declares the handler for lines whose prefix is the server's own name, bound to one
 * ServerConnection. Every private handler has the Handler signature, a member pointer taking the
 * parsed IrcMessage. That lets the two hash tables map an int numeric, or a command word, straight
 * to a handler. A third table keeps status texts for error numerics, whose %1 is filled from the
 * text's first word.
 */
#pragma once

#include <QHash>
#include <QString>

namespace zephlin {

class IrcMessage;
class ServerConnection;

// Lines whose prefix is the server's own name: numerics and server notices.
class ServerMessageDispatcher {
public:
    // The connection is kept by reference, so it has to outlive this dispatcher.
    explicit ServerMessageDispatcher(ServerConnection& connection);
    void dispatchServerLine(const IrcMessage& line);
    void clearCollections();

private:
    using Handler = void (ServerMessageDispatcher::*)(const IrcMessage&);
    void buildTable();
    void toServerView(const IrcMessage& line);
    void userCountSummary(const IrcMessage& line);
    void userCountSummaryMore(const IrcMessage& line);
    void endOfMotd(const IrcMessage& line);
    void noMotd(const IrcMessage& line);
    void nicknameInUse(const IrcMessage& line);
    void statusError(const IrcMessage& line);
    void statusErrorAsReceived(const IrcMessage& line);
    void supported(const IrcMessage& line);
    void channelCount(const IrcMessage& line);
    void awayReply(const IrcMessage& line);
    void whoReply(const IrcMessage& line);
    void userhostReply(const IrcMessage& line);
    void isonReply(const IrcMessage& line);
    void whoisUser(const IrcMessage& line);
    void whoisServer(const IrcMessage& line);
    void whoisOperator(const IrcMessage& line);
    void whoisIdle(const IrcMessage& line);
    void whoisChannels(const IrcMessage& line);
    void whoisEnd(const IrcMessage& line);
    void listStart(const IrcMessage& line);
    void listEntry(const IrcMessage& line);
    void listEnd(const IrcMessage& line);
    void channelModes(const IrcMessage& line);
    void initialTopic(const IrcMessage& line);
    void listRefused(const IrcMessage& line);
    void namesReply(const IrcMessage& line);
    void namesEnd(const IrcMessage& line);
    void banEntry(const IrcMessage& line);
    void banListEnd(const IrcMessage& line);
    void capability(const IrcMessage& line);
    void saslReply(const IrcMessage& line);
    void monitorOnline(const IrcMessage& line);
    void monitorOffline(const IrcMessage& line);
    void monitorListFull(const IrcMessage& line);

    // Not owned: every handler reaches the connection through this reference.
    ServerConnection& m_connection;
    // Keyed by the numeric as an int rather than by its digit text.
    QHash<int, Handler> m_numerics;
    // Commands other than numerics and NOTICE.
    QHash<QString, Handler> m_commands;
    // Error numerics shown in the status line; %1 is the text's first word.
    QHash<int, QString> m_errorTexts;
    QString m_summaryText;
};

} // namespace zephlin
