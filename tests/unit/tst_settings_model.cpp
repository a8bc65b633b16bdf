/*
 * Covers the Settings model built on IniFile: nickname lists, loading and saving every section
 * through loadSettings and saveSettings, the recent-server slots, and choosing and preparing the
 * program folder. Most tests build Settings from INI text, check the fields, then save into an
 * IniFile and either read the written keys or load them again, so each key is checked in both
 * directions. Saving into an IniFile that already holds text shows which keys survive, which
 * sections are rewritten, and the order sections come out in. The folder tests work only inside
 * QTemporaryDir folders.
 */
#include "settings/inifile.h"
#include "settings/programfolder.h"
#include "settings/recentservers.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/settingstext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// Builds a recent-server entry as entries() returns it: description, host and port joined by
// RecentServers::Separator.
QString entry(const char* description, const char* host, const char* port) {
    const QChar x = RecentServers::Separator;
    return QLatin1String(description) + x + QLatin1String(host) + x + QLatin1String(port);
}

} // namespace

class TestSettingsModel : public QObject {
    Q_OBJECT
private slots:
    void parseNicknames_data();
    void parseNicknames();
    void sortNicknames();
    void firstStartDefaults();
    void firstStartWritesEveryKeyInOrder();
    void roundTripKeepsForeignKeys();
    void flags_data();
    void flags();
    void crossedMessageKeys();
    void toolbarSwitches_data();
    void toolbarSwitches();
    void displayThemeUses_data();
    void displayThemeUses();
    void numbers_data();
    void numbers();
    void miscScrollbackAndBrowser_data();
    void miscScrollbackAndBrowser();
    void menuModName_data();
    void menuModName();
    void sendQueueKeys_data();
    void sendQueueKeys();
    void dccKeys_data();
    void dccKeys();
    void dccRoundTrip();
    void loginSecretsAndCertificates();
    void filters_data();
    void filters();

    void recentAddSameServerTwice();
    void recentKeepsTen();
    void recentLoad();
    void recentSaveSkipsEmptySlots();

    void chooseProgramFolder_data();
    void chooseProgramFolder();
    void prepareProgramFolder();
};

// Stored nicknames end each name with a comma. A trailing piece without its comma is dropped, a
// single name without a comma gives nothing, and the empty pieces from leading or doubled commas
// are skipped.
void TestSettingsModel::parseNicknames_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("nicks");
    QTest::newRow("each followed by comma") << "a,b," << QStringList{"a", "b"};
    QTest::newRow("last piece dropped") << "a,b" << QStringList{"a"};
    QTest::newRow("single without comma") << "a" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("empty pieces skipped") << ",a,,b," << QStringList{"a", "b"};
}

void TestSettingsModel::parseNicknames() {
    QFETCH(QString, stored);
    QFETCH(QStringList, nicks);
    QCOMPARE(zephlin::parseNicknames(stored), nicks);
    // Storing and then parsing must return the same list, so storeNicknames has to end every name
    // with a comma.
    QCOMPARE(zephlin::parseNicknames(storeNicknames(nicks)), nicks);
}

// The expected order compares names without case, where [ and _ sort before letters. When two
// names differ only in case, the capitalised one comes first.
void TestSettingsModel::sortNicknames() {
    QStringList nicks{"bob", "Alice", "alice", "Bob", "_x", "[y]"};
    zephlin::sortNicknames(nicks);
    QCOMPARE(nicks, (QStringList{"[y]", "_x", "Alice", "alice", "Bob", "bob"}));
    // Nicknames are also sorted on load, not only when sortNicknames is called directly.
    QCOMPARE(loaded(QStringLiteral("[USER]\nnicks=zed,Amy,bo,\n")).user.nicks,
             (QStringList{"Amy", "bo", "zed"}));
}

// Loading empty text gives the first-start values: a maximized window at 100,100 sized 100 by 100,
// bookmark 1, every recent slot empty and lastnick Yournick.
void TestSettingsModel::firstStartDefaults() {
    const Settings s = loaded(QString());
    QVERIFY(s.user.nicks.isEmpty());
    QCOMPARE(s.user.lastnick, QStringLiteral("Yournick"));
    QVERIFY(s.user.name.isEmpty() && s.user.email.isEmpty() && s.user.identd.isEmpty());
    QCOMPARE(s.serverlistbookmark, 1);
    for (int i = 0; i < RecentServers::Slots; ++i)
        QVERIFY(s.recent.isEmpty(i));
    QVERIFY(s.window.maximized);
    QCOMPARE(s.window.winx, 100);
    QCOMPARE(s.window.winy, 100);
    QCOMPARE(s.window.winwidth, 100);
    QCOMPARE(s.window.winheight, 100);
    QVERIFY(s.messages.quit.isEmpty() && s.messages.away.isEmpty());
    QVERIFY(!s.messages.quitEnabled && !s.messages.awayEnabled && !s.messages.invisible);
    QCOMPARE(s.scriptslast, QStringLiteral("0dsae"));
    // The scripts section and its last key are matched without case.
    QCOMPARE(loaded(QStringLiteral("[scripts]\nLAST=main\n")).scriptslast, QStringLiteral("main"));
}

