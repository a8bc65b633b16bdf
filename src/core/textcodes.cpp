#include "core/textcodes.h"

namespace zephlin {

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
    QString result = text;
    for (const auto& escape : escapes)
        result.replace(escape.typed, QString(escape.code));
    return result;
}

} // namespace zephlin
