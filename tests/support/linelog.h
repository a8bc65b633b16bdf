#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Collects the lines of one side of an IRC conversation for tests.
class LineLog {
public:
    using Predicate = std::function<bool(const QString&)>;

    // Returns the lines that the bytes completed (LF ends a line, CR before it is dropped).
    QStringList append(const QByteArray& bytes);
    void clear();

    QStringList lines() const { return m_lines; }
    QByteArray bytes() const { return m_bytes; }

    // Waits, running events, for a line after the one last matched; null when none came.
    // Matching moves past the line, so consecutive waits follow the conversation in order.
    QString waitFor(const Predicate& matches, int ms);

    // The prefix matches at the start of the line or right after a ":source " prefix, so
    // "PRIVMSG #t" matches ":nick!u@h PRIVMSG #t :hi".
    static Predicate startingWith(const QString& prefix);
    // UTF-8 when valid, else Latin-1, as a client would read it.
    static QString decode(const QByteArray& line);

private:
    QByteArray m_partial;
    QByteArray m_bytes;
    QStringList m_lines;
    qsizetype m_cursor = 0;
};