// Saving default Settings into an empty IniFile fixes the exact order of sections and keys on a
// first start. Empty lists write top=-1 or topfav=-1. The SOUND block holds raccept, rprivate and
// each of s0 to s34 as 0 with an empty path, then the three folder keys.
void TestSettingsModel::firstStartWritesEveryKeyInOrder() {
    QStringList sound{"[SOUND]", "raccept=0", "rprivate=0"};
    // Thirty-five events, s0 through s34.
    for (int i = 0; i < 35; ++i)
        sound << QStringLiteral("s%1=0,").arg(i);
    sound << "pdefaultsoundpath="
          << "sounddialogpath="
          << "psounddialogpath=";
    const QStringList expected =
        QStringList{"[MISC]",
                    "modname=1",
                    "winstate=1",
                    "winx=100",
                    "winy=100",
                    "winwidth=100",
                    "winheight=100",
                    "tileframecolor=0",
                    "lastposter=fl2xfvc.dcm",
                    "useposter=0",
                    "browseroverride=0",
                    "browserpath=",
                    "autolog=0",
                    "ignoretraffic=0",
                    "sendburst=5",
                    "sendinterval=2000",
                    "autoqueue=50",
                    "maxlines=0",
                    "timestamps=0",
                    "[SCRIPTS]",
                    "last=0dsae",
                    "[FILTERS]",
                    "top=-1",
                    "[ALIASES]",
                    "top=-1",
                    "[servers]",
                    "serverlistbookmark=1"} +
        sound +
        QStringList{"[user]", "nicks=", "lastnick=Yournick",
                    "name=", "email=", "identd=", "saslaccount=", "saslpassword=", "[IGNORE]",
                    "ignoretime=3", "[DCC]", "filesavefolder=", "fileinboundaction=0",
                    "chatinboundaction=0", "passive=0", "offeraddress=", "portfirst=1060",
                    "portlast=65535", "[NOTIFY]", "notifylimit=11111111", "notifies=", "[DISPLAY]",
                    "recent=0", "lasttheme=-1", "[MESSAGES]",
                    "quit=", "leave=", "time=", "version=", "ping=", "away=", "xquit=0", "xleave=0",
                    "xtime=0", "xversion=0", "xping=0", "xaway=0",
                    // written after the channels, into the section that already stands
                    "joinoninvite=0", "invisible=0", "[CHANNELS]", "topfav=-1", "[PRIVATECHAT]",
                    "ignoreall=0", "[CERTIFICATES]", "top=-1"};
    IniFile ini;
    // The ignore list writes its own section at its place in the order.
    saveSettings(ini, Settings(), [](IniFile& file) {
        file.setValue(QStringLiteral("IGNORE"), QStringLiteral("ignoretime"), 3);
    });
    // Splitting on CRLF with SkipEmptyParts compares the lines alone, ignoring any blank ones.
    QCOMPARE(ini.toText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
}

// Unknown keys in known sections survive a save, while the known keys are replaced by the model's
// values. The name is trimmed on its way through.
void TestSettingsModel::roundTripKeepsForeignKeys() {
    IniFile ini = parsed(QStringLiteral("[USER]\nnicks=old,\nfuture=keep me\n"
                                        "[SOUND]\nfuture=ding.wav\n"));
    Settings s;
    s.user.nicks = {QStringLiteral("Ann"), QStringLiteral("bea")};
    s.user.lastnick = QStringLiteral("bea");
    s.user.name = QStringLiteral("  Ann Bea ");
    s.user.email = QStringLiteral("ann");
    s.user.identd = QStringLiteral("ab");
    s.serverlistbookmark = 7;
    s.recent.add(QStringLiteral("Local"), QStringLiteral("127.0.0.1"), QStringLiteral("6667"));
    s.messages.quit = QStringLiteral("bye");
    s.messages.quitEnabled = true;
    s.messages.away = QStringLiteral("away");
    s.messages.awayEnabled = false;
    s.messages.invisible = true;
    // The fields run maximized, winx, winy, winwidth, winheight, matching the checks below.
    s.window = {false, 10, 20, 640, 480};
    saveSettings(ini, s);

    const IniFile reread = parsed(ini.toText());
    Settings back;
    loadSettings(reread, back);
    QCOMPARE(back.user.nicks, s.user.nicks);
    QCOMPARE(back.user.lastnick, s.user.lastnick);
    QCOMPARE(back.user.name, QStringLiteral("Ann Bea"));
    QCOMPARE(back.user.email, s.user.email);
    QCOMPARE(back.user.identd, s.user.identd);
    QCOMPARE(back.serverlistbookmark, 7);
    QCOMPARE(back.recent.entries(), s.recent.entries());
    QCOMPARE(back.messages.quit, s.messages.quit);
    QCOMPARE(back.messages.away, s.messages.away);
    QVERIFY(back.messages.quitEnabled && !back.messages.awayEnabled && back.messages.invisible);
    QVERIFY(!back.window.maximized);
    QCOMPARE(back.window.winx, 10);
    QCOMPARE(back.window.winy, 20);
    QCOMPARE(back.window.winwidth, 640);
    QCOMPARE(back.window.winheight, 480);

    QCOMPARE(reread.value(QStringLiteral("user"), QStringLiteral("future")),
             QStringLiteral("keep me"));
    QCOMPARE(reread.value(QStringLiteral("sound"), QStringLiteral("future")),
             QStringLiteral("ding.wav"));
    // The existing [USER] section was written into, not a second one added.
    QCOMPARE(ini.toText().count(QStringLiteral("[user]"), Qt::CaseInsensitive), 1);
}

// A message flag is on only for 1 after trimming; 2, true and empty all read as off.
void TestSettingsModel::flags_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("1 with blanks") << " 1 " << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettingsModel::flags() {
    QFETCH(QString, stored);
    QFETCH(bool, on);
    // xversion feeds awayEnabled, so the same text goes into xquit, xversion and invisible and all
    // three fields must agree.
    const Settings s =
        loaded(QStringLiteral("[messages]\nxquit=%1\nxversion=%1\ninvisible=%1\n").arg(stored));
    QCOMPARE(s.messages.quitEnabled, on);
    QCOMPARE(s.messages.awayEnabled, on);
    QCOMPARE(s.messages.invisible, on);
}

// autolog and ignoretraffic: anything but "0" reads as pressed.
void TestSettingsModel::toolbarSwitches_data() {
    QTest::addColumn<QString>("misc"); // the MISC section's lines
    QTest::addColumn<bool>("down");
    QTest::newRow("missing") << "" << false;
    QTest::newRow("0") << "autolog=0\nignoretraffic=0\n" << false;
    QTest::newRow("1") << "autolog=1\nignoretraffic=1\n" << true;
    QTest::newRow("2") << "autolog=2\nignoretraffic=2\n" << true;
    // Key names match without case, and any value other than 0 reads as on, unlike the message
    // flags tested above.
    QTest::newRow("true") << "AUTOLOG=true\nIgnoreTraffic=true\n" << true;
}

void TestSettingsModel::toolbarSwitches() {
    QFETCH(QString, misc);
    QFETCH(bool, down);
    const Settings s = loaded(QStringLiteral("[MISC]\n") + misc);
    QCOMPARE(s.chats.autolog, down);
    QCOMPARE(s.chats.ignoretraffic, down);
    IniFile ini;
    saveSettings(ini, s);
    // Whatever was read, both switches are saved as 1 or 0.
    const QString written = down ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(ini.value(QStringLiteral("MISC"), QStringLiteral("autolog")), written);
    QCOMPARE(ini.value(QStringLiteral("MISC"), QStringLiteral("ignoretraffic")), written);
}

// xversion holds awayEnabled, so loading xversion=0 leaves away off. Saving a model with only away
// on writes xversion=1, and overwrites the stored xaway with the time flag, which is off.
void TestSettingsModel::crossedMessageKeys() {
    const Settings s =
        loaded(QStringLiteral("[MESSAGES]\nxquit=1\nxversion=0\nxaway=1\nxtime=1\nxping=0\n"));
    QVERIFY(s.messages.quitEnabled);
    QVERIFY(!s.messages.awayEnabled);
    // xaway holds the TIME box and xtime the VERSION box.
    QVERIFY(s.messages.timeEnabled);
    QVERIFY(s.messages.versionEnabled);
    QVERIFY(!s.messages.pingEnabled);

    Settings away;
    away.messages.awayEnabled = true;
    IniFile ini = parsed(QStringLiteral("[MESSAGES]\nxaway=0\n"));
    saveSettings(ini, away);
    QCOMPARE(ini.value(QStringLiteral("MESSAGES"), QStringLiteral("xversion")),
             QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("MESSAGES"), QStringLiteral("xquit")), QStringLiteral("0"));
    QCOMPARE(ini.value(QStringLiteral("MESSAGES"), QStringLiteral("xaway")), QStringLiteral("0"));
}

