/*
 * Removes mIRC formatting codes from text, or turns typed backslash sequences into those codes.
 */
#include "core/textcodes.h"

namespace zephlin {

QString stripCodes(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == CodeBold || c == CodeUnderline || c == CodeReverse || c == CodePlain)
            continue;
        if (c == CodeColour) {
            // For "\x03" followed by "4,12hi", the four characters "4,12" are skipped and only
            // "hi" is kept.
            for (int taken = 0; taken < 5 && i + 1 < text.size(); ++taken) {
                const QChar next = text[i + 1];
                if (!next.isDigit() && next != u',')
                    break;
                ++i;
            }
            continue;
        }
        result += c;
    }
    return result;
}

// The search is case-sensitive, so only lower-case letters after the two backslashes become codes.
QString convertescapes(const QString& text) {
    // Codes contain no backslash, so a replacement never makes a new sequence
    // and one pass per letter equals repeating until nothing changes.
    static const struct {
        QLatin1String typed;
        QChar code;
    } escapes[] = {{QLatin1String("\\\\b"), CodeBold},
                   {QLatin1String("\\\\u"), CodeUnderline},
                   {QLatin1String("\\\\r"), CodeReverse},
                   {QLatin1String("\\\\o"), CodePlain},
                   {QLatin1String("\\\\k"), CodeColour}};
    // For example, a typed `\\bhi` becomes the bold code followed by "hi". A single backslash
    // before b is left as it stands.
    QString result = text;
    for (const auto& escape : escapes)
        result.replace(escape.typed, QString(escape.code));
    return result;
}

} // namespace zephlin
