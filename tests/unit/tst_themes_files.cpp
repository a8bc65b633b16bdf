// Theme files: reading flags and numbers, pictures kept inside themes/, saving, shipped themes.
#include "settings/inifile.h"
#include "themes/shippedthemes.h"
#include "themes/themefile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestThemesFiles : public QObject {
    Q_OBJECT
private slots:
    void flags_data();
    void flags();
    void pictures_data();
    void pictures();
    void fontCheck_data();
    void fontCheck();
    void garbageNumbersUseDefaults();
    void colourOrder();
    void roundTripInWrittenOrder();
    void saveKeepsOtherKeys();
    void newTheme1NeverReadsTheDisk();
    void namesStayInsideThemes_data();
    void namesStayInsideThemes();
    void themeNameFromFile_data();
    void themeNameFromFile();
    void deleteKeepsToThemes();
    void shippedThemesLoadCleanly();
};

namespace {
// A home folder with themes/ inside and a file beside it to guard.
struct Folder {
    // QTemporaryDir deletes the whole folder when the fixture is destroyed.
    QTemporaryDir dir;
    QString themes;
    Folder() {
        // themes/ sits inside home/, so names written as "../x" land beside themes/ but still
        // within the temporary folder.
        QDir(dir.path()).mkpath(QStringLiteral("home/themes"));
        // The trailing slash lets relative names be appended directly.
        themes = dir.path() + QStringLiteral("/home/themes/");
    }
    void write(const QString& relative, const QByteArray& text) const {
        QFile file(themes + relative);
        // On failure QVERIFY returns only from this helper, but the failure is still recorded for
        // the test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void picture(const QString& path) const {
        // An 8x8 red BMP serves as a small real picture.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "BMP"));
    }
};
} // namespace

void TestThemesFiles::flags_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("bold");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("false") << QByteArray("youbold=false") << false;
    // Only the exact lower-case "false" reads as false. Any other present value, including empty
    // or 0, reads as true, and a missing key reads as false.
    QTest::newRow("False") << QByteArray("youbold=False") << true;
    QTest::newRow("FALSE") << QByteArray("youbold=FALSE") << true;
    QTest::newRow("true") << QByteArray("youbold=true") << true;
    QTest::newRow("empty") << QByteArray("youbold=") << true;
    QTest::newRow("zero") << QByteArray("youbold=0") << true;
}

void TestThemesFiles::flags() {
    QFETCH(QByteArray, line);
    QFETCH(bool, bold);
    Folder folder;
    folder.write(QStringLiteral("t.zth"), "[TEXT]\n" + line + "\n");
    const LoadedTheme loaded = loadtheme(folder.themes, QStringLiteral("t"));
    QCOMPARE(loaded.record.youbold, bold);
    // lookfromtheme carries the flag into the StyleYou text style.
    QCOMPARE(lookfromtheme(loaded.record).styles[StyleYou].bold, bold);
}

void TestThemesFiles::pictures_data() {
    QTest::addColumn<QString>("tilename");
    QTest::addColumn<bool>("found");
    QTest::newRow("present") << "pic.bmp" << true;
    QTest::newRow("png too") << "pic.png" << true;
    QTest::newRow("jpeg too") << "pic.jpg" << true;
    QTest::newRow("missing") << "gone.bmp" << false;
    // This row and the three after it are refused even though files exist at sub/pic.bmp and
    // ../outside.bmp. Only a plain name directly inside themes/ is accepted.
    QTest::newRow("folder part") << "sub/pic.bmp" << false;
    QTest::newRow("parent") << "../outside.bmp" << false;
    QTest::newRow("backslash") << "..\\outside.bmp" << false;
    QTest::newRow("absolute") << "/tmp/x.bmp" << false;
    QTest::newRow("dots") << ".." << false;
    // The theme file itself exists but is not a picture, so it is not accepted.
    QTest::newRow("not a picture") << "t.zth" << false;
}