// DISPLAY entries are read from key 0 up to lasttheme. A missing or non-numeric lasttheme reads
// only key 0, empty entries are dropped, and recent defaults to 0.
void TestSettingsModel::displayThemeUses_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<QString>("recent");
    QTest::newRow("missing section") << "" << QStringList{} << "0";
    QTest::newRow("lasttheme missing reads key 0") << "[DISPLAY]\n0=a,CH!unused!\n1=b,CH#x\n"
                                                   << QStringList{"a,CH!unused!"} << "0";
    QTest::newRow("empty entries skipped")
        << "[DISPLAY]\nrecent=midnight\nlasttheme=3\n0=a,PCbob\n2=\n3=c,DC!unused!\n"
        << QStringList{"a,PCbob", "c,DC!unused!"} << "midnight";
    QTest::newRow("text as lasttheme") << "[DISPLAY]\nlasttheme=lots\n0=a\n1=b\n"
                                       << QStringList{"a"} << "0";
}

void TestSettingsModel::displayThemeUses() {
    QFETCH(QString, stored);
    QFETCH(QStringList, uses);
    QFETCH(QString, recent);
    // The extra [display] section holds only a stale key, which the loader does not read. The save
    // must remove it even though it is a second section with the same name.
    IniFile ini = parsed(stored + QStringLiteral("[display]\nstale=gone\n"));
    Settings s;
    loadSettings(ini, s);
    QCOMPARE(s.display.themeuses, uses);
    QCOMPARE(s.display.recent, recent);
    // The section is erased and written again.
    saveSettings(ini, s);
    QVERIFY(!ini.contains(QStringLiteral("DISPLAY"), QStringLiteral("stale")));
    // lasttheme is written as the entry count minus one, so an empty list writes -1 and the -5
    // fallback never comes back.
    QCOMPARE(ini.intValue(QStringLiteral("DISPLAY"), QStringLiteral("lasttheme"), -5),
             int(uses.size()) - 1);
    Settings back;
    loadSettings(parsed(ini.toText()), back);
    QCOMPARE(back.display.themeuses, uses);
    QCOMPARE(back.display.recent, recent);
}

