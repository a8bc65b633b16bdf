#pragma once

#include "chattext/chatlook.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace zephlin {

// One theme file's fields; member names are the file's keys. Colours are
// 0x00BBGGRR as stored. The initial values are those of a missing key.
struct theme {
    QString name;
    QString Author;
    QString Description;
    int backcolor = 0;
    QString youfont = QStringLiteral("MS Sans Serif");
    int youcolor = 0;
    int yousize = 8;
    bool youbold = false;
    bool youitalic = false;
    QString otherfont = QStringLiteral("MS Sans Serif");
    int othercolor = 0;
    int othersize = 8;
    bool otherbold = false;
    bool otheritalic = false;
    QString serverfont = QStringLiteral("MS Sans Serif");
    int servercolor = 0;
    int serversize = 8;
    bool serverbold = false;
    bool serveritalic = false;
    int linkcolor = 0;
    int selectbackcolor = 0;
    int selectfontcolor = 0;
    int textscalex1 = 5;
    int textscaley1 = 5;
    int textscalex2 = 995;
    int textscaley2 = 995;
    bool ignoremircbold = false;
    bool ignoremircunderline = false;
    bool ignoremircreverse = false;
    bool ignoremirctextcolor = false;
    bool ignoremircbackcolor = false;
    bool tileon = false;
    QString tilename = QStringLiteral("l");
    bool tilestretch = false;
    int textentrytextcolor = 0;
    int textentrybackcolor = 0;
    int textentryfontsize = 8;
    QString textentryfont = QStringLiteral("MS SANS SERIF");
    int nicklistbackcolor = 0;
    int nicklistselectbackcolor = 0;
    int nicklistselecttextcolor = 0;
    int nicklistopbackcolor = 0;
    int nicklistoptextcolor = 0;
    int nicklistvoicebackcolor = 0;
    int nicklistvoicetextcolor = 0;
    int nicklistslimebackcolor = 0;
    int nicklistslimetextcolor = 0;
    int nicklistmetextcolor = 0;
    int nicklistfontsize = 8;
    QString nicklistfont = QStringLiteral("MS SANS SERIF");

    bool operator==(const theme&) const = default;
};

// The theme the editor starts a new one from.
theme newtheme1();

// Separates the messages collected while a theme loads.
constexpr QChar ThemeErrorSeparator = QChar(0x01);

struct LoadedTheme {
    theme record;
    QImage tile;         // when tileon
    QString themeerrors; // each message followed by the separator
};

// A theme or picture name that stays inside the themes folder: no folder part, no "..".
bool isplainfilename(const QString& name);

// `themes` is the themes folder, ending in "/". "NewTheme1" never reads the disk.
LoadedTheme loadtheme(const QString& themes, const QString& name);
// Writes every key in the fixed order; other keys of an existing file stay.
bool savetheme(const QString& themes, const QString& name, const theme& record);
// Removes the theme file and, when asked, its picture; both stay inside `themes`.
bool deletetheme(const QString& themes, const theme& record, bool withpicture);
// The theme name for a chosen file: no folder, no ".zth" ending.
QString themenamefromfile(const QString& path);

// Empty when the font is installed or has a look-alike; else the family used instead.
QString fontcheck(const QString& requested);

// Font sizes are bounded to 1..MaxFontSize points.
constexpr int MaxFontSize = 144;
ChatLook lookfromtheme(const theme& record);
QStringList themeerrorlines(const QString& themeerrors);

} // namespace zephlin