void TestThemesFiles::pictures() {
    QFETCH(QString, tilename);
    QFETCH(bool, found);
    Folder folder;
    QDir(folder.themes).mkpath(QStringLiteral("sub"));
    // Pictures go into themes/, into its sub folder, and into home/ beside themes/.
    for (const char* name : {"pic.bmp", "sub/pic.bmp", "../outside.bmp"})
        folder.picture(folder.themes + QLatin1String(name));
    const QImage bmp(folder.themes + QStringLiteral("pic.bmp"));
    // PNG and JPEG copies of the BMP check that those formats load too.
    QVERIFY(bmp.save(folder.themes + "pic.png") && bmp.save(folder.themes + "pic.jpg"));
    folder.write(QStringLiteral("t.zth"),
                 "[IMAGES]\ntileon=true\ntilename=" + tilename.toUtf8() + "\n");
    const LoadedTheme loaded = loadtheme(folder.themes, QStringLiteral("t"));
    // The file asks for tileon=true, but the flag is stored false when no picture loads, and the
    // tile image stays null.
    QCOMPARE(loaded.record.tileon, found);
    QCOMPARE(loaded.tile.isNull(), !found);
    const QStringList errors = themeerrorlines(loaded.themeerrors);
    if (found) {
        QCOMPARE(loaded.record.tilename, tilename);
        QVERIFY(!loaded.themeerrors.contains(QStringLiteral("Background")));
    } else {
        // The refused name is cleared from the record.
        QCOMPARE(loaded.record.tilename, QString());
        // The last error line names the tile and the Background role.
        QCOMPARE(errors.last(),
                 QStringLiteral("THEME ERROR - Can't find ") + tilename + " for Background.");
        // The raw error text is expected to end with the U+0001 character.
        QVERIFY(loaded.themeerrors.endsWith(QChar(0x01)));
    }
}

void TestThemesFiles::fontCheck_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("reported");
    // These rows expect no report. The first two depend on DejaVu fonts being installed, with
    // names matched regardless of case. The next five are common names expected to be accepted
    // without a report.
    QTest::newRow("installed") << "DejaVu Sans" << false;
    QTest::newRow("installed, other case") << "dejavu sans mono" << false;
    QTest::newRow("Arial by look-alike") << "Arial" << false;
    QTest::newRow("Times New Roman") << "Times New Roman" << false;
    QTest::newRow("Courier New") << "Courier New" << false;
    QTest::newRow("MS Sans Serif") << "MS SANS SERIF" << false;
    QTest::newRow("terminal") << "terminal" << false;
    QTest::newRow("unknown") << "Zephlin Nosuchfont" << true;
}

void TestThemesFiles::fontCheck() {
    QFETCH(QString, font);
    QFETCH(bool, reported);
    Folder folder;
    folder.write(QStringLiteral("t.zth"),
                 "[TEXT]\notherfont=" + font.toUtf8() + "\nyoufont=Arial\nserverfont=Arial\n");
    const LoadedTheme loaded = loadtheme(folder.themes, QStringLiteral("t"));
    // The requested name is kept in the record even when another font is used in its place.
    QCOMPARE(loaded.record.otherfont, font); // kept as requested
    const QStringList errors = themeerrorlines(loaded.themeerrors);
    QCOMPARE(errors.size(), reported ? 1 : 0);
    if (reported) {
        const QString prefix =
            QStringLiteral("THEME ERROR - Can't use ") + font + " for OTHERFONT.  Using ";
        QVERIFY2(errors[0].startsWith(prefix), qPrintable(errors[0]));
        QVERIFY(errors[0].endsWith(QStringLiteral(" instead.")));
        // " instead." is 9 characters, so this requires a non-empty substitute font name between
        // "Using " and it.
        QVERIFY(errors[0].size() > prefix.size() + 9);
    }
}

void TestThemesFiles::garbageNumbersUseDefaults() {
    Folder folder;
    folder.write(QStringLiteral("t.zth"),
                 "[TEXT]\nyousize=huge\nbackcolor=0x12\ntextscalex1=\nothersize=99999999\n"
                 "serversize=-40\n");
    const LoadedTheme loaded = loadtheme(folder.themes, QStringLiteral("t"));
    // "huge" falls back to 8. "0x12" is not read as hex and gives 0. An empty textscalex1 gives 5.
    QCOMPARE(loaded.record.yousize, 8);
    QCOMPARE(loaded.record.backcolor, 0);
    QCOMPARE(loaded.record.textscalex1, 5);
    const ChatLook look = lookfromtheme(loaded.record);
    // The record may hold out-of-range sizes, and lookfromtheme limits them. 99999999 becomes
    // MaxFontSize and -40 becomes 1.
    QCOMPARE(look.styles[StyleOther].fontsize, MaxFontSize);
    QCOMPARE(look.styles[StyleServer].fontsize, 1);
}

