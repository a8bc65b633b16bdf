// Which theme a new chat takes from the theme-use list.
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

// Each slot checks one part of the theme-use list, where a line is a lower-case theme name
// followed by comma-separated entries that start with CH, PC or DC, and "!unused!" marks the
// default for that kind.
class TestThemesUse : public QObject {
    Q_OBJECT
private slots:
    void lookUps_data();
    void lookUps();
    void firstStartGivesTheLightThemeEverywhere();
    void usedThemeIsFoundWhateverTheFileCase_data();
    void usedThemeIsFoundWhateverTheFileCase();
    void addUse_data();
    void addUse();
    void panelEntriesAndDelete_data();
    void panelEntriesAndDelete();
    void addedUseIsFoundByTheLookUp();
};

void TestThemesUse::lookUps_data() {
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<int>("kind"); // 0 channel, 1 private, 2 DCC
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("theme");
    // Here "dark" holds the channel use #zeph and the private default, and "light" holds the
    // channel and DCC defaults and the private use bob, so every row can be answered from the same
    // two lines.
    const QStringList twoThemes{"dark,CH#zeph,PC!unused!", "light,CH!unused!,PCbob,DC!unused!"};
    QTest::newRow("own use") << twoThemes << 0 << "#Zeph"
                             << "dark";
    QTest::newRow("channel default") << twoThemes << 0 << "#other"
                                     << "light";
    QTest::newRow("private use") << twoThemes << 1 << "Bob"
                                 << "light";
    QTest::newRow("private default") << twoThemes << 1 << "amy"
                                     << "dark";
    QTest::newRow("DCC default") << twoThemes << 2 << "bob"
                                 << "light";
    // With no matching entry and no default for the kind, the first line's theme is used.
    QTest::newRow("no default: first line") << QStringList{"first,CH#a", "second,CH#b"} << 0 << "#c"
                                            << "first";
    // Asking for #zeph returns "long" because its #zephlin line comes first, so the order of lines
    // decides the result here.
    QTest::newRow("longer name listed first matches")
        << QStringList{"long,CH#zephlin", "short,CH#zeph"} << 0 << "#zeph"
        << "long";
    // When several lines carry the channel default, "b" is expected over "a", so the last default
    // line is the one taken.
    QTest::newRow("last default before the match wins")
        << QStringList{"a,CH!unused!", "b,CH!unused!", "c,CH#x"} << 0 << "#y"
        << "b";
    QTest::newRow("line without uses") << QStringList{"bare"} << 2 << "bob"
                                       << "bare";
    // An empty list gives an empty name, not a fallback theme.
    QTest::newRow("empty list") << QStringList{} << 0 << "#a"
                                << "";
}

void TestThemesUse::lookUps() {
    QFETCH(QStringList, uses);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, theme);
    using LookUp = QString (*)(const QStringList&, const QString&);
    // The kind column indexes this array, so its order must stay channel, private, DCC to match
    // the codes used in the data rows.
    const LookUp lookUps[] = {themeForChannel, themeForPrivate, themeForDcc};
    QCOMPARE(lookUps[kind](uses, target), theme);
}

void TestThemesUse::firstStartGivesTheLightThemeEverywhere() {
    // The default uses must send every chat kind to the shipped theme. The use list stores it as
    // "daylight", while the shipped name is "Daylight".
    const QStringList uses = defaultthemeuses();
    QVERIFY(shippedthemenames().contains(QStringLiteral("Daylight")));
    QCOMPARE(themeForChannel(uses, "#any"), QStringLiteral("daylight"));
    QCOMPARE(themeForPrivate(uses, "any"), QStringLiteral("daylight"));
    QCOMPARE(themeForDcc(uses, "any"), QStringLiteral("daylight"));
}

void TestThemesUse::usedThemeIsFoundWhateverTheFileCase_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("name"); // empty: not found
    QTest::newRow("exact name") << "Sunset" << "Sunset";
    QTest::newRow("lower case") << "sunset" << "Sunset";
    QTest::newRow("upper case") << "SUNSET" << "Sunset";
    QTest::newRow("no such theme") << "dusk" << "";
}

