/*
 * Turns received bytes into lines, keeping all raw bytes and every finished line, and lets tests
 * wait for matching lines in order through a cursor that sits just past the last match.
 */
#include "support/linelog.h"

#include <QStringDecoder>
#include <QTest>

QStringList LineLog::append(const QByteArray& bytes) {
    m_bytes += bytes;
    // m_partial holds an unfinished tail until its LF arrives: "PING :a\r\nPI" yields "PING :a"
    // and keeps "PI".
    m_partial += bytes;
    QStringList completed;
    qsizetype lf;
    while ((lf = m_partial.indexOf('\n')) >= 0) {
        QByteArray line = m_partial.left(lf);
        m_partial.remove(0, lf + 1);
        if (line.endsWith('\r')) line.chop(1);
        completed << decode(line);
    }
    m_lines += completed;
    return completed;
}

void LineLog::clear() {
    m_partial.clear();
    m_bytes.clear();
    m_lines.clear();
    m_cursor = 0;
}

QString LineLog::waitFor(const Predicate& matches, int ms) {
    qsizetype found = -1;
    const auto scan = [&] {
        for (qsizetype i = m_cursor; i < m_lines.size(); ++i) {
            if (matches(m_lines.at(i))) {
                found = i;
                return true;
            }
        }
        return false;
    };
    if (!QTest::qWaitFor(scan, ms)) return QString();
    // The cursor moves only on a match; a time-out leaves it where it was.
    m_cursor = found + 1;
    return m_lines.at(found);
}

LineLog::Predicate LineLog::startingWith(const QString& prefix) {
    return [prefix](const QString& line) {
        if (line.startsWith(prefix)) return true;
        // Only lines with a ":source " prefix get the second check, against the text after the
        // first space.
        if (!line.startsWith(u':')) return false;
        const qsizetype space = line.indexOf(u' ');
        return space > 0 && QStringView(line).mid(space + 1).startsWith(prefix);
    };
}

QString LineLog::decode(const QByteArray& line) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    // Any invalid UTF-8 byte makes the whole line Latin-1; the stateless decoder keeps no state
    // between lines.
    if (utf8.hasError()) return QString::fromLatin1(line);
    return text;
}