void TestThemesFiles::colourOrder() {
    Folder folder;
    folder.write(QStringLiteral("t.zth"), "[TEXT]\nbackcolor=255\nlinkcolor=16711680\n"
                                          "youcolor=-1\n");
    const ChatLook look = lookfromtheme(loadtheme(folder.themes, QStringLiteral("t")).record);
    // Colours are stored with red in the low byte. 255 gives red, 16711680 (0xFF0000) gives blue,
    // and -1, with all bits set, gives white.
    QCOMPARE(look.backcolor, qRgb(255, 0, 0));
    QCOMPARE(look.linkcolor, qRgb(0, 0, 255));
    QCOMPARE(look.styles[StyleYou].color, qRgb(255, 255, 255));
}

void TestThemesFiles::roundTripInWrittenOrder() {
    Folder folder;
    theme written = newtheme1();
    written.Author = QStringLiteral("Ann");
    written.backcolor = 0x123456;
    written.youbold = true;
    written.otherfont = QStringLiteral("Courier New");
    written.textscaley2 = 900;
    written.tilename = QStringLiteral("x.bmp");
    written.nicklistfontsize = 12;
    // savetheme writes cool.zth with \r\n line endings, which the split below relies on.
    QVERIFY(savetheme(folder.themes, QStringLiteral("cool"), written));
    QFile file(folder.themes + QStringLiteral("cool.zth"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1String("\r\n")))
        if (!line.isEmpty()) keys << line.section(QLatin1Char('='), 0, 0);
    const QStringList expected =
        QStringLiteral(
            "[THEMEDATA] Author Description [TEXT] textscalex1 textscaley1 textscalex2 textscaley2 "
            "backcolor youfont youcolor yousize youbold youitalic serverfont servercolor "
            "serversize "
            "serverbold serveritalic otherfont othercolor othersize otherbold otheritalic "
            "linkcolor "
            "selectfontcolor selectbackcolor ignoremircbold ignoremircunderline ignoremircreverse "
            "ignoremirctextcolor ignoremircbackcolor textentrytextcolor textentrybackcolor "
            "textentryfontsize textentryfont nicklistbackcolor nicklistselectbackcolor "
            "nicklistselecttextcolor nicklistopbackcolor nicklistoptextcolor "
            "nicklistvoicebackcolor "
            "nicklistvoicetextcolor nicklistslimebackcolor nicklistslimetextcolor "
            "nicklistmetextcolor nicklistfontsize nicklistfont [IMAGES] tileon tilename "
            "tilestretch")
            .split(QLatin1Char(' '));
    QCOMPARE(keys, expected);
    LoadedTheme loaded = loadtheme(folder.themes, QStringLiteral("cool"));
    // The name comes from the file name, since no name key is written.
    QCOMPARE(loaded.record.name, QStringLiteral("cool"));
    written.name = QStringLiteral("cool");
    // Every field must survive the save and load, so the record compares equal once its name is
    // set.
    QCOMPARE(loaded.record, written);
}

void TestThemesFiles::saveKeepsOtherKeys() {
    Folder folder;
    folder.write(QStringLiteral("t.zth"), "; mine\n[TEXT]\nyousize=20\nextra=kept\n[MORE]\na=b\n");
    // A default theme{} is saved over a file that also holds unknown keys and a section savetheme
    // does not write.
    QVERIFY(savetheme(folder.themes, QStringLiteral("t"), theme{}));
    IniFile ini;
    QVERIFY(ini.load(folder.themes + QStringLiteral("t.zth")));
    QCOMPARE(ini.value("TEXT", "extra"), QStringLiteral("kept"));
    QCOMPARE(ini.value("MORE", "a"), QStringLiteral("b"));
    // The known key yousize is overwritten with the default record's 8, while extra and [MORE]
    // survive.
    QCOMPARE(ini.value("TEXT", "yousize"), QStringLiteral("8"));
}

void TestThemesFiles::newTheme1NeverReadsTheDisk() {
    Folder folder;
    folder.write(QStringLiteral("NewTheme1.zth"),
                 "[THEMEDATA]\nAuthor=Other\n[TEXT]\nyoufont=Zephlin Nosuchfont\n"
                 "[IMAGES]\ntileon=true\ntilename=gone.bmp\n");
    // For the exact name NewTheme1, loadtheme returns the built-in newtheme1() and ignores the
    // file, so the unknown font and missing tile produce no errors.
    const LoadedTheme loaded = loadtheme(folder.themes, QStringLiteral("NewTheme1"));
    QCOMPARE(loaded.record, newtheme1());
    QCOMPARE(loaded.themeerrors, QString());
    QCOMPARE(loaded.record.Author, QStringLiteral("You"));
    // 16777215 is 0xFFFFFF (white). 8388608 is 0x800000, which is blue 128 in the low-byte-red
    // order.
    QCOMPARE(loaded.record.youcolor, 16777215);
    QCOMPARE(loaded.record.selectbackcolor, 8388608);
    // The built-in value is 0, unlike the 5 that a blank entry reads as.
    QCOMPARE(loaded.record.textscalex1, 0);
    // The name compares exactly; other spellings read the file.
    QVERIFY(loadtheme(folder.themes, QStringLiteral("newtheme1")).record != newtheme1());
}

