#pragma once

#include <QRgb>
#include <QString>

#include <array>

namespace zephlin {

// Line styles handed to addline.
enum LineStyleNumber { StyleServer = 0, StyleOther = 1, StyleYou = 2 };

struct LineStyle {
    QString fontname;
    int fontsize = 8;
    QRgb color = qRgb(0, 0, 0);
    bool bold = false;
    bool italic = false;
};

// What a chat view takes from its theme; the defaults are the look before a
// theme is applied.
struct ChatLook {
    QRgb backcolor = qRgb(255, 255, 255);
    std::array<LineStyle, 3> styles = {
        LineStyle{QStringLiteral("terminal"), 9, qRgb(0, 0, 128)},
        LineStyle{QStringLiteral("terminal"), 9, qRgb(0, 0, 0)},
        LineStyle{QStringLiteral("terminal"), 9, qRgb(0, 0, 0)},
    };
    QRgb linkcolor = qRgb(0, 0, 255);
    QRgb selectfontcolor = qRgb(255, 255, 255);
    QRgb selectbackcolor = qRgb(0, 0, 128);
    bool ignoremircbold = false;
    bool ignoremircunderline = false;
    bool ignoremircreverse = false;
    bool ignoremirctextcolor = false;
    bool ignoremircbackcolor = false;
    bool tileon = false;
    bool tilestretch = false;
    int textscalex1 = 5;
    int textscaley1 = 5;
    int textscalex2 = 995;
    int textscaley2 = 995;

    // Any number but 0, 1 and 2 gives an unnamed 8-point black style.
    LineStyle linestyle(int style) const;
};

// Windows font names common in theme files, mapped to installed look-alikes.
// Installed once; safe to call again.
void installFontSubstitutions();
// The installed family a name maps to through that table, or empty.
QString fontSubstitute(const QString& family);

} // namespace zephlin
