#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zephlin {

// One IRCv3 message tag, its value unescaped; a tag without "=" has an empty value.
struct MessageTag {
    QString key;
    QString value;
    bool operator==(const MessageTag&) const = default;
};

// A received line cut once by the IRC message grammar: optional @tags,
// optional :prefix, the command and its parameters, where a last parameter
// after " :" is a parameter like the others. The parts are spans of the
// received text, which the value shares, so building it copies nothing.
class IrcMessage {
public:
    // Fifteen as the grammar allows; more words end up in the last one.
    static constexpr int MaxParams = 15;
    // Longer lines (a server sends at most some 8 KB) are not messages.
    static constexpr qsizetype MaxLength = 65535;

    IrcMessage() = default;
    static IrcMessage parse(QString line);

    // A line without a command, or longer than MaxLength, is not a message.
    bool isValid() const { return m_command.size > 0; }
    const QString& raw() const { return m_raw; }

    bool hasPrefix() const { return m_hasPrefix; }
    // Without its ":"; a server name or nick!user@host.
    QStringView prefix() const { return view(m_prefix); }
    // The prefix names a user: it has a "!".
    bool isUserPrefix() const { return m_bang >= 0; }
    // The prefix up to its "!" (the whole prefix when it has none).
    QStringView nick() const;
    // What follows the "!", user@host; empty without one.
    QStringView userHost() const;

    QStringView command() const { return view(m_command); }
    // The three-digit numeric, or -1.
    int numeric() const { return m_numeric; }
    // Case-insensitive, as commands are compared.
    bool isCommand(QLatin1StringView name) const;

    int paramCount() const { return m_count; }
    // Empty when there is no such parameter.
    QStringView param(int index) const;
    QString paramText(int index) const { return param(index).toString(); }
    // The parameters from index on, joined by one blank.
    QString paramsJoined(int from) const;
    // The text from parameter index to the end of the line as it was
    // received, the ":" of a last parameter included.
    QStringView paramsAsReceived(int from) const;

    const QList<MessageTag>& tags() const { return m_tags; }
    std::optional<QString> tag(QStringView key) const;

private:
    explicit IrcMessage(QString&& line) : m_raw(std::move(line)) {}

    // Small, so that a fresh value is cheap to clear.
    struct Span {
        quint16 at = 0;
        quint16 size = 0;
    };
    QStringView view(Span span) const { return QStringView(m_raw).mid(span.at, span.size); }
    void parseTags(QStringView text);

    QString m_raw;
    Span m_prefix;
    Span m_command;
    std::array<Span, MaxParams> m_params{};
    qint32 m_bang = -1; // index of the prefix's "!" in the line
    qint16 m_numeric = -1;
    qint8 m_count = 0;
    bool m_hasPrefix = false;
    bool m_trailing = false; // the last parameter came after " :"
    QList<MessageTag> m_tags;
};

// A tag value with the IRCv3 escapes undone: "\:" ";", "\s" blank, "\\",
// "\r", "\n"; any other escaped character stands for itself and a lone
// backslash at the end is dropped.
QString unescapeTagValue(QStringView value);

} // namespace zephlin
