// Which theme a new chat takes from the theme-use list.
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestThemesUse : public QObject {
    Q_OBJECT
private slots:
    void lookUps_data();
    void lookUps();
    void firstStartGivesTheLightThemeEverywhere();
    void usedThemeIsFoundWhateverTheFileCase_data();
    void usedThemeIsFoundWhateverTheFileCase();
};

void TestThemesUse::lookUps_data() {
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<int>("kind"); // 0 channel, 1 private, 2 DCC
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("theme");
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
    QTest::newRow("no default: first line") << QStringList{"first,CH#a", "second,CH#b"} << 0 << "#c"
                                            << "first";
    QTest::newRow("longer name listed first matches")
        << QStringList{"long,CH#zephlin", "short,CH#zeph"} << 0 << "#zeph"
        << "long";
    QTest::newRow("last default before the match wins")
        << QStringList{"a,CH!unused!", "b,CH!unused!", "c,CH#x"} << 0 << "#y"
        << "b";
    QTest::newRow("line without uses") << QStringList{"bare"} << 2 << "bob"
                                       << "bare";
    QTest::newRow("empty list") << QStringList{} << 0 << "#a"
                                << "";
}

void TestThemesUse::lookUps() {
    QFETCH(QStringList, uses);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, theme);
    using LookUp = QString (*)(const QStringList&, const QString&);
    const LookUp lookUps[] = {themeForChannel, themeForPrivate, themeForDcc};
    QCOMPARE(lookUps[kind](uses, target), theme);
}

void TestThemesUse::firstStartGivesTheLightThemeEverywhere() {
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
    QTemporaryDir dir;
    const QString themes = dir.path() + QLatin1Char('/');
    QFile file(themes + QStringLiteral("Sunset.zth"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[THEMEDATA]\nAuthor=Sam\n[TEXT]\nyousize=17\nbackcolor=255\n");
    file.close();
    const LoadedTheme loaded = loadusedtheme(themes, asked);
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

QTEST_MAIN(TestThemesUse)
#include "tst_themes_use.moc"