// modname defaults to 1 when it is missing, empty or reduces to '..'; a stored path keeps only its
// last part.
void TestSettingsModel::menuModName_data() {
    QTest::addColumn<QString>("misc");
    QTest::addColumn<QString>("modname");
    QTest::newRow("missing") << ""
                             << "1";
    QTest::newRow("set") << "modname=party.mod\n"
                         << "party.mod";
    QTest::newRow("empty") << "modname=\n"
                           << "1";
    // The name is joined to the "Menu Mods" folder: no path may lead out of it.
    QTest::newRow("path cut to its file name") << "modname=../../.bashrc\n"
                                               << ".bashrc";
    QTest::newRow("absolute path") << "modname=/etc/passwd\n"
                                   << "passwd";
    QTest::newRow("parent folder only") << "modname=..\n"
                                        << "1";
}

void TestSettingsModel::menuModName() {
    QFETCH(QString, misc);
    QFETCH(QString, modname);
    const Settings s = loaded(QStringLiteral("[MISC]\n") + misc);
    QCOMPARE(s.modname, modname);
    IniFile ini;
    saveSettings(ini, s);
    QCOMPARE(ini.value("MISC", "modname"), modname);
}

// maxlines below zero or not a number becomes 0. browserpath is trimmed and kept even with the
// override off, and with the override on but no path it reads as 0.
void TestSettingsModel::miscScrollbackAndBrowser_data() {
    QTest::addColumn<QString>("misc");
    QTest::addColumn<int>("maxlines");
    QTest::addColumn<bool>("browseroverride");
    QTest::addColumn<QString>("browserpath");
    QTest::newRow("missing") << "" << 0 << false << "";
    QTest::newRow("set") << "maxlines=5000\nbrowseroverride=1\nbrowserpath= /opt/web \n"
                         << 5000 << true << "/opt/web";
    QTest::newRow("negative keeps every line") << "maxlines=-7\n" << 0 << false << "";
    QTest::newRow("garbage keeps every line") << "maxlines=lots\n" << 0 << false << "";
    QTest::newRow("path kept without override") << "browseroverride=0\nbrowserpath= /opt/web\n"
                                                << 0 << false << "/opt/web";
    QTest::newRow("override without path") << "browseroverride=1\n" << 0 << true << "0";
}

void TestSettingsModel::miscScrollbackAndBrowser() {
    QFETCH(QString, misc);
    QFETCH(int, maxlines);
    QFETCH(bool, browseroverride);
    QFETCH(QString, browserpath);
    const Settings s = loaded(QStringLiteral("[MISC]\n") + misc);
    QCOMPARE(s.chats.maxlines, maxlines);
    QCOMPARE(s.browser.browseroverride, browseroverride);
    QCOMPARE(s.browser.browserpath, browserpath);
    IniFile ini;
    saveSettings(ini, s);
    // The second load uses only the saved text, so every value must survive being written.
    const Settings again = loaded(ini.toText());
    QCOMPARE(again.chats.maxlines, maxlines);
    QCOMPARE(again.browser.browserpath, browserpath);
}

// The same text goes into serverlistbookmark, winstate and winx. The bookmark falls back to 1 when
// the text is negative, garbage or empty, and winstate is off only for 0. winx accepts negatives
// but falls back to 100 for text that is not a number.
void TestSettingsModel::numbers_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("bookmark");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("winx");
    QTest::newRow("numbers") << "5" << 5 << true << 5;
    QTest::newRow("zero") << "0" << 0 << false << 0;
    QTest::newRow("negative") << "-4" << 1 << true << -4;
    QTest::newRow("garbage") << "abc" << 1 << true << 100;
    QTest::newRow("empty") << "" << 1 << true << 100;
}

void TestSettingsModel::numbers() {
    QFETCH(QString, stored);
    QFETCH(int, bookmark);
    QFETCH(bool, maximized);
    QFETCH(int, winx);
    const Settings s =
        loaded(QStringLiteral("[servers]\nserverlistbookmark=%1\n[MISC]\nwinstate=%1\nwinx=%1\n")
                   .arg(stored));
    QCOMPARE(s.serverlistbookmark, bookmark);
    QCOMPARE(s.window.maximized, maximized);
    QCOMPARE(s.window.winx, winx);
    // winy is not in the text, so it keeps its default of 100.
    QCOMPARE(s.window.winy, 100);
}

