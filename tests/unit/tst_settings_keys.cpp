// The poster and sound keys, and the list sections written anew.
#include "settings/inifile.h"
#include "settings/settings.h"
#include "support/settingstext.h"

#include <QTest>

using namespace zephlin;

// Each row loads settings from INI text, checks the fields, then saves into an empty IniFile to
// check the exact values written.
class TestSettingsKeys : public QObject {
    Q_OBJECT
private slots:
    void posterKeys_data();
    void posterKeys();
    void eventSounds_data();
    void eventSounds();
    void listSectionsRewritten_data();
    void listSectionsRewritten();
};

// The default poster name fl2xfvc.dcm, useposter off and colour 0 come back whenever a key is
// missing or rejected. useposter is on only for exactly 1, and tileframecolor must be a decimal
// from 0 to 16777215 (0xffffff).
void TestSettingsKeys::posterKeys_data() {
    QTest::addColumn<QString>("misc");
    QTest::addColumn<QString>("lastposter");
    QTest::addColumn<bool>("useposter");
    QTest::addColumn<int>("colour");
    QTest::newRow("missing") << ""
                             << "fl2xfvc.dcm" << false << 0;
    QTest::newRow("stored") << "lastposter=dusk.png\nuseposter=1\ntileframecolor=16711680\n"
                            << "dusk.png" << true << 0xff0000;
    QTest::newRow("only 1 ticks the box") << "useposter=2\n"
                                          << "fl2xfvc.dcm" << false << 0;
    // The name is joined to "posters/": no stored path may lead out of it.
    QTest::newRow("path cut to its file name") << "lastposter=../../secret.bmp\n"
                                               << "secret.bmp" << false << 0;
    // In the C++ literal the four backslashes become two, so the stored value holds doubled
    // backslashes. Backslashes still count as separators, and only y.bmp is kept.
    QTest::newRow("backslash path") << "lastposter=..\\\\x\\\\y.bmp\n"
                                    << "y.bmp" << false << 0;
    // A name that reduces to the parent folder, or an empty name, leaves the default in place
    // rather than storing an empty name or '..'.
    QTest::newRow("parent folder only") << "lastposter=..\n"
                                        << "fl2xfvc.dcm" << false << 0;
    QTest::newRow("empty name") << "lastposter=\n"
                                << "fl2xfvc.dcm" << false << 0;
    QTest::newRow("colour garbage") << "tileframecolor=red\n"
                                    << "fl2xfvc.dcm" << false << 0;
    QTest::newRow("colour negative") << "tileframecolor=-1\n"
                                     << "fl2xfvc.dcm" << false << 0;
    // 16777216 is one past 0xffffff, the largest 24-bit colour, so it is rejected just like a
    // negative or text value.
    QTest::newRow("colour too big") << "tileframecolor=16777216\n"
                                    << "fl2xfvc.dcm" << false << 0;
    QTest::newRow("white") << "tileframecolor=16777215\n"
                           << "fl2xfvc.dcm" << false << 0xffffff;
}

void TestSettingsKeys::posterKeys() {
    QFETCH(QString, misc);
    QFETCH(QString, lastposter);
    QFETCH(bool, useposter);
    QFETCH(int, colour);
    // The row's lines follow a [MISC] header, so an empty row means a MISC section with no keys.
    const Settings s = loaded(QStringLiteral("[MISC]\n") + misc);
    QCOMPARE(s.poster.lastposter, lastposter);
    QCOMPARE(s.poster.useposter, useposter);
    QCOMPARE(s.poster.tileframecolor, colour);
    IniFile ini;
    // Saving into a fresh IniFile shows the written form: useposter as 1 or 0 and the colour in
    // decimal.
    saveSettings(ini, s);
    QCOMPARE(ini.value("MISC", "lastposter"), lastposter);
    QCOMPARE(ini.value("MISC", "useposter"), QString(useposter ? "1" : "0"));
    QCOMPARE(ini.value("MISC", "tileframecolor"), QString::number(colour));
}

// s0 to s34: the first character switches the sound on, the path follows
// the flag and its comma.
void TestSettingsKeys::eventSounds_data() {
    // The columns hold the text stored in s34, the flag and path read from it, and the value
    // written back. Only a first character of 1 turns a sound on. The path is everything after the
    // first comma, trimmed, so a later comma stays in the path. Saving always writes the flag, a
    // comma and the path, even when the path is empty.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("saved");
    QTest::newRow("on with path") << "1,/snd/ding.wav" << true << "/snd/ding.wav"
                                  << "1,/snd/ding.wav";
    QTest::newRow("off keeps its path") << "0,ding.wav" << false << "ding.wav"
                                        << "0,ding.wav";
    QTest::newRow("blanks around the path") << "1,  my ding.wav" << true << "my ding.wav"
                                            << "1,my ding.wav";
    QTest::newRow("flag only") << "1" << true << ""
                               << "1,";
    QTest::newRow("blanks only") << "1,   " << true << ""
                                 << "1,";
    QTest::newRow("other first character is off") << "y,ding.wav" << false << "ding.wav"
                                                  << "0,ding.wav";
    QTest::newRow("empty value") << "" << false << ""
                                 << "0,";
    QTest::newRow("comma in the path") << "1,a,b.mid" << true << "a,b.mid"
                                       << "1,a,b.mid";
}

