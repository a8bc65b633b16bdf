/*
 * Cuts one received IRC line into spans over its own stored text: parse walks it left to right,
 * hands a leading @word to parseTags, records a :prefix and where its "!" sits, then the command
 * and at most MaxParams parameters. The accessors turn those spans back into views of that same
 * text, so a view lives only as long as the message it came from. Tag values are unescaped once
 * during parsing and later found by a linear scan.
 */
#include "net/ircmessage.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zephlin {

namespace {
qsizetype skipBlanks(const QChar* text, qsizetype at, qsizetype size) {
    while (at < size && text[at] == u' ')
        ++at;
    return at;
}

// The first c from "at" on, or "end". Words are short, so an inline scan
// of eight characters at a time beats a library call.
qsizetype find(const QChar* text, qsizetype at, qsizetype end, char16_t c) {
    // The QChar array is read as raw UTF-16 code units, so the vector compare and the tail loop
    // both work on plain 16-bit values.
    const auto* p = reinterpret_cast<const char16_t*>(text);
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(short(c));
    // Each pass loads eight 16-bit units (16 bytes) and runs only while a whole chunk fits before
    // end, so no load reads past it; the remainder goes to the scalar loop below.
    for (; at + 8 <= end; at += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        // movemask gives two bits per matching 16-bit lane, so the lowest set bit halved is the
        // lane: a match in lane 3 sets bits 6 and 7, and countr_zero 6 / 2 gives 3.
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted));
        if (mask != 0)
            return at + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (at < end && p[at] != c)
        ++at;
    return at;
}

qsizetype wordEnd(const QChar* text, qsizetype at, qsizetype size) {
    return find(text, at, size, u' ');
}

// Only exactly three ASCII digits count: "001" gives 1, while "1234" or "PRIVMSG" give -1; the
// largest value, 999, fits the qint16 it is stored in.
int numericOf(QStringView command) {
    if (command.size() != 3)
        return -1;
    int value = 0;
    for (QChar c : command) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
} // namespace

QString unescapeTagValue(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // i moves onto the escaped character, so the loop's own ++i then steps past it.
        if (++i == value.size())
            break;
        switch (value[i].unicode()) {
        case u':':
            out += u';';
            break;
        case u's':
            out += u' ';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'n':
            out += u'\n';
            break;
        default:
            out += value[i];
        }
    }
    return out;
}

IrcMessage IrcMessage::parse(QString received) {
    IrcMessage m(std::move(received));
    const QString& line = m.m_raw;

    const QChar* text = line.constData();
    const qsizetype size = line.size();
    // The message keeps an empty command and so is invalid; the cap also keeps every offset within
    // the quint16 fields of a Span.
    if (size > MaxLength)
        return m;
    qsizetype at = 0;
    if (size > 0 && text[0] == u'@') {
        // The tag block ends at the first blank, and mid(1, end - 1) leaves out the "@".
        const qsizetype end = wordEnd(text, 1, size);
        m.parseTags(QStringView(line).mid(1, end - 1));
        // Any run of blanks between parts is skipped, not only a single one.
        at = skipBlanks(text, end, size);
    }
    if (at < size && text[at] == u':') {
        const qsizetype end = wordEnd(text, at + 1, size);
        m.m_hasPrefix = true;
        // The span leaves out the ":", so at is one past it.
        m.m_prefix = {quint16(at + 1), quint16(end - at - 1)};
        // The "!" is searched only inside the prefix, so one in a later parameter is never taken;
        // m_bang is an index into the whole line.
        const qsizetype bang = find(text, at + 1, end, u'!');
        if (bang < end)
            m.m_bang = qint32(bang);
        at = skipBlanks(text, end, size);
    }
    const qsizetype commandEnd = wordEnd(text, at, size);
    m.m_command = {quint16(at), quint16(commandEnd - at)};
    m.m_numeric = qint16(numericOf(m.command()));
    at = skipBlanks(text, commandEnd, size);
    while (at < size) {
        // m_count grows before the checks below, so a trailing or capped parameter is counted too;
        // the loop stops once m_count reaches MaxParams, so the index never passes the array.
        Span& param = m.m_params[std::size_t(m.m_count++)];
        if (text[at] == u':') {
            // A trailing parameter runs to the end of the line, blanks included; a bare ":" gives
            // an empty parameter that still counts.
            param = {quint16(at + 1), quint16(size - at - 1)};
            m.m_trailing = true;
            break;
        }
        // The fifteenth parameter takes the rest of the line as received, blanks and any ":"
        // included.
        if (m.m_count == MaxParams) {
            param = {quint16(at), quint16(size - at)};
            break;
        }
        const qsizetype end = wordEnd(text, at, size);
        param = {quint16(at), quint16(end - at)};
        at = skipBlanks(text, end, size);
    }
    return m;
}

void IrcMessage::parseTags(QStringView text) {
    // Empty items such as those from ";;" are skipped, and a key without "=" gets a null value.
    for (QStringView item : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = equals < 0 ? item : item.left(equals);
        if (key.isEmpty())
            continue;
        QString value = equals < 0 ? QString() : unescapeTagValue(item.mid(equals + 1));
        // The last of two tags with one key counts.
        auto same = std::find_if(m_tags.begin(), m_tags.end(),
                                 [&](const MessageTag& tag) { return tag.key == key; });
        if (same != m_tags.end())
            same->value = std::move(value);
        else
            m_tags.append({key.toString(), std::move(value)});
    }
}

QStringView IrcMessage::nick() const {
    // Both m_bang and m_prefix.at index the whole line, so their difference is the nick's length.
    return m_bang < 0 ? prefix() : QStringView(m_raw).mid(m_prefix.at, m_bang - m_prefix.at);
}

QStringView IrcMessage::userHost() const {
    if (m_bang < 0)
        return {};
    // For ":n!u@h X", prefix.at is 1, size 5 and m_bang 2, giving mid(3, 3), which is "u@h".
    return QStringView(m_raw).mid(m_bang + 1, m_prefix.at + m_prefix.size - m_bang - 1);
}

bool IrcMessage::isCommand(QLatin1StringView name) const {
    const QStringView own = command();
    // Differing lengths are rejected before the case-insensitive compare.
    return own.size() == name.size() && own.compare(name, Qt::CaseInsensitive) == 0;
}

QStringView IrcMessage::param(int index) const {
    if (index < 0 || index >= m_count)
        return {};
    return view(m_params[std::size_t(index)]);
}

QString IrcMessage::paramsJoined(int from) const {
    // From the last parameter on, or past it, the result is that one parameter or an empty string,
    // with no blank added.
    if (from >= m_count - 1)
        return param(from).toString();
    QString joined = param(from).toString();
    for (int i = from + 1; i < m_count; ++i) {
        joined += u' ';
        joined += param(i);
    }
    return joined;
}

QStringView IrcMessage::paramsAsReceived(int from) const {
    if (from < 0 || from >= m_count)
        return {};
    qsizetype start = m_params[std::size_t(from)].at;
    // A trailing parameter's span starts after its ":", so one step back brings the ":" into the
    // view.
    if (m_trailing && from == m_count - 1)
        --start;
    return QStringView(m_raw).mid(start);
}

// nullopt tells a missing tag apart from a tag whose value is empty.
std::optional<QString> IrcMessage::tag(QStringView key) const {
    for (const MessageTag& tag : m_tags)
        if (tag.key == key)
            return tag.value;
    return std::nullopt;
}

} // namespace zephlin
