// Which theme a new chat takes from the theme-use list.
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestThemesUse : public QObject {
    Q_OBJECT
private slots:
    void lookUps_data();
    void lookUps();
    void firstStartGivesTheLightThemeEverywhere();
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

void TestThemesUse::usedThemeIsFoundWhateverTheFileCase() {
    QTemporaryDir dir;
    const QString themes = dir.path() + QLatin1Char('/');
    QVERIFY(installshippedthemes(themes));
    const LoadedTheme loaded = loadusedtheme(themes, QStringLiteral("daylight"));
    QCOMPARE(loaded.record.name, QStringLiteral("Daylight"));
    QCOMPARE(loaded.record, loadtheme(themes, QStringLiteral("Daylight")).record);
    QVERIFY(loaded.record != theme{});
}

QTEST_MAIN(TestThemesUse)
#include "tst_themes_use.moc"