// Missing or unparsable values take the defaults 5, 2000 and 50. Otherwise sendburst is at least
// 1, sendinterval is kept within 0 to 60000, and autoqueue within 1 to 10000.
void TestSettingsModel::sendQueueKeys_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("burst");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("autoqueue");
    QTest::newRow("missing: defaults") << "" << 5 << 2000 << 50;
    QTest::newRow("stored") << "sendburst=3\nsendinterval=500\nautoqueue=20\n" << 3 << 500 << 20;
    QTest::newRow("garbage") << "autoqueue=many\n" << 5 << 2000 << 50;
    QTest::newRow("below the least") << "sendburst=0\nsendinterval=-1\nautoqueue=0\n"
                                     << 1 << 0 << 1;
    QTest::newRow("above the most") << "sendinterval=99999999\nautoqueue=99999999\n"
                                    << 5 << 60000 << 10000;
}

void TestSettingsModel::sendQueueKeys() {
    QFETCH(QString, stored);
    QFETCH(int, burst);
    QFETCH(int, interval);
    QFETCH(int, autoqueue);
    const Settings s = loaded(QStringLiteral("[MISC]\n") + stored);
    QCOMPARE(s.sendQueue.sendburst, burst);
    QCOMPARE(s.sendQueue.sendinterval, interval);
    QCOMPARE(s.sendQueue.autoqueue, autoqueue);
    IniFile ini;
    saveSettings(ini, s);
    // The clamped value is written back, not the stored one.
    QCOMPARE(ini.intValue(QStringLiteral("MISC"), QStringLiteral("autoqueue"), -1), autoqueue);
}

// The DCC section: choices, the folder, and the keys for users behind NAT.
void TestSettingsModel::dccKeys_data() {
    // The two actions are valid only from 0 to 2, and anything else becomes 0. passive is on only
    // for 1, and offeraddress is trimmed. Ports are clamped to 1..65535, and portlast is raised to
    // portfirst when it is lower. For example, -5 and -9 both clamp to 1, and 6000 with 5000 gives
    // 6000 to 6000.
    QTest::addColumn<QString>("dcc"); // the DCC section's lines
    QTest::addColumn<int>("chat");
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("passive");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("missing: defaults") << "" << 0 << 0 << false << "" << 1060 << 65535;
    QTest::newRow("stored")
        << "chatinboundaction=2\nfileinboundaction=1\npassive=1\nofferaddress= 203.0.113.9 \n"
           "portfirst=5000\nportlast=5010\n"
        << 2 << 1 << true << "203.0.113.9" << 5000 << 5010;
    QTest::newRow("accept without prompt, ignore files")
        << "chatinboundaction=1\nfileinboundaction=2\n"
        << 1 << 2 << false << "" << 1060 << 65535;
    QTest::newRow("choices outside their digits") << "chatinboundaction=3\nfileinboundaction=-1\n"
                                                  << 0 << 0 << false << "" << 1060 << 65535;
    QTest::newRow("garbage") << "chatinboundaction=x\npassive=yes\nportfirst=low\nportlast=\n"
                             << 0 << 0 << false << "" << 1060 << 65535;
    QTest::newRow("ports clamped") << "portfirst=0\nportlast=70000\n"
                                   << 0 << 0 << false << "" << 1 << 65535;
    QTest::newRow("negative port") << "portfirst=-5\nportlast=-9\n"
                                   << 0 << 0 << false << "" << 1 << 1;
    QTest::newRow("first above last") << "portfirst=6000\nportlast=5000\n"
                                      << 0 << 0 << false << "" << 6000 << 6000;
    QTest::newRow("one port") << "portfirst=65535\n" << 0 << 0 << false << "" << 65535 << 65535;
}

