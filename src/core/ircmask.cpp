/*
 * Folds letter case under the rfc1459 mapping and matches wildcard masks against text. ircEquals
 * and ircMaskMatches both compare single characters through ircToLower, so the four bracket pairs
 * count as the same letter.
 */
#include "core/ircmask.h"

namespace zephlin {

QChar ircToLower(QChar c) {
    switch (c.unicode()) {
    case '[':
        return QLatin1Char('{');
    case ']':
        return QLatin1Char('}');
    case '\\':
        return QLatin1Char('|');
    case '~':
        return QLatin1Char('^');
    default:
        break;
    }
    // Only ASCII letters fold: the mapping knows no other case.
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return QChar(c.unicode() + ('a' - 'A'));
    return c;
}

QString ircToLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower)
        c = ircToLower(c);
    return lower;
}

bool ircEquals(const QString& a, const QString& b) {
    // Folding maps one character to one, so texts of different lengths can never be equal.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (ircToLower(a[i]) != ircToLower(b[i])) return false;
    return true;
}

bool ircMaskMatches(const QString& mask, const QString& text) {
    // Greedy with one backtrack point: linear in practice and never
    // exponential, whatever a hostile mask holds.
    qsizetype m = 0, t = 0;
    qsizetype starMask = -1, starText = 0;
    while (t < text.size()) {
        // A star records where it stands in the mask and in the text, so a later mismatch can
        // retry one text character further on.
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starText = t;
        } else if (m < mask.size() &&
                   (mask[m] == QLatin1Char('?') || ircToLower(mask[m]) == ircToLower(text[t]))) {
            ++m;
            ++t;
        } else if (starMask >= 0) {
            // For mask "a*c" and text "abbc", the c misses at b twice and matches on the third
            // try; then both ends are reached and the result is true.
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

} // namespace zephlin
