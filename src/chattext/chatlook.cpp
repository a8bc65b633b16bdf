/*
 * Gives style numbers outside the table a default LineStyle, and maps Windows font names used by
 * themes to installed look-alike families, either by registering the whole table with QFont once
 * or by looking up a single name.
 */
#include "chattext/chatlook.h"

#include <QFont>

#include <array>
#include <utility>

namespace zephlin {

namespace {
const std::array<std::pair<const char*, const char*>, 5> Substitutions = {{
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"terminal", "DejaVu Sans Mono"},
}};
} // namespace

LineStyle ChatLook::linestyle(int style) const {
    if (style < 0 || style >= int(styles.size())) return LineStyle{};
    return styles[size_t(style)];
}

void installFontSubstitutions() {
    // The static's initializer runs only on the first call, so later calls add no substitutions
    // again.
    static const bool installed = [] {
        for (const auto& [from, to] : Substitutions)
            QFont::insertSubstitution(QString::fromLatin1(from), QString::fromLatin1(to));
        return true;
    }();
    (void)installed;
}

QString fontSubstitute(const QString& family) {
    // Matches case-insensitively against the same table that installFontSubstitutions registers.
    for (const auto& [from, to] : Substitutions)
        if (family.compare(QLatin1String(from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(to);
    return QString();
}

} // namespace zephlin