void TestSettingsModel::dccKeys() {
    QFETCH(QString, dcc);
    QFETCH(int, chat);
    QFETCH(int, file);
    QFETCH(bool, passive);
    QFETCH(QString, address);
    QFETCH(int, first);
    QFETCH(int, last);
    // The lower-case [dcc] header shows that the loader finds the section without regard to case.
    const Settings s = loaded(QStringLiteral("[dcc]\n") + dcc);
    QCOMPARE(s.dcc.chatinboundaction, chat);
    QCOMPARE(s.dcc.fileinboundaction, file);
    QCOMPARE(s.dcc.passive, passive);
    QCOMPARE(s.dcc.offeraddress, address);
    QCOMPARE(s.dcc.portfirst, first);
    QCOMPARE(s.dcc.portlast, last);
    IniFile ini;
    saveSettings(ini, s);
    QCOMPARE(ini.value(QStringLiteral("DCC"), QStringLiteral("passive")),
             passive ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(ini.intValue(QStringLiteral("DCC"), QStringLiteral("portfirst"), -1), first);
    QCOMPARE(ini.intValue(QStringLiteral("DCC"), QStringLiteral("portlast"), -1), last);
    QCOMPARE(ini.intValue(QStringLiteral("DCC"), QStringLiteral("chatinboundaction"), -1), chat);
}

// Every written DCC field survives a save and reload, including a folder name with a space and the
// filter lines. sendfolder and sendnick come back empty, and an unknown DCC key stays.
void TestSettingsModel::dccRoundTrip() {
    Settings s;
    s.dcc.chatinboundaction = 2;
    s.dcc.fileinboundaction = 1;
    s.dcc.filesavefolder = QStringLiteral("/home/me/in coming/");
    s.dcc.filters = QStringList{QStringLiteral("*.wav /home/me/sound"), QStringLiteral("*.mid /m")};
    s.dcc.passive = true;
    s.dcc.offeraddress = QStringLiteral("2001:db8::7");
    s.dcc.portfirst = 40000;
    s.dcc.portlast = 40100;
    // The send dialog's memory lives for the run only.
    s.dcc.sendfolder = QStringLiteral("/tmp");
    s.dcc.sendnick = QStringLiteral("bob");
    IniFile ini = parsed(QStringLiteral("[DCC]\nfuture=stays\n"));
    saveSettings(ini, s);
    const Settings back = loaded(ini.toText());
    QCOMPARE(back.dcc.chatinboundaction, 2);
    QCOMPARE(back.dcc.fileinboundaction, 1);
    QCOMPARE(back.dcc.filesavefolder, QStringLiteral("/home/me/in coming/"));
    QCOMPARE(back.dcc.filters, s.dcc.filters);
    QVERIFY(back.dcc.passive);
    QCOMPARE(back.dcc.offeraddress, QStringLiteral("2001:db8::7"));
    QCOMPARE(back.dcc.portfirst, 40000);
    QCOMPARE(back.dcc.portlast, 40100);
    QVERIFY(back.dcc.sendfolder.isEmpty() && back.dcc.sendnick.isEmpty());
    QCOMPARE(ini.value(QStringLiteral("dcc"), QStringLiteral("future")), QStringLiteral("stays"));
}

// FILTERS: `top` counts every line, only non-empty ones are written or read.
void TestSettingsModel::filters_data() {
    // The saved column lists top first, then each numbered key found from 0 to 7. Empty or blank
    // values are dropped on load, so later entries move down. For example, top=3 with keys 0, 2
    // and 3 loads three lines, which are saved as keys 0, 1 and 2 with top=2.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("saved"); // lines, then the keys written: "top=..", "0=.."
    QTest::newRow("missing section") << "" << QStringList{} << QStringList{"top=-1"};
    QTest::newRow("two lines") << "[FILTERS]\ntop=1\n0=*.wav /snd\n1=*.mid /mus\n"
                               << QStringList{"*.wav /snd", "*.mid /mus"}
                               << QStringList{"top=1", "0=*.wav /snd", "1=*.mid /mus"};
    QTest::newRow("top 3 without key 1 loads three")
        << "[filters]\ntop=3\n0=a x\n2=b y\n3=c z\n"
        << QStringList{"a x", "b y", "c z"} << QStringList{"top=2", "0=a x", "1=b y", "2=c z"};
    QTest::newRow("empty values skipped") << "[FILTERS]\ntop=2\n0=\n1=  \n2=d w\n"
                                          << QStringList{"d w"} << QStringList{"top=0", "0=d w"};
    QTest::newRow("keys past top unread") << "[FILTERS]\ntop=0\n0=a x\n1=b y\n"
                                          << QStringList{"a x"} << QStringList{"top=0", "0=a x"};
    QTest::newRow("no top: nothing") << "[FILTERS]\n0=a x\n"
                                     << QStringList{} << QStringList{"top=-1"};
}

void TestSettingsModel::filters() {
    QFETCH(QString, stored);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, saved);
    // A stale key in a second FILTERS section must be gone after saving.
    IniFile ini = parsed(stored + QStringLiteral("[FILTERS]\nstale=gone\n"));
    Settings s;
    loadSettings(ini, s);
    QCOMPARE(s.dcc.filters, lines);
    saveSettings(ini, s);
    QVERIFY(!ini.contains(QStringLiteral("FILTERS"), QStringLiteral("stale")));
    QStringList written;
    written << QStringLiteral("top=") + ini.value(QStringLiteral("FILTERS"), QStringLiteral("top"));
    // Eight keys is more than any row writes, so the loop sees every numbered key that exists.
    for (int i = 0; i < 8; ++i)
        if (ini.contains(QStringLiteral("FILTERS"), QString::number(i)))
            written << QString::number(i) + u'=' +
                           ini.value(QStringLiteral("FILTERS"), QString::number(i));
    QCOMPARE(written, saved);

    // Blank lines typed into the list keep their place but get no key.
    s.dcc.filters =
        QStringList{QStringLiteral("a x"), QString(), QStringLiteral(" "), QStringLiteral("b y")};
    saveSettings(ini, s);
    // Four lines give top=3 although only keys 0 and 3 are written. The empty and whitespace-only
    // lines get no key, and reloading yields only the two filled lines.
    QCOMPARE(ini.value(QStringLiteral("FILTERS"), QStringLiteral("top")), QStringLiteral("3"));
    QVERIFY(!ini.contains(QStringLiteral("FILTERS"), QStringLiteral("1")));
    QVERIFY(!ini.contains(QStringLiteral("FILTERS"), QStringLiteral("2")));
    QCOMPARE(loaded(ini.toText()).dcc.filters, (QStringList{"a x", "b y"}));
}