// The use list keeps names in lower case; the file on disk has its own case.
void TestThemesUse::usedThemeIsFoundWhateverTheFileCase() {
    QFETCH(QString, asked);
    QFETCH(QString, name);
    // The theme file lives in a fresh temporary directory, so only Sunset.zth can be found there.
    // The path passed on needs its trailing slash.
    QTemporaryDir dir;
    const QString themes = dir.path() + QLatin1Char('/');
    QFile file(themes + QStringLiteral("Sunset.zth"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[THEMEDATA]\nAuthor=Sam\n[TEXT]\nyousize=17\nbackcolor=255\n");
    file.close();
    // The asked name may be in any case; when it is found, the record's name takes the case of the
    // file on disk.
    const LoadedTheme loaded = loadusedtheme(themes, asked);
    // When no theme matches, the record keeps its defaults: an empty Author and the yousize of a
    // default-built theme.
    if (name.isEmpty()) {
        QCOMPARE(loaded.record.Author, QString());
        QCOMPARE(loaded.record.yousize, theme{}.yousize);
        return;
    }
    QCOMPARE(loaded.record.name, name);
    QCOMPARE(loaded.record.Author, QStringLiteral("Sam"));
    QCOMPARE(loaded.record.yousize, 17);
    QCOMPARE(loaded.record.backcolor, 255);
}

void TestThemesUse::addUse_data() {
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("after");
    // One line holding all three defaults, which the rows below move or extend.
    const QStringList start{"daylight,CH!unused!,PC!unused!,DC!unused!"};
    // Moving a default strips its entry from the old line and appends a new lower-cased line for
    // "Night" at the end of the list.
    QTest::newRow("channel default moves to a new theme")
        << start << "Night" << int(UseKind::ChannelDefault) << ""
        << QStringList{"daylight,PC!unused!,DC!unused!", "night,CH!unused!"};
    QTest::newRow("DCC default moves to an existing line")
        << QStringList{"daylight,CH!unused!,DC!unused!", "night,CH#a"} << "night"
        << int(UseKind::DccDefault) << ""
        << QStringList{"daylight,CH!unused!", "night,CH#a,DC!unused!"};
    QTest::newRow("channel use, argument trimmed")
        << start << "night" << int(UseKind::Channel) << "  #Zeph "
        << QStringList{start[0], "night,CH#Zeph"};
    // An argument that is empty after trimming leaves the list unchanged.
    QTest::newRow("empty argument adds nothing")
        << start << "night" << int(UseKind::Private) << "   " << start;
    // The entry is matched without case, but the new copy keeps the given case ("bob"). A line
    // left with no entries keeps only its theme name.
    QTest::newRow("use moves, compared without case")
        << QStringList{"a,PCBob", "b,DCbob"} << "b" << int(UseKind::Private) << "bob"
        << QStringList{"a", "b,DCbob,PCbob"};
    // Moving the shorter name must leave the longer one whole.
    QTest::newRow("longer channel of another theme stays")
        << QStringList{"long,CH#zephlin", "short,CH#zeph"} << "other" << int(UseKind::Channel)
        << "#zeph" << QStringList{"long,CH#zephlin", "short", "other,CH#zeph"};
    // Re-adding an entry the theme already holds removes the old copy and appends it again, so #a
    // moves behind #b.
    QTest::newRow("adding to the theme that holds it keeps one copy")
        << QStringList{"night,CH#a,CH#b"} << "night" << int(UseKind::Channel) << "#a"
        << QStringList{"night,CH#b,CH#a"};
    // Theme lines are matched by their whole name, so "nightfall" does not count as the line for
    // "night" and a new line is added.
    QTest::newRow("a line with another theme's name as prefix is not the theme's line")
        << QStringList{"nightfall,CH#a"} << "night" << int(UseKind::Dcc) << "amy"
        << QStringList{"nightfall,CH#a", "night,DCamy"};
}

void TestThemesUse::addUse() {
    QFETCH(QStringList, uses);
    QFETCH(QString, themeName);
    QFETCH(int, kind);
    QFETCH(QString, argument);
    QFETCH(QStringList, after);
    // usetext builds the entry text from the kind and the argument; adduse then moves it in place
    // in the list.
    adduse(uses, themeName, usetext(UseKind(kind), argument));
    QCOMPARE(uses, after);
}

void TestThemesUse::panelEntriesAndDelete_data() {
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("entries");
    // The panel labels for each of night's entries, in the order they appear on its line.
    const QStringList all{"Channel Default", "Channel #zeph", "Private Default",
                          "Private: Bob",    "DCC Default",   "DCC: amy"};
    QTest::newRow("nothing") << "" << all;
    QTest::newRow("channel") << "Channel #zeph"
                             << QStringList{"Channel Default", "Private Default", "Private: Bob",
                                            "DCC Default", "DCC: amy"};
    QTest::newRow("private") << "Private: Bob"
                             << QStringList{"Channel Default", "Channel #zeph", "Private Default",
                                            "DCC Default", "DCC: amy"};
    QTest::newRow("DCC") << "DCC: amy"
                         << QStringList{"Channel Default", "Channel #zeph", "Private Default",
                                        "Private: Bob", "DCC Default"};
    // Deleting a default label leaves every entry in place, so defaults can't be removed this way.
    QTest::newRow("channel default stays") << "Channel Default" << all;
    QTest::newRow("private default stays") << "Private Default" << all;
    QTest::newRow("DCC default stays") << "DCC Default" << all;
}

void TestThemesUse::panelEntriesAndDelete() {
    QFETCH(QString, deleted);
    QFETCH(QStringList, entries);
    // The other theme's #zephlin shares a prefix with night's #zeph, which checks that deleting
    // one leaves the other whole.
    QStringList uses{"other,CH#zephlin",
                     "night,CH!unused!,CH#zeph,PC!unused!,PCBob,DC!unused!,DCamy"};
    // The theme is passed as "Night" while its line says "night", so the theme lookup ignores
    // case.
    if (!deleted.isEmpty()) deleteuse(uses, "Night", deleted);
    QCOMPARE(showuses(uses, "Night"), entries);
    // Neither a delete nor listing the entries may touch another theme's line.
    QCOMPARE(uses[0], QStringLiteral("other,CH#zephlin"));
}

void TestThemesUse::addedUseIsFoundByTheLookUp() {
    QStringList uses = defaultthemeuses();
    adduse(uses, "Night", usetext(UseKind::Channel, "#zeph"));
    // Moving the private default to Dusk leaves the channel and DCC defaults on daylight.
    adduse(uses, "Dusk", usetext(UseKind::PrivateDefault, QString()));
    // The use was added as #zeph, so channel lookups match it without regard to case.
    QCOMPARE(themeForChannel(uses, "#ZEPH"), QStringLiteral("night"));
    QCOMPARE(themeForChannel(uses, "#other"), QStringLiteral("daylight"));
    QCOMPARE(themeForPrivate(uses, "amy"), QStringLiteral("dusk"));
    // The DCC default was not moved, so DCC still falls back to daylight.
    QCOMPARE(themeForDcc(uses, "amy"), QStringLiteral("daylight"));
}

// QTEST_MAIN provides main() for this test class; the moc include supplies the Q_OBJECT code.
QTEST_MAIN(TestThemesUse)
#include "tst_themes_use.moc"
