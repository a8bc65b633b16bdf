/*
 * Runs IRCv3 capability negotiation at login and the SASL PLAIN exchange inside it. handleCap
 * parses each CAP line and dispatches on its subcommand; LS lines are gathered until the last one,
 * the wanted capabilities are requested, and ACK and NAK count open requests down until CAP END
 * goes out. An ACK of sasl holds CAP END back while AUTHENTICATE and the 90x numerics run, and the
 * welcome ends negotiation either way. m_ended lets CAP END be sent at most once.
 */
#include "net/capabilities.h"

#include "core/wiretext.h"
#include "net/ircmessage.h"
#include "net/serverconnection.h"
#include "settings/settings.h"

#include <algorithm>

namespace zephlin {

namespace {
const QString Sasl = QStringLiteral("sasl");
// Asked for whenever offered; sasl only with an account.
const QStringList Wanted = {QStringLiteral("multi-prefix"), QStringLiteral("away-notify"),
                            QStringLiteral("server-time")};
} // namespace

std::optional<CapLine> CapLine::parse(const IrcMessage& line) {
    if (!line.isCommand(QLatin1StringView("CAP")) || line.paramCount() < 2) return std::nullopt;
    CapLine cap;
    cap.subcommand = line.paramText(1).toUpper();
    int listAt = 2;
    // In "CAP * LS * :a b" the "*" at index 2 marks a continued list, which then sits one
    // parameter further on.
    if (line.paramCount() > 3 && line.param(2) == QLatin1String("*")) {
        cap.more = true;
        listAt = 3;
    }
    for (const QString& word : line.paramText(listAt).split(u' ', Qt::SkipEmptyParts)) {
        CapEntry entry;
        QStringView name = word;
        // "-away-notify" becomes a removal and "sasl=PLAIN,EXTERNAL" a name with a value; words
        // left with no name, such as "-" or "=x", are skipped.
        if (name.startsWith(u'-')) {
            entry.removed = true;
            name = name.mid(1);
        }
        const qsizetype equals = name.indexOf(u'=');
        if (equals >= 0) {
            entry.value = name.mid(equals + 1).toString();
            name = name.left(equals);
        }
        if (name.isEmpty()) continue;
        entry.name = asciiLower(name.toString());
        cap.caps.append(entry);
    }
    return cap;
}

QStringList saslPlainLines(const QString& account, const QString& password) {
    const QByteArray user = account.toUtf8();
    const QString encoded =
        QString::fromLatin1((user + '\0' + user + '\0' + password.toUtf8()).toBase64());
    QStringList lines;
    for (qsizetype at = 0; at < encoded.size(); at += CapNegotiation::SaslChunk)
        lines << QStringLiteral("AUTHENTICATE ") + encoded.mid(at, CapNegotiation::SaslChunk);
    if (encoded.size() % CapNegotiation::SaslChunk == 0) lines << QStringLiteral("AUTHENTICATE +");
    return lines;
}

CapNegotiation::CapNegotiation(ServerConnection& connection) : m_connection(connection) {
    m_handlers = {{QStringLiteral("LS"), &CapNegotiation::onList},
                  {QStringLiteral("ACK"), &CapNegotiation::onAck},
                  {QStringLiteral("NAK"), &CapNegotiation::onNak},
                  {QStringLiteral("NEW"), &CapNegotiation::onNew},
                  {QStringLiteral("DEL"), &CapNegotiation::onDel}};
}

void CapNegotiation::reset() {
    m_offered.clear();
    m_enabled.clear();
    m_requestsOpen = 0;
    m_started = m_ended = m_authenticating = false;
}

void CapNegotiation::start() {
    reset();
    m_started = true;
    // Version 302 lets LS entries carry values, such as sasl's mechanism list.
    m_connection.sendLine(QStringLiteral("CAP LS 302"));
}

QStringList CapNegotiation::enabled() const {
    QStringList caps(m_enabled.cbegin(), m_enabled.cend());
    // Sorted, as a QSet has no fixed order.
    caps.sort();
    return caps;
}

void CapNegotiation::handleCap(const IrcMessage& line) {
    const std::optional<CapLine> cap = CapLine::parse(line);
    if (!cap) return;
    // Subcommands with no handler, such as LIST, are ignored.
    if (const Handler handler = m_handlers.value(cap->subcommand, nullptr)) (this->*handler)(*cap);
}

bool CapNegotiation::saslWanted() const {
    const UserSettings& user = m_connection.settings().user;
    return !user.saslAccount.trimmed().isEmpty() && !user.saslPassword.isEmpty();
}

QStringList CapNegotiation::wantedAmong(const QList<CapEntry>& offered) const {
    QStringList wanted;
    for (const CapEntry& entry : offered) {
        if (m_enabled.contains(entry.name) || wanted.contains(entry.name)) continue;
        const bool plainOffered =
            entry.value.isEmpty() ||
            entry.value.split(u',').contains(QLatin1String("PLAIN"), Qt::CaseInsensitive);
        // SASL belongs to the login; a later offer of it is no use.
        if (entry.name == Sasl ? (saslWanted() && plainOffered && !m_ended)
                               : Wanted.contains(entry.name))
            wanted << entry.name;
    }
    return wanted;
}

void CapNegotiation::request(const QStringList& caps) {
    ++m_requestsOpen;
    m_connection.sendLine(QStringLiteral("CAP REQ :") + caps.join(u' '));
}

void CapNegotiation::onList(const CapLine& line) {
    m_offered += line.caps;
    // After negotiation has ended, LS lines are only gathered, so a late listing sends no request
    // and no second CAP END.
    if (line.more || m_ended) return;
    const QStringList wanted = wantedAmong(m_offered);
    m_offered.clear();
    if (wanted.isEmpty())
        finish();
    else
        request(wanted);
}

void CapNegotiation::onAck(const CapLine& line) {
    // Clamped so a reply with no open request cannot push the count below zero.
    m_requestsOpen = qMax(0, m_requestsOpen - 1);
    for (const CapEntry& entry : line.caps) {
        if (entry.removed)
            m_enabled.remove(entry.name);
        else
            m_enabled.insert(entry.name);
    }
    const bool saslAcked = std::any_of(line.caps.cbegin(), line.caps.cend(), [](const CapEntry& e) {
        return e.name == Sasl && !e.removed;
    });
    if (saslAcked && saslWanted() && !m_ended) {
        m_authenticating = true;
        m_connection.sendLine(QStringLiteral("AUTHENTICATE PLAIN"));
        // Returning here holds CAP END back until a SASL numeric ends the exchange.
        return;
    }
    if (m_requestsOpen == 0 && !m_authenticating) finish();
}

void CapNegotiation::onNak(const CapLine&) {
    m_requestsOpen = qMax(0, m_requestsOpen - 1);
    if (m_requestsOpen == 0 && !m_authenticating) finish();
}

void CapNegotiation::onNew(const CapLine& line) {
    const QStringList wanted = wantedAmong(line.caps);
    // Once negotiation has ended, such a request sends no further CAP END, and sasl is no longer
    // asked for.
    if (!wanted.isEmpty()) request(wanted);
}

void CapNegotiation::onDel(const CapLine& line) {
    // Removal is by name, with or without a leading "-".
    for (const CapEntry& entry : line.caps)
        m_enabled.remove(entry.name);
}

void CapNegotiation::handleAuthenticate(const IrcMessage& line) {
    // Only the server's "+" prompt during an exchange gets the credentials; the account is trimmed
    // as saslWanted checks it.
    if (!m_authenticating || line.param(0) != QLatin1String("+")) return;
    const UserSettings& user = m_connection.settings().user;
    for (const QString& out : saslPlainLines(user.saslAccount.trimmed(), user.saslPassword))
        m_connection.sendLine(out);
}

void CapNegotiation::handleSaslNumeric(const IrcMessage& line) {
    const int numeric = line.numeric();
    // 900 and 901 only tell the account; 908 lists mechanisms before a 904.
    if (!m_authenticating || numeric == 900 || numeric == 901 || numeric == 908) return;
    m_authenticating = false;
    // Any other numeric, such as 903 on success, ends the exchange without a message; CAP END then
    // waits only for open requests.
    if (numeric == 902 || numeric == 904 || numeric == 905)
        m_connection.setStatus(QStringLiteral("SASL login failed."));
    if (m_requestsOpen == 0) finish();
}

void CapNegotiation::welcomed() {
    // Marks the end without sending CAP END, so a later ACK or SASL numeric finishes nothing.
    m_authenticating = false;
    m_ended = true;
}

void CapNegotiation::finish() {
    if (m_ended) return;
    m_ended = true;
    m_connection.sendLine(QStringLiteral("CAP END"));
}

} // namespace zephlin