// Adding a server puts it in slot 0. Adding one equal in description, host and port to an existing
// entry moves that entry to the front instead of adding a copy, so A, B, A gives A then B with
// slot 2 empty. A different port counts as another server, so the 7000 entry sits before the 6667
// one.
void TestSettingsModel::recentAddSameServerTwice() {
    RecentServers recent;
    recent.add(QStringLiteral("A"), QStringLiteral("a.net"), QStringLiteral("6667"));
    recent.add(QStringLiteral("B"), QStringLiteral("b.net"), QStringLiteral("6667"));
    recent.add(QStringLiteral("A"), QStringLiteral("a.net"), QStringLiteral("6667"));
    QCOMPARE(recent.entries().mid(0, 3),
             (QStringList{entry("A", "a.net", "6667"), entry("B", "b.net", "6667"), QString()}));
    recent.add(QStringLiteral("A"), QStringLiteral("a.net"), QStringLiteral("7000"));
    QCOMPARE(recent.entries()[0], entry("A", "a.net", "7000"));
    QCOMPARE(recent.entries()[1], entry("A", "a.net", "6667"));
    const RecentServer first = recent.at(0);
    QCOMPARE(first.description, QStringLiteral("A"));
    QCOMPARE(first.host, QStringLiteral("a.net"));
    QCOMPARE(first.port, QStringLiteral("7000"));
    // at on an empty slot returns an empty entry, and isEmpty treats indices outside 0 to Slots-1
    // as empty.
    QVERIFY(recent.at(5).host.isEmpty());
    QVERIFY(recent.isEmpty(-1) && recent.isEmpty(RecentServers::Slots));
}

// Twelve additions named 0 to 11 keep only the newest, with 11 in slot 0 and 2 in slot 9. Adding 2
// again moves it to the front and shifts 3 into the last slot. clear keeps Slots entries but
// empties each one.
void TestSettingsModel::recentKeepsTen() {
    RecentServers recent;
    for (int i = 0; i < 12; ++i)
        recent.add(QString::number(i), QStringLiteral("h"), QStringLiteral("1"));
    QCOMPARE(recent.entries().size(), RecentServers::Slots);
    QCOMPARE(recent.at(0).description, QStringLiteral("11"));
    QCOMPARE(recent.at(9).description, QStringLiteral("2"));
    recent.add(QStringLiteral("2"), QStringLiteral("h"), QStringLiteral("1"));
    QCOMPARE(recent.at(0).description, QStringLiteral("2"));
    QCOMPARE(recent.at(9).description, QStringLiteral("3"));
    recent.clear();
    QCOMPARE(recent.entries().size(), RecentServers::Slots);
    for (int i = 0; i < RecentServers::Slots; ++i)
        QVERIFY(recent.isEmpty(i));
}

// Keys match without case, and each slot is read from the keys with its own index. The earlier
// entry in slot 0 is overwritten. A description without host or port fills both with the word
// empty, while a host without a description, or an empty description, leaves the slot empty.
void TestSettingsModel::recentLoad() {
    RecentServers recent;
    recent.add(QStringLiteral("stale"), QStringLiteral("s"), QStringLiteral("1"));
    recent.load(parsed(QStringLiteral("[SERVERS]\nRecent0=Libera\nrecenthost0=irc.libera.chat\n"
                                      "recentport0=6667\nrecent2=Bare\n"
                                      "recenthost3=orphan\nrecent4=\n")));
    QCOMPARE(recent.entries()[0], entry("Libera", "irc.libera.chat", "6667"));
    QVERIFY(recent.isEmpty(1));
    QCOMPARE(recent.entries()[2], entry("Bare", "empty", "empty"));
    QVERIFY(recent.isEmpty(3));
    QVERIFY(recent.isEmpty(4));
}

// Saving writes only the filled slots and does not erase the servers section. recent3 from the
// file therefore survives next to the new slot 0, while slot 1 gets no keys.
void TestSettingsModel::recentSaveSkipsEmptySlots() {
    IniFile ini = parsed(QStringLiteral("[servers]\nrecent0=Old0\nrecenthost0=o0\nrecentport0=1\n"
                                        "recent3=Old3\nrecenthost3=o3\nrecentport3=3\n"));
    Settings s;
    loadSettings(ini, s);
    s.recent.clear();
    s.recent.add(QStringLiteral("New"), QStringLiteral("n"), QStringLiteral("9"));
    saveSettings(ini, s);

    const Settings back = loaded(ini.toText());
    QCOMPARE(back.recent.entries()[0], entry("New", "n", "9"));
    QCOMPARE(back.recent.entries()[3], entry("Old3", "o3", "3"));
    QVERIFY(!ini.contains(QStringLiteral("servers"), QStringLiteral("recent1")));
}

