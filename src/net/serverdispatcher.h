#pragma once

#include "net/serverline.h"

#include <QHash>
#include <QString>

namespace zephlin {

class ServerConnection;

// Lines whose prefix is the server's own name: numerics and server notices.
class ServerMessageDispatcher {
public:
    explicit ServerMessageDispatcher(ServerConnection& connection);
    void dispatchServerLine(const QString& line);
    void clearCollections();

private:
    using Handler = void (ServerMessageDispatcher::*)(const ServerLine&);
    void buildTable();
    void toServerView(const ServerLine& line);
    void userCountSummary(const ServerLine& line);
    void userCountSummaryMore(const ServerLine& line);
    void endOfMotd(const ServerLine& line);
    void noMotd(const ServerLine& line);
    void nicknameInUse(const ServerLine& line);
    void statusError(const ServerLine& line);
    void statusErrorAsReceived(const ServerLine& line);
    void supported(const ServerLine& line);
    void channelCount(const ServerLine& line);
    void awayReply(const ServerLine& line);
    void userhostReply(const ServerLine& line);
    void isonReply(const ServerLine& line);
    void whoisUser(const ServerLine& line);
    void whoisServer(const ServerLine& line);
    void whoisOperator(const ServerLine& line);
    void whoisIdle(const ServerLine& line);
    void whoisChannels(const ServerLine& line);
    void whoisEnd(const ServerLine& line);
    void listStart(const ServerLine& line);
    void listEntry(const ServerLine& line);
    void listEnd(const ServerLine& line);
    void channelModes(const ServerLine& line);
    void initialTopic(const ServerLine& line);
    void listRefused(const ServerLine& line);
    void namesReply(const ServerLine& line);
    void namesEnd(const ServerLine& line);
    void banEntry(const ServerLine& line);
    void banListEnd(const ServerLine& line);

    ServerConnection& m_connection;
    QHash<int, Handler> m_numerics;
    // Error numerics shown in the status line; %1 is the text's first word.
    QHash<int, QString> m_errorTexts;
    QString m_summaryText;
};

} // namespace zephlin
