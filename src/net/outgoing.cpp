/*
 * Cuts one outgoing command line into UTF-8 wire lines. Everything from the first CR, LF or NUL on
 * is discarded. Lines that are not PRIVMSG are cut to MaxLineBytes. A PRIVMSG repeats its head, up
 * to and including the first colon, on every piece, and spreads its body over pieces bounded both
 * by MaxPrivmsgPiece code points and by the bytes left after the head. Lengths are counted per
 * code point at its UTF-8 size, so a cut never falls inside a surrogate pair or a multi-byte
 * character.
 */
#include "net/outgoing.h"

namespace zephlin {

namespace {

qsizetype utf8Length(char32_t cp) {
    // Bytes the code point takes in UTF-8: U+00E9 takes 2, U+20AC takes 3, anything above U+FFFF
    // takes 4.
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Code point at i, and how many UTF-16 units it takes.
char32_t codePointAt(const QString& s, qsizetype i, int& units) {
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    units = 1;
    // A lone surrogate goes out as U+FFFD, three bytes.
    return c.isSurrogate() ? char32_t(0xFFFD) : char32_t(c.unicode());
}

QString beforeLineBreak(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return line.left(i);
    }
    return line;
}

// The longest prefix of text, from start, within the limits.
qsizetype pieceEnd(const QString& text, qsizetype start, qsizetype maxCodePoints,
                   qsizetype maxBytes) {
    qsizetype i = start, points = 0, bytes = 0;
    while (i < text.size() && points < maxCodePoints) {
        int units = 1;
        const qsizetype size = utf8Length(codePointAt(text, i, units));
        // The piece stops before a code point that would overflow: with 2 bytes of room left, a
        // 3-byte character ends the piece instead of being cut in two.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        ++points;
        i += units;
    }
    return i;
}

QByteArray cutToBytes(const QString& text, qsizetype maxBytes) {
    return text.left(pieceEnd(text, 0, text.size(), maxBytes)).toUtf8();
}

} // namespace

QList<QByteArray> splitOutgoingLine(const QString& rawLine) {
    const QString line = beforeLineBreak(rawLine);
    if (!line.startsWith(QLatin1String("PRIVMSG")))
        return {cutToBytes(line, MaxLineBytes)};
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return {};
    const QByteArray head = line.left(colon + 1).toUtf8();
    const QString body = line.mid(colon + 1);
    // For example, a 15-byte head such as "PRIVMSG #chan :" leaves 495 bytes of body per piece.
    const qsizetype room = MaxLineBytes - head.size();
    if (room <= 0)
        return {cutToBytes(line, MaxLineBytes)};
    QList<QByteArray> pieces;
    qsizetype start = 0;
    do {
        const qsizetype end = pieceEnd(body, start, MaxPrivmsgPiece, room);
        if (end == start && start < body.size())
            break; // room too small for even one character
        pieces.append(head + QStringView(body).mid(start, end - start).toUtf8());
        start = end;
    } while (start < body.size());
    return pieces;
}

} // namespace zephlin