// The folder comes from the option if it is given, otherwise from the variable, otherwise from the
// program folder when it holds zephlin.ini as a file, and otherwise from zephlinirc under the data
// folder. The result is cleaned and ends with a slash, so /opt//a/../c becomes /opt/c/ and / stays
// /.
void TestSettingsModel::chooseProgramFolder_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("iniBesideProgram");
    QTest::addColumn<QString>("expected"); // "EXE/" and "DATA/" stand for the fixture folders
    auto row = [](const char* name, const char* option, const char* variable, bool ini,
                  const char* expected) {
        QTest::newRow(name) << QString(option) << QString(variable) << ini << QString(expected);
    };
    row("option wins", "/opt/a", "/opt/b", true, "/opt/a/");
    row("variable next", "", "/opt/b/", true, "/opt/b/");
    row("program folder with ini", "", "", true, "EXE/");
    row("program folder without ini", "", "", false, "DATA/zephlinirc/");
    row("messy path cleaned", "/opt//a/../c", "", false, "/opt/c/");
    row("filesystem root", "/", "", false, "/");
}

void TestSettingsModel::chooseProgramFolder() {
    QFETCH(QString, option);
    QFETCH(QString, variable);
    QFETCH(bool, iniBesideProgram);
    QFETCH(QString, expected);
    QTemporaryDir exe;
    QTemporaryDir data;
    if (iniBesideProgram) {
        QFile ini(exe.filePath(QStringLiteral("zephlin.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
    }
    // A folder named like the file does not count.
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("zephlin.ini")));
    // The placeholders are replaced with the temporary folders' real paths, so the comparison is
    // exact.
    expected.replace(QStringLiteral("EXE/"), exe.path() + QLatin1Char('/'));
    expected.replace(QStringLiteral("DATA/"), data.path() + QLatin1Char('/'));
    const ProgramFolderChoice choice{option, variable, exe.path(), data.path()};
    QCOMPARE(zephlin::chooseProgramFolder(choice), expected);
    // When the data folder is also the program folder, the folder named zephlin.ini there is
    // ignored and the choice falls through to zephlinirc.
    const ProgramFolderChoice dataAsProgram{QString(), QString(), data.path(), data.path()};
    QCOMPARE(zephlin::chooseProgramFolder(dataAsProgram), data.path() + "/zephlinirc/");
}

// prepareProgramFolder creates the folder, including missing parents, with every subfolder and a
// default server list. A second call keeps a list the user has edited, and a path below a regular
// file fails.
void TestSettingsModel::prepareProgramFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new/home/"));
    QVERIFY(zephlin::prepareProgramFolder(folder));
    for (const QString& sub : programSubfolders())
        QVERIFY2(QFileInfo(folder + sub).isDir(), qPrintable(sub));
    QVERIFY(programSubfolders().contains(QStringLiteral("Received Files")));
    QFile list(folder + QStringLiteral("zepsrvs.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(list.readAll()), defaultServerListText());
    list.close();

    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write("Mine\r\n");
    list.close();
    QVERIFY(zephlin::prepareProgramFolder(folder));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), QByteArray("Mine\r\n"));

    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file cannot hold a subfolder, so creating it fails and the call returns false.
    QVERIFY(!zephlin::prepareProgramFolder(blocker.fileName() + QStringLiteral("/sub")));
}

// CERTIFICATES entries are host:port, a space and a value. A line without the space is skipped, so
// top=2 with one broken line loads two entries. holdsSecret is false with only certificates loaded
// and true once the SASL fields and further entries are set. The account is trimmed, while the
// password keeps its inner space.
void TestSettingsModel::loginSecretsAndCertificates() {
    IniFile ini = parsed(QStringLiteral("[CERTIFICATES]\ntop=2\n0=irc.a:6697 ab12\n1=broken\n"
                                        "2=irc.b:7000 cd34\n[MISC]\ntimestamps=1\n"));
    Settings s;
    loadSettings(ini, s);
    QCOMPARE(s.certificates.size(), 2);
    QCOMPARE(s.certificates.value("irc.a:6697"), QStringLiteral("ab12"));
    QCOMPARE(s.certificates.value("irc.b:7000"), QStringLiteral("cd34"));
    QVERIFY(s.chats.timestamps);
    QVERIFY(!s.holdsSecret());
    s.user.saslAccount = QStringLiteral(" acct ");
    s.user.saslPassword = QStringLiteral("pass word");
    s.certificates.insert(QStringLiteral("irc.c:6697"), QStringLiteral("ef56"));
    s.recent.add(QStringLiteral("Tls"), QStringLiteral("irc.c"), QStringLiteral("+6697"));
    QVERIFY(s.holdsSecret());
    saveSettings(ini, s);
    Settings back;
    loadSettings(parsed(ini.toText()), back);
    QCOMPARE(back.user.saslAccount, QStringLiteral("acct"));
    QCOMPARE(back.user.saslPassword, QStringLiteral("pass word"));
    QCOMPARE(back.certificates, s.certificates);
    QCOMPARE(back.recent.at(0).port, QStringLiteral("+6697"));
    QVERIFY(back.chats.timestamps);
}

QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settings_model.moc"
