#include "net/serverdispatcher.h"

#include "core/frontend.h"
#include "net/serverconnection.h"

namespace zephlin {

ServerMessageDispatcher::ServerMessageDispatcher(ServerConnection& connection)
    : m_connection(connection) {
    buildTable();
}

void ServerMessageDispatcher::buildTable() {
    for (int n : {1, 2, 3, 4, 255, 265, 266, 372, 375, 377})
        m_numerics.insert(n, &ServerMessageDispatcher::toServerView);
    m_numerics.insert(251, &ServerMessageDispatcher::userCountSummary);
    m_numerics.insert(252, &ServerMessageDispatcher::userCountSummaryMore);
    m_numerics.insert(376, &ServerMessageDispatcher::endOfMotd);
    m_numerics.insert(422, &ServerMessageDispatcher::noMotd);
    m_numerics.insert(433, &ServerMessageDispatcher::nicknameInUse);
    for (int n : {443, 467, 482})
        m_numerics.insert(n, &ServerMessageDispatcher::statusErrorAsReceived);

    m_errorTexts = {
        {401, QStringLiteral("ERROR: %1 doesn't exist on this IRC Network.")},
        {406, QStringLiteral("ERROR: %1 doesn't exist on this IRC Network.")},
        {402, QStringLiteral("ERROR: %1 is not a server on this IRC Network.")},
        {403, QStringLiteral("ERROR: %1 does not exist on this IRC Network.")},
        {404, QStringLiteral("ERROR:  Cannot send to %1.")},
        {405, QStringLiteral("ERROR:  The IRC Server won't allow you to join any more channels.")},
        {407, QStringLiteral("ERROR: Duplicate recipients. No message send to %1.")},
        {411, QStringLiteral("ERROR: No recipient given for this command: %1")},
        {412, QStringLiteral("ERROR: No text to send")},
        {421, QStringLiteral("ERROR: Unknown command: %1")},
        {432, QStringLiteral("ERROR: %1 cannot be used as a Nickname.")},
        {436, QStringLiteral("ERROR: Server has no MOTD.")},
        {442, QStringLiteral("ERROR: You're not on %1")},
        {471, QStringLiteral("ERROR: Can't Join %1 because it is full.")},
        {473, QStringLiteral("ERROR: %1 is Invite-Only.  You can't Join it.")},
        {474, QStringLiteral("ERROR: Can't Join %1.  You're Banned from this Channel.")},
        {475, QStringLiteral("ERROR: Wrong Channel Password.")},
    };
    for (auto it = m_errorTexts.cbegin(); it != m_errorTexts.cend(); ++it)
        m_numerics.insert(it.key(), &ServerMessageDispatcher::statusError);
}

void ServerMessageDispatcher::clearCollections() { m_summaryText.clear(); }

void ServerMessageDispatcher::dispatchServerLine(const QString& rawLine) {
    const std::optional<ServerLine> line = parseServerLine(rawLine);
    if (!line)
        return;
    if (m_connection.serverPrefix().isEmpty())
        m_connection.learnServerPrefix(line->prefix);
    if (!line->hasTarget)
        return;
    if (m_connection.loginCheck(*line))
        return;
    if (line->command == QLatin1String("NOTICE")) {
        m_connection.frontEnd().appendServerMessage(line->text);
        return;
    }
    if (const Handler handler = m_numerics.value(line->number, nullptr))
        (this->*handler)(*line);
}

void ServerMessageDispatcher::toServerView(const ServerLine& line) {
    m_connection.frontEnd().appendServerMessage(line.text);
}

void ServerMessageDispatcher::userCountSummary(const ServerLine& line) {
    m_summaryText = QString(line.text).remove(u':');
    m_connection.frontEnd().appendServerMessage(m_summaryText);
}

void ServerMessageDispatcher::userCountSummaryMore(const ServerLine& line) {
    const QString text = QString(line.text).remove(u':');
    m_summaryText += QStringLiteral(", ") + text;
    m_connection.setStatus(m_summaryText);
    m_connection.frontEnd().appendServerMessage(text);
}

void ServerMessageDispatcher::endOfMotd(const ServerLine& line) {
    m_connection.completeLogin(line.target);
}

void ServerMessageDispatcher::noMotd(const ServerLine& line) {
    m_connection.setStatus(QStringLiteral("ERROR: Server has no MOTD."));
    m_connection.completeLogin(line.target);
}

void ServerMessageDispatcher::nicknameInUse(const ServerLine& line) {
    if (const auto refused = line.firstWord())
        m_connection.nicknameRefused(*refused);
}

void ServerMessageDispatcher::statusError(const ServerLine& line) {
    const QString format = m_errorTexts.value(line.number);
    if (!format.contains(QLatin1String("%1"))) {
        m_connection.setStatus(format);
        return;
    }
    if (const auto word = line.firstWord())
        m_connection.setStatus(format.arg(*word));
}

void ServerMessageDispatcher::statusErrorAsReceived(const ServerLine& line) {
    if (line.rest.contains(u' '))
        m_connection.setStatus(QStringLiteral("ERROR: ") + line.rest);
}

} // namespace zephlin
