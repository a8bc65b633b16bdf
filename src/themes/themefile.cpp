/*
 * Reads and writes themes as ".zth" ini files in a themes folder. The ThemeKeys table ties each
 * section and key to a theme member pointer, and std::visit sends each one to the KeyReader or
 * KeyWriter overload for its type, so loading and saving share one key list. After reading,
 * loadtheme checks the fonts and loads the tile, adding messages joined by ThemeErrorSeparator
 * that themeerrorlines splits apart again. Names pass isplainfilename before they become paths,
 * and lookfromtheme turns a theme into the ChatLook used for drawing.
 */
#include "themes/themefile.h"

#include "chattext/palette.h"
#include "settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <variant>

namespace zephlin {

namespace {
const QString ThemeData = QStringLiteral("THEMEDATA");
const QString Text = QStringLiteral("TEXT");
const QString Images = QStringLiteral("IMAGES");
const QString Extension = QStringLiteral(".zth");

using Field = std::variant<QString theme::*, int theme::*, bool theme::*>;
struct ThemeKey {
    const QString* section;
    const char* key;
    Field field;
};

// Every key in the order it is written.
const ThemeKey ThemeKeys[] = {
    {&ThemeData, "Author", &theme::Author},
    {&ThemeData, "Description", &theme::Description},
    {&Text, "textscalex1", &theme::textscalex1},
    {&Text, "textscaley1", &theme::textscaley1},
    {&Text, "textscalex2", &theme::textscalex2},
    {&Text, "textscaley2", &theme::textscaley2},
    {&Text, "backcolor", &theme::backcolor},
    {&Text, "youfont", &theme::youfont},
    {&Text, "youcolor", &theme::youcolor},
    {&Text, "yousize", &theme::yousize},
    {&Text, "youbold", &theme::youbold},
    {&Text, "youitalic", &theme::youitalic},
    {&Text, "serverfont", &theme::serverfont},
    {&Text, "servercolor", &theme::servercolor},
    {&Text, "serversize", &theme::serversize},
    {&Text, "serverbold", &theme::serverbold},
    {&Text, "serveritalic", &theme::serveritalic},
    {&Text, "otherfont", &theme::otherfont},
    {&Text, "othercolor", &theme::othercolor},
    {&Text, "othersize", &theme::othersize},
    {&Text, "otherbold", &theme::otherbold},
    {&Text, "otheritalic", &theme::otheritalic},
    {&Text, "linkcolor", &theme::linkcolor},
    {&Text, "selectfontcolor", &theme::selectfontcolor},
    {&Text, "selectbackcolor", &theme::selectbackcolor},
    {&Text, "ignoremircbold", &theme::ignoremircbold},
    {&Text, "ignoremircunderline", &theme::ignoremircunderline},
    {&Text, "ignoremircreverse", &theme::ignoremircreverse},
    {&Text, "ignoremirctextcolor", &theme::ignoremirctextcolor},
    {&Text, "ignoremircbackcolor", &theme::ignoremircbackcolor},
    {&Images, "tileon", &theme::tileon},
    {&Images, "tilename", &theme::tilename},
    {&Images, "tilestretch", &theme::tilestretch},
    {&Text, "textentrytextcolor", &theme::textentrytextcolor},
    {&Text, "textentrybackcolor", &theme::textentrybackcolor},
    {&Text, "textentryfontsize", &theme::textentryfontsize},
    {&Text, "textentryfont", &theme::textentryfont},
    {&Text, "nicklistbackcolor", &theme::nicklistbackcolor},
    {&Text, "nicklistselectbackcolor", &theme::nicklistselectbackcolor},
    {&Text, "nicklistselecttextcolor", &theme::nicklistselecttextcolor},
    {&Text, "nicklistopbackcolor", &theme::nicklistopbackcolor},
    {&Text, "nicklistoptextcolor", &theme::nicklistoptextcolor},
    {&Text, "nicklistvoicebackcolor", &theme::nicklistvoicebackcolor},
    {&Text, "nicklistvoicetextcolor", &theme::nicklistvoicetextcolor},
    {&Text, "nicklistslimebackcolor", &theme::nicklistslimebackcolor},
    {&Text, "nicklistslimetextcolor", &theme::nicklistslimetextcolor},
    {&Text, "nicklistmetextcolor", &theme::nicklistmetextcolor},
    {&Text, "nicklistfontsize", &theme::nicklistfontsize},
    {&Text, "nicklistfont", &theme::nicklistfont},
};

struct KeyReader {
    const IniFile& ini;
    const ThemeKey& key;
    theme& record;
    void operator()(QString theme::*field) const {
        // The record's current value is the fallback, so a key the file lacks keeps the theme's
        // default.
        record.*field = ini.value(*key.section, QLatin1String(key.key), record.*field);
    }
    void operator()(int theme::*field) const {
        record.*field = ini.intValue(*key.section, QLatin1String(key.key), record.*field);
    }
    // Only the exact text "false" is false.
    void operator()(bool theme::*field) const {
        // An absent key keeps the default; any other present text, such as "False" or "0", reads
        // as true.
        if (ini.contains(*key.section, QLatin1String(key.key)))
            record.*field =
                ini.value(*key.section, QLatin1String(key.key)) != QLatin1String("false");
    }
};

struct KeyWriter {
    IniFile& ini;
    const ThemeKey& key;
    const theme& record;
    void operator()(QString theme::*field) const {
        ini.setValue(*key.section, QLatin1String(key.key), record.*field);
    }
    void operator()(int theme::*field) const {
        ini.setValue(*key.section, QLatin1String(key.key), record.*field);
    }
    void operator()(bool theme::*field) const {
        // Written as "true" or "false", which the reader above reads back unchanged.
        ini.setValue(*key.section, QLatin1String(key.key),
                     record.*field ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

void checkfonts(const theme& record, QString& errors) {
    const std::pair<const QString*, const char*> fonts[] = {{&record.youfont, "YOUFONT"},
                                                            {&record.otherfont, "OTHERFONT"},
                                                            {&record.serverfont, "SERVERFONT"}};
    for (const auto& [font, label] : fonts) {
        // fontcheck returns empty when the font can be used, otherwise the family Qt will use
        // instead, and that family goes into the message.
        const QString actual = fontcheck(*font);
        if (!actual.isEmpty())
            errors += QStringLiteral("THEME ERROR - Can't use ") + *font + QStringLiteral(" for ") +
                      QLatin1String(label) + QStringLiteral(".  Using ") + actual +
                      QStringLiteral(" instead.") + ThemeErrorSeparator;
    }
}

void loadtile(const QString& themes, LoadedTheme& loaded) {
    theme& record = loaded.record;
    // With the tile off, no picture is loaded and no error is reported.
    if (!record.tileon) return;
    // A name that is not plain is never loaded, so it ends up with the "Can't find" message below.
    if (isplainfilename(record.tilename)) loaded.tile.load(themes + record.tilename);
    if (!loaded.tile.isNull()) return;
    loaded.themeerrors += QStringLiteral("THEME ERROR - Can't find ") + record.tilename +
                          QStringLiteral(" for Background.") + ThemeErrorSeparator;
    // Clearing both fields on failure means that, once this returns, tileon set implies a loaded
    // tile.
    record.tilename.clear();
    record.tileon = false;
}
} // namespace

theme newtheme1() {
    theme t;
    t.name = QStringLiteral("NewTheme1");
    t.Author = QStringLiteral("You");
    t.Description = QStringLiteral("New Theme");
    const QString font = QStringLiteral("MS SANS SERIF");
    t.youfont = t.otherfont = t.serverfont = font;
    t.youcolor = t.othercolor = t.servercolor = t.linkcolor = t.selectfontcolor = 16777215;
    t.selectbackcolor = t.nicklistselectbackcolor = 8388608;
    t.textscalex1 = t.textscaley1 = 0;
    t.tilename.clear();
    t.textentrytextcolor = t.nicklistselecttextcolor = t.nicklistoptextcolor = 16777215;
    t.nicklistvoicetextcolor = t.nicklistslimetextcolor = t.nicklistmetextcolor = 16777215;
    return t;
}

bool isplainfilename(const QString& name) {
    // Rejects empty names, "." and "..", slashes, backslashes and NUL, so that joining the name to
    // the themes folder names a file directly inside that folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

LoadedTheme loadtheme(const QString& themes, const QString& name) {
    LoadedTheme loaded;
    // This name is never read from disk and gets neither a font check nor a tile.
    if (name == QLatin1String("NewTheme1")) {
        loaded.record = newtheme1();
        return loaded;
    }
    loaded.record.name = name;
    IniFile ini;
    // When the name is not plain, the ini stays empty and every field keeps its default.
    if (isplainfilename(name + Extension)) ini.load(themes + name + Extension);
    for (const ThemeKey& key : ThemeKeys)
        std::visit(KeyReader{ini, key, loaded.record}, key.field);
    checkfonts(loaded.record, loaded.themeerrors);
    loadtile(themes, loaded);
    return loaded;
}

bool savetheme(const QString& themes, const QString& name, const theme& record) {
    if (!isplainfilename(name + Extension)) return false;
    const QString path = themes + name + Extension;
    IniFile ini;
    // Loads the existing file first, so the write updates it rather than starting from an empty
    // ini; when that load fails, nothing is written.
    if (!ini.load(path)) return false;
    for (const ThemeKey& key : ThemeKeys)
        std::visit(KeyWriter{ini, key, record}, key.field);
    return ini.save(path);
}

bool deletetheme(const QString& themes, const theme& record, bool withpicture) {
    if (!isplainfilename(record.name + Extension)) return false;
    bool ok = QFile::remove(themes + record.name + Extension);
    if (withpicture && record.tileon && isplainfilename(record.tilename))
        ok = QFile::remove(themes + record.tilename) && ok;
    return ok;
}

QString themenamefromfile(const QString& path) {
    QString name = QFileInfo(path).fileName();
    // The extension is matched without regard to case and the folder part is dropped:
    // "/x/Dark.ZTH" gives "Dark".
    if (name.endsWith(Extension, Qt::CaseInsensitive)) name.chop(Extension.size());
    return name;
}

QString fontcheck(const QString& requested) {
    // Runs before any lookup, so that substitute families are in place.
    installFontSubstitutions();
    if (QFontDatabase::hasFamily(requested)) return QString();
    const QString substitute = fontSubstitute(requested);
    if (!substitute.isEmpty() && QFontDatabase::hasFamily(substitute)) return QString();
    const QString actual = QFontInfo(QFont(requested)).family();
    // A requested family is accepted when it is installed, when its substitute is installed, or
    // when Qt resolves it to a family of the same name ignoring case. Otherwise the family Qt
    // picks is returned.
    return actual.compare(requested, Qt::CaseInsensitive) == 0 ? QString() : actual;
}

ChatLook lookfromtheme(const theme& t) {
    // Sizes beyond any sensible font would only cost time and memory.
    const auto size = [](int points) { return qBound(1, points, MaxFontSize); };
    ChatLook look;
    look.backcolor = colourFromTheme(t.backcolor);
    look.styles[StyleServer] = {t.serverfont, size(t.serversize), colourFromTheme(t.servercolor),
                                t.serverbold, t.serveritalic};
    look.styles[StyleOther] = {t.otherfont, size(t.othersize), colourFromTheme(t.othercolor),
                               t.otherbold, t.otheritalic};
    look.styles[StyleYou] = {t.youfont, size(t.yousize), colourFromTheme(t.youcolor), t.youbold,
                             t.youitalic};
    look.linkcolor = colourFromTheme(t.linkcolor);
    look.selectfontcolor = colourFromTheme(t.selectfontcolor);
    look.selectbackcolor = colourFromTheme(t.selectbackcolor);
    look.ignoremircbold = t.ignoremircbold;
    look.ignoremircunderline = t.ignoremircunderline;
    look.ignoremircreverse = t.ignoremircreverse;
    look.ignoremirctextcolor = t.ignoremirctextcolor;
    look.ignoremircbackcolor = t.ignoremircbackcolor;
    look.tileon = t.tileon;
    look.tilestretch = t.tilestretch;
    look.textscalex1 = t.textscalex1;
    look.textscaley1 = t.textscaley1;
    look.textscalex2 = t.textscalex2;
    look.textscaley2 = t.textscaley2;
    return look;
}

QStringList themeerrorlines(const QString& themeerrors) {
    // SkipEmptyParts drops the empty piece after the last separator: "A", separator, "B",
    // separator gives ["A", "B"].
    return themeerrors.split(ThemeErrorSeparator, Qt::SkipEmptyParts);
}

} // namespace zephlin
