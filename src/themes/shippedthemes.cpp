/*
 * Builds three themes in code and writes them into a themes folder, together with a tiled
 * background picture drawn at run time, without overwriting files that are already there. Each
 * theme builder starts from a default theme and overrides fields, using setstyles for the three
 * chat text styles and setlists for the text entry and nick list. The ShippedThemes table ties
 * each name to its builder, and both public functions walk it in table order.
 */
#include "themes/shippedthemes.h"

#include "chattext/palette.h"
#include "themes/themefile.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <functional>

namespace zephlin {

namespace {
const QString TileName = QStringLiteral("linen.bmp");

// Lets the colours below be written as 0xRRGGBB literals; themeFromColour turns each one into the
// number a theme stores.
int bgr(int rgb) {
    return themeFromColour(QRgb(rgb));
}

// Server, other and own text share one font and size and differ only in colour.
void setstyles(theme& t, const QString& font, int size, int server, int other, int you) {
    t.serverfont = t.otherfont = t.youfont = font;
    t.serversize = t.othersize = t.yousize = size;
    t.servercolor = bgr(server);
    t.othercolor = bgr(other);
    t.youcolor = bgr(you);
}

// The text entry and the nick list share a font, fixed at 10 points. Every nick list row
// background is `back`; the op text colour set here is overridden afterwards by some themes.
void setlists(theme& t, const QString& font, int back, int text, int selback, int seltext) {
    t.textentryfont = t.nicklistfont = font;
    t.textentryfontsize = t.nicklistfontsize = 10;
    t.textentrybackcolor = t.nicklistbackcolor = t.nicklistopbackcolor = bgr(back);
    t.nicklistvoicebackcolor = t.nicklistslimebackcolor = bgr(back);
    t.textentrytextcolor = t.nicklistslimetextcolor = t.nicklistvoicetextcolor = bgr(text);
    t.nicklistoptextcolor = t.nicklistmetextcolor = bgr(text);
    t.nicklistselectbackcolor = bgr(selback);
    t.nicklistselecttextcolor = bgr(seltext);
}

theme daylight() {
    theme t;
    t.Author = QStringLiteral("ZephlinIRC");
    t.Description = QStringLiteral("Dark text on warm white");
    t.backcolor = bgr(0xFBFAF5);
    setstyles(t, QStringLiteral("Arial"), 10, 0x4A6F8A, 0x222222, 0x1E5AA8);
    t.youbold = true;
    t.serveritalic = true;
    t.linkcolor = bgr(0xC0392B);
    t.selectbackcolor = bgr(0x3465A4);
    t.selectfontcolor = bgr(0xFFFFFF);
    t.tileon = false;
    t.tilename.clear();
    setlists(t, QStringLiteral("Arial"), 0xFFFFFF, 0x222222, 0x3465A4, 0xFFFFFF);
    // Set after setlists, which had given op nicks the ordinary text colour.
    t.nicklistoptextcolor = bgr(0xA0522D);
    return t;
}

theme midnight() {
    theme t;
    t.Author = QStringLiteral("ZephlinIRC");
    t.Description = QStringLiteral("Soft colours on a night blue");
    t.backcolor = bgr(0x1D2330);
    setstyles(t, QStringLiteral("Courier New"), 10, 0x7F8FA6, 0xE4E7EB, 0x8FD3FE);
    t.linkcolor = bgr(0xF5B971);
    t.selectbackcolor = bgr(0xC792EA);
    t.selectfontcolor = bgr(0x1D2330);
    t.tileon = false;
    t.tilename.clear();
    setlists(t, QStringLiteral("Courier New"), 0x151A24, 0xE4E7EB, 0xC792EA, 0x1D2330);
    t.nicklistoptextcolor = bgr(0xF5B971);
    return t;
}

theme linen() {
    theme t;
    t.Author = QStringLiteral("ZephlinIRC");
    t.Description = QStringLiteral("Ink on a woven linen picture");
    t.backcolor = bgr(0xEFE8DA);
    setstyles(t, QStringLiteral("Times New Roman"), 11, 0x7A5230, 0x2B2118, 0x235E3B);
    t.otheritalic = false;
    t.linkcolor = bgr(0x8E2C48);
    t.selectbackcolor = bgr(0x6B4F2E);
    t.selectfontcolor = bgr(0xFFF8EC);
    t.tileon = true;
    // The tile name points to the picture that installshippedthemes writes beside the theme files.
    t.tilename = TileName;
    t.tilestretch = false;
    t.textscalex1 = 15;
    t.textscalex2 = 985;
    setlists(t, QStringLiteral("Times New Roman"), 0xF6F1E6, 0x2B2118, 0x6B4F2E, 0xFFF8EC);
    return t;
}

// A small woven pattern: light threads crossing on a warm ground.
QImage linentile() {
    // The ground colour is the same as linen's backcolor, so the text area matches the picture.
    QImage tile(48, 48, QImage::Format_RGB32);
    tile.fill(QColor(0xEF, 0xE8, 0xDA));
    QPainter painter(&tile);
    // Every 4 pixels there is a darker horizontal thread and a lighter vertical one, moved 2
    // pixels over.
    for (int i = 0; i < 48; i += 4) {
        painter.setPen(QColor(0xE6, 0xDD, 0xCB));
        painter.drawLine(0, i, 47, i);
        painter.setPen(QColor(0xF5, 0xF0, 0xE4));
        painter.drawLine(i + 2, 0, i + 2, 47);
    }
    painter.setPen(QColor(0xDE, 0xD3, 0xBE));
    // Four dots, for i = 0, 12, 24 and 36, at (0,3), (36,15), (24,27) and (12,39).
    for (int i = 0; i < 48; i += 12)
        painter.drawPoint((i * 7) % 48, (i * 5 + 3) % 48);
    return tile;
}

struct Shipped {
    const char* name;
    std::function<theme()> make;
};
// Order here is the order of shippedthemenames and of installation.
const Shipped ShippedThemes[] = {
    {"Daylight", daylight},
    {"Midnight", midnight},
    {"Linen", linen},
};
} // namespace

QStringList shippedthemenames() {
    QStringList names;
    for (const Shipped& shipped : ShippedThemes)
        names << QLatin1String(shipped.name);
    return names;
}

bool installshippedthemes(const QString& themes) {
    bool ok = true;
    for (const Shipped& shipped : ShippedThemes) {
        const QString name = QLatin1String(shipped.name);
        if (!QFileInfo::exists(themes + name + QStringLiteral(".zth")))
            ok = savetheme(themes, name, shipped.make()) && ok;
    }
    if (!QFileInfo::exists(themes + TileName))
        ok = linentile().save(themes + TileName, "BMP") && ok;
    return ok;
}

} // namespace zephlin
