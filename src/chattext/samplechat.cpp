/*
 * Builds the theme preview's conversation as style and text pairs: style 0 for the "***" lines, 1
 * for the first nick and 2 for the second. The lines mix in bold, reverse, underline and colour
 * codes so each effect shows.
 */
#include "chattext/samplechat.h"

#include "core/textcodes.h"

namespace zephlin {

std::vector<SampleLine> samplechat(const QString& first, const QString& second,
                                   const QString& third) {
    const QString one = QLatin1Char('<') + first + QLatin1Char('>');
    const QString two = QLatin1Char('<') + second + QLatin1Char('>');
    QString colours;
    const char* pairs[] = {"8,2", "11,10", "13,6", "9,3", "7,5"};
    const QString word = QStringLiteral("Color");
    // Each pass adds a colour code, a text,background pair and one letter of "Color", so every
    // letter gets its own colours; the first pass yields the code, "8,2" and "C".
    for (int i = 0; i < 5; ++i)
        colours += CodeColour + QLatin1String(pairs[i]) + word[i];
    // The bare colour code after the coloured letters has no digits, so the parser returns to the
    // line's default colour for " characters.". The paired codes around Bold, Reverse and
    // underlined switch each effect off again.
    return {
        {0, QStringLiteral("*** ") + first + QStringLiteral(" has Joined the Channel")},
        {1, one + QStringLiteral(" Hi Everyone!")},
        {0, QStringLiteral("*** ") + second + QStringLiteral(" has Joined the Channel")},
        {2, two + QStringLiteral(" Hi ") + first + QStringLiteral(" :)")},
        {0, QStringLiteral("*** ") + second + QStringLiteral(" has been opped by ") + third},
        {2, two + QStringLiteral(" Let's talk about Mirc Text Codes")},
        {1, one + QStringLiteral(" ZephlinIRC can display Mirc Text Codes.")},
        {1, one + QStringLiteral(" This a sample of ") + CodeBold + QStringLiteral("Bold") +
                CodeBold + QStringLiteral(" text.")},
        {1, one + QStringLiteral(" This is a sample of ") + CodeReverse +
                QStringLiteral("Reverse") + CodeReverse + QStringLiteral(" text.")},
        {1, one + QStringLiteral(" Here is some ") + CodeUnderline + QStringLiteral("underlined") +
                CodeUnderline + QStringLiteral(" text.")},
        {1, one + QStringLiteral(" This a sample of ") + colours + CodeColour +
                QStringLiteral(" characters.")},
        {1, one + QStringLiteral(" Certain themes may disable some or all of the Mirc Codes so "
                                 "that they don't mess up the screen.")},
    };
}

} // namespace zephlin