void TestThemesFiles::namesStayInsideThemes_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../outside";
    QTest::newRow("folder") << "sub/inner";
    QTest::newRow("backslash") << "..\\outside";
}

void TestThemesFiles::namesStayInsideThemes() {
    QFETCH(QString, name);
    Folder folder;
    QDir(folder.themes).mkpath(QStringLiteral("sub"));
    const QByteArray text = "[THEMEDATA]\nAuthor=Intruder\n";
    folder.write(QStringLiteral("../outside.zth"), text);
    folder.write(QStringLiteral("sub/inner.zth"), text);
    // Names with a parent step, a folder part or a backslash are refused. Loading gives an empty
    // record Author, and saving and deleting fail.
    QCOMPARE(loadtheme(folder.themes, name).record.Author, QString());
    QVERIFY(!savetheme(folder.themes, name, theme{}));
    theme record;
    record.name = name;
    QVERIFY(!deletetheme(folder.themes, record, false));
    // Both guarded files must still exist after the refused delete.
    QVERIFY(QFile::exists(folder.themes + QStringLiteral("../outside.zth")));
    QVERIFY(QFile::exists(folder.themes + QStringLiteral("sub/inner.zth")));
}

void TestThemesFiles::themeNameFromFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "/home/u/themes/cool.zth"
                           << "cool";
    QTest::newRow("upper case") << "COOL.ZTH"
                                << "COOL";
    QTest::newRow("no extension") << "cool"
                                  << "cool";
    // Only a final .zth, in any case, is removed along with the folder part. ".zthemes" is kept
    // whole.
    QTest::newRow("zth inside") << "my.zthemes"
                                << "my.zthemes";
}

void TestThemesFiles::themeNameFromFile() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(themenamefromfile(path), name);
}

void TestThemesFiles::deleteKeepsToThemes() {
    Folder folder;
    folder.picture(folder.themes + QStringLiteral("pic.bmp"));
    folder.picture(folder.themes + QStringLiteral("../keep.bmp"));
    theme record;
    record.name = QStringLiteral("a");
    record.tileon = true;
    record.tilename = QStringLiteral("pic.bmp");
    QVERIFY(savetheme(folder.themes, record.name, record));
    // Passing true also deletes the tile picture when it lies inside themes/.
    QVERIFY(deletetheme(folder.themes, record, true));
    QVERIFY(!QFile::exists(folder.themes + QStringLiteral("a.zth")));
    QVERIFY(!QFile::exists(folder.themes + QStringLiteral("pic.bmp")));
    record.tilename = QStringLiteral("../keep.bmp");
    QVERIFY(savetheme(folder.themes, record.name, record));
    // A tile named ../keep.bmp points outside themes/, so deletion removes the theme file but
    // leaves that picture.
    QVERIFY(deletetheme(folder.themes, record, true));
    QVERIFY(QFile::exists(folder.themes + QStringLiteral("../keep.bmp")));
}

void TestThemesFiles::shippedThemesLoadCleanly() {
    Folder folder;
    // Every shipped theme must load with no errors and with text colour different from the
    // background. At least one must bring a tile picture.
    QVERIFY(installshippedthemes(folder.themes));
    bool tiled = false;
    for (const QString& name : shippedthemenames()) {
        const LoadedTheme loaded = loadtheme(folder.themes, name);
        QCOMPARE(loaded.themeerrors, QString());
        QVERIFY(loaded.record.backcolor != loaded.record.othercolor);
        tiled = tiled || !loaded.tile.isNull();
    }
    QVERIFY(tiled);
    // A second start leaves the user's changes alone.
    const QString first = shippedthemenames().first();
    // The user's copy of the first shipped theme is replaced before a second install.
    folder.write(first + QStringLiteral(".zth"), "[THEMEDATA]\nAuthor=Me\n");
    // Installing again must not overwrite an existing file, so the user's Author survives.
    QVERIFY(installshippedthemes(folder.themes));
    QCOMPARE(loadtheme(folder.themes, first).record.Author, QStringLiteral("Me"));
}

// QTEST_MAIN starts a GUI application object, which the font lookups need.
QTEST_MAIN(TestThemesFiles)
#include "tst_themes_files.moc"
