#pragma once

#include <optional>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zephlin {

class IrcMessage;
class ServerConnection;

// One capability as LS, ACK, NEW or DEL name it: "-name" in an ACK turns
// it off; "name=value" carries a value (LS 302).
struct CapEntry {
    QString name; // lower-cased
    QString value;
    bool removed = false;
    bool operator==(const CapEntry&) const = default;
};

// "CAP <target> <subcommand> [*] :<capabilities>", cut once.
struct CapLine {
    QString subcommand; // upper-cased: LS, ACK, NAK, NEW, DEL, LIST
    bool more = false;  // a "*" before the list: more lines of it follow
    QList<CapEntry> caps;
    // nullopt for anything but a CAP line with a target and a subcommand.
    static std::optional<CapLine> parse(const IrcMessage& line);
};

// SASL PLAIN's answer to "AUTHENTICATE +": base64 of "account\0account\0password"
// in AUTHENTICATE lines of at most 400 characters, and a closing "+" when
// the last one was full.
QStringList saslPlainLines(const QString& account, const QString& password);

// Capability negotiation at login (CAP LS 302 … CAP END) and the SASL PLAIN
// exchange inside it; servers without CAP just go on to the welcome.
class CapNegotiation {
public:
    static constexpr int SaslChunk = 400;

    explicit CapNegotiation(ServerConnection& connection);

    // Connected: asks for the list before NICK and USER.
    void start();
    void handleCap(const IrcMessage& line);
    void handleAuthenticate(const IrcMessage& line);
    // 900 to 908.
    void handleSaslNumeric(const IrcMessage& line);
    // 001: whatever was not finished is over.
    void welcomed();
    void reset();

    bool isEnabled(const QString& cap) const { return m_enabled.contains(cap); }
    QStringList enabled() const;
    bool isNegotiating() const { return m_started && !m_ended; }

private:
    using Handler = void (CapNegotiation::*)(const CapLine&);
    void onList(const CapLine& line);
    void onAck(const CapLine& line);
    void onNak(const CapLine& line);
    void onNew(const CapLine& line);
    void onDel(const CapLine& line);
    // The wanted ones among these that are not on yet.
    QStringList wantedAmong(const QList<CapEntry>& offered) const;
    void request(const QStringList& caps);
    void finish();
    bool saslWanted() const;

    ServerConnection& m_connection;
    QHash<QString, Handler> m_handlers;
    QList<CapEntry> m_offered; // LS lines gathered so far
    QSet<QString> m_enabled;
    int m_requestsOpen = 0;
    bool m_started = false;
    bool m_ended = false;
    bool m_authenticating = false;
};

} // namespace zephlin