void TestSettingsKeys::eventSounds() {
    QFETCH(QString, stored);
    QFETCH(bool, on);
    QFETCH(QString, path);
    QFETCH(QString, saved);
    // s34 changes per row while s0 is fixed and s1 is absent, so one file checks the first index,
    // the last index and an unset slot.
    const Settings s =
        loaded(QStringLiteral("[SOUND]\nraccept=yes\nrprivate=0\ns0=1,first.wav\ns34=%1\n"
                              "pdefaultsoundpath=/snd/\npsounddialogpath=/p\nsounddialogpath=/s\n")
                   .arg(stored));
    QCOMPARE(s.sound.events[34].on, on);
    QCOMPARE(s.sound.events[34].path, path);
    QVERIFY(s.sound.events[0].on);
    QCOMPARE(s.sound.events[0].path, QStringLiteral("first.wav"));
    QVERIFY(!s.sound.events[1].on && s.sound.events[1].path.isEmpty());
    QCOMPARE(s.sound.psounddialogpath, QStringLiteral("/p"));
    QCOMPARE(s.sound.sounddialogpath, QStringLiteral("/s"));
    QCOMPARE(s.sound.pdefaultsoundpath, QStringLiteral("/snd/"));
    // Anything but "0" accepts requests.
    QVERIFY(s.sound.raccept && !s.sound.rprivate);
    IniFile ini;
    saveSettings(ini, s);
    QCOMPARE(ini.value("SOUND", "s34"), saved);
    // An unset event is still written, as 0 followed by an empty path.
    QCOMPARE(ini.value("SOUND", "s1"), QStringLiteral("0,"));
    QCOMPARE(ini.value("SOUND", "psounddialogpath"), QStringLiteral("/p"));
    QCOMPARE(ini.value("SOUND", "sounddialogpath"), QStringLiteral("/s"));
    QCOMPARE(ini.value("SOUND", "pdefaultsoundpath"), QStringLiteral("/snd/"));
    // raccept read from yes is saved normalised to 1.
    QCOMPARE(ini.value("SOUND", "raccept"), QStringLiteral("1"));
    QCOMPARE(ini.value("SOUND", "rprivate"), QStringLiteral("0"));
}

// The list sections are erased before they are written: keys left from a
// longer list, or from another program, must not come back.
void TestSettingsKeys::listSectionsRewritten_data() {
    // Each row stores one entry more than the list holds after loading and dropping its last item,
    // and names the key only that extra entry used. For example, aliases loads three items from
    // keys 0 to 2, keeps two, and key 2 must be gone.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("stale");
    QTest::newRow("aliases") << "[ALIASES]\ntop=2\n0=/a\n1=/b\n2=/c\n"
                             << "ALIASES"
                             << "2";
    QTest::newRow("channels") << "[CHANNELS]\ntopfav=1\nfav0=#a\nfav1=#b\n"
                              << "CHANNELS"
                              << "fav1";
    QTest::newRow("filters") << "[FILTERS]\ntop=1\n0=*.a /a\n1=*.b /b\n"
                             << "FILTERS"
                             << "1";
    // DISPLAY keeps its count in lasttheme rather than in a top key.
    QTest::newRow("display") << "[DISPLAY]\nlasttheme=1\n0=a,CH#a\n1=b,CH#b\n"
                             << "DISPLAY"
                             << "1";
}

void TestSettingsKeys::listSectionsRewritten() {
    QFETCH(QString, stored);
    QFETCH(QString, section);
    QFETCH(QString, stale);
    IniFile ini = parsed(stored);
    Settings s;
    loadSettings(ini, s);
    // One line less than was stored.
    if (section == QLatin1String("ALIASES")) s.aliases.removeLast();
    if (section == QLatin1String("CHANNELS")) s.favchannels.removeLast();
    if (section == QLatin1String("FILTERS")) s.dcc.filters.removeLast();
    if (section == QLatin1String("DISPLAY")) s.display.themeuses.removeLast();
    // Saving into the same IniFile that was loaded means the stale key would survive unless the
    // section is erased first.
    saveSettings(ini, s);
    QVERIFY(ini.hasSection(section));
    QVERIFY2(!ini.contains(section, stale), qPrintable(ini.toText()));
    // The header must appear exactly once in any case, so the rewrite replaces the section instead
    // of adding a second one.
    QCOMPARE(ini.toText().count(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive),
             1);
}

QTEST_GUILESS_MAIN(TestSettingsKeys)
#include "tst_settings_keys.moc"
