// The program as a user starts it (offscreen): the file of a first start,
// posters, and the import dialog. Every control's round trip is in
// tst_ui_roundtrip.
#include "app/application.h"
#include "settings/inifile.h"
#include "settings/settings.h"
#include "support/appcontrols.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/connectionpage.h"
#include "ui/importdialog.h"
#include "ui/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace zephlin;
using namespace zephlin::test;

namespace {

using Home = ProgramHome;

// Every key of the settings file, by section.
const struct {
    const char* section;
    QStringList keys;
} EveryKey[] = {
    {"MISC",
     {"browseroverride", "browserpath", "modname", "tileframecolor", "lastposter", "useposter",
      "autolog", "ignoretraffic", "winstate", "winx", "winy", "winwidth", "winheight"}},
    {"SCRIPTS", {"last"}},
    {"servers", {"serverlistbookmark"}},
    {"SOUND", {"raccept", "rprivate", "pdefaultsoundpath", "psounddialogpath", "sounddialogpath"}},
    {"FILTERS", {"top"}},
    {"ALIASES", {"top"}},
    {"USER", {"nicks", "lastnick", "name", "email", "identd"}},
    {"DCC", {"chatinboundaction", "fileinboundaction", "filesavefolder"}},
    {"IGNORE", {"ignoretime", "floodprotection", "floodlines"}},
    {"NOTIFY", {"notifylimit", "notifies"}},
    {"DISPLAY", {"recent", "lasttheme"}},
    {"MESSAGES",
     {"quit", "xquit", "leave", "xleave", "time", "xtime", "version", "xversion", "ping", "xping",
      "away", "xaway", "joinoninvite", "invisible"}},
    {"CHANNELS", {"topfav"}},
    {"PRIVATECHAT", {"ignoreall"}},
};

} // namespace

class TestUiSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesACompleteFile();
    void posterTilesOrStretchesOnThePicker();
    void importDialogFillsThePages();
    void posterAtStartUp_data();
    void posterAtStartUp();
};

// Starts the program in a fresh ProgramHome, checks what a first start shows, closes the window,
// then loads the file left behind and checks that every key in EveryKey is present and that
// several defaults hold their first-start values.
void TestUiSettingsFile::firstStartWritesACompleteFile() {
    Home home;
    {
        // The scope ends with app, so anything the program writes when it closes or is destroyed
        // is on disk before the file is loaded below.
        auto app = home.start();
        QVERIFY(app);
        // The window comes up maximized on a first start; the stored winstate is compared further
        // down.
        QVERIFY(app->window()->isMaximized());
        // CheckBox13 starts unticked, so the poster is in use; ticked, it hides the poster, as the
        // poster tests show.
        QCOMPARE(control<QCheckBox>(*app, "CheckBox13")->isChecked(), false);
        // The poster list holds the two shipped posters in this order, which later tests depend on
        // when they fall back to dusk.png.
        QCOMPARE(listTexts(control<QListWidget>(*app, "FileListBox1")),
                 (QStringList{"dusk.png", "tiles.png"}));
        app->window()->close();
    }
    IniFile ini;
    QVERIFY(ini.load(home.ini()));
    // QVERIFY2 reports the section and key that are missing, not just a false result.
    for (const auto& section : EveryKey)
        for (const QString& key : section.keys)
            QVERIFY2(ini.contains(QLatin1String(section.section), key),
                     qPrintable(QLatin1String(section.section) + u' ' + key));
    // Each of the EventSoundCount sound entries is written as "0,"; with a count of 3 the keys
    // would be s0, s1 and s2.
    for (int i = 0; i < EventSoundCount; ++i)
        QCOMPARE(ini.value("SOUND", QStringLiteral("s%1").arg(i)), QStringLiteral("0,"));
    QCOMPARE(ini.value("USER", "lastnick"), QStringLiteral("Yournick"));
    // The default poster name is stored even though it is not one of the files in the poster list.
    QCOMPARE(ini.value("MISC", "lastposter"), QStringLiteral("fl2xfvc.dcm"));
    QCOMPARE(ini.value("MISC", "winstate"), QStringLiteral("1"));
    // Both DCC inbound actions start at "0".
    QCOMPARE(ini.value("DCC", "chatinboundaction"), QStringLiteral("0"));
    QCOMPARE(ini.value("DCC", "fileinboundaction"), QStringLiteral("0"));
}

// Below the picker's rows the poster shows: tiles.png repeated from the
// top-left corner, dusk.png stretched over the whole panel.
void TestUiSettingsFile::posterTilesOrStretchesOnThePicker() {
    // Each test builds its own ProgramHome, so files written by one test never reach another.
    Home home;
    auto started = home.start();
    QVERIFY(started);
    Application& app = *started;
    // showNormal leaves the maximized state of a first start so the geometry set next takes
    // effect.
    app.window()->showNormal();
    app.window()->setGeometry(40, 50, 900, 640);
    // grab() is only compared with real pixels once the window is exposed and painted.
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    // The Misc tab holds the poster list FileListBox1 and CheckBox13.
    showTab(app, QStringLiteral("Misc"));
    TPickerpanel* picker = app.window()->picker();
    // Pixel checks start six rows down, so the rows drawn over the poster are never compared.
    const int below = 6 * TPickerpanel::RowHeight; // under the five header rows
    // Leaves at least 40 pixel rows of poster to compare.
    QVERIFY(picker->height() > below + 40);

    auto* list = control<QListWidget>(app, "FileListBox1");
    clickListItem(list, QStringLiteral("tiles.png"));
    const QImage tiles(home.root + QStringLiteral("posters/tiles.png"));
    // The last pixel row of a poster file is not part of the picture: tiling repeats every height
    // - 1 rows, and that row is read on its own below. A 64-row file repeats every 63 rows.
    const int tileHeight = tiles.height() - 1;
    // Converting to RGB32 gives both images the same pixel format, so QRgb values compare exactly.
    QImage shown = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Every third pixel in each direction is sampled; the loop stops one row short of the bottom,
    // where the corner pixel is checked separately.
    for (int y = below; y < shown.height() - 1; y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            QCOMPARE(shown.pixel(x, y), tiles.pixel(x % tiles.width(), y % tileHeight));
    // Control pixel 0 in the bottom-left corner.
    QCOMPARE(shown.pixel(0, shown.height() - 1), tiles.pixel(0, tiles.height() - 1));

    clickListItem(list, QStringLiteral("dusk.png"));
    const QImage dusk(home.root + QStringLiteral("posters/dusk.png"));
    // The expected image drops the file's last row, then scales to the panel size with aspect
    // ignored; FastTransformation picks nearest pixels, so the comparison can be exact.
    const QImage stretched =
        dusk.copy(0, 0, dusk.width(), dusk.height() - 1)
            .scaled(picker->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_RGB32);
    shown = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = below; y < shown.height() - 1; y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            QCOMPARE(shown.pixel(x, y), stretched.pixel(x, y));
    // The poster's colours reach the rows: the selected header row.
    QCOMPARE(picker->colours().selectedBack, QColor(dusk.pixel(2, dusk.height() - 1)));

    // Ticking CheckBox13 removes the poster, so the panel shows the palette's Button colour.
    click(app, "CheckBox13");
    shown = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The sample is taken two rows from the bottom, so the bottom row is avoided.
    QCOMPARE(QColor(shown.pixel(shown.width() / 2, shown.height() - 2)),
             QApplication::palette().color(QPalette::Button));
    app.window()->close();
}

// The Import button on the server page: a failed import leaves the label's
// message and the pages alone, a second try still uses the chosen folder.
void TestUiSettingsFile::importDialogFillsThePages() {
    Home home;
    // An empty folder with no settings files, so the first import fails.
    QTemporaryDir other;
    auto started = home.start();
    QVERIFY(started);
    Application& app = *started;
    type(app, "nametext", QStringLiteral("Keep Me"));
    // ToolButton5 adds a notify-list entry; its caption is kept to show that imported friends are
    // appended after it.
    click(app, "ToolButton5");
    const QString friendBefore =
        control<QTreeWidget>(app, "notifylistview")->topLevelItem(0)->text(0);
    auto* tree = control<QTreeWidget>(app, "servertree");
    const int topsBefore = tree->topLevelItemCount();

    click(app, "importbutton");
    // The dialog is found among the window's children by its object name.
    auto* dialog = app.window()->findChild<ImportDialog*>(QStringLiteral("Timportform"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Import"));
    // The first client in the list is selected when the dialog opens.
    QCOMPARE(dialog->findChild<QListWidget*>(QStringLiteral("clientname"))->currentRow(), 0);
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("Label3"));
    auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("progress1"));
    auto* importNow = dialog->findChild<QPushButton*>(QStringLiteral("Button2"));
    // Label3 shows the chosen folder until an import replaces that text.
    dialog->setFolder(other.path());
    QCOMPARE(label->text(), other.path());
    importNow->click();
    // A failed import keeps the progress at 0 and the button enabled, and changes neither the name
    // field nor the server tree.
    QCOMPARE(label->text(), QStringLiteral("Cannot find settings in this Folder"));
    QCOMPARE(progress->value(), 0);
    QVERIFY(importNow->isEnabled());
    QCOMPARE(control<QLineEdit>(app, "nametext")->text(), QStringLiteral("Keep Me"));
    QCOMPARE(tree->topLevelItemCount(), topsBefore);

    // Both files go into the same folder and setFolder is not called again, so the second click
    // reads the folder chosen before.
    QFile mirc(other.filePath(QStringLiteral("mirc.ini")));
    QVERIFY(mirc.open(QIODevice::WriteOnly));
    // Gives a user name, a nick and one notify entry, n0.
    mirc.write("[mirc]\nuser=Other Name\nnick=othernick\n[notify]\nn0=pal\n");
    mirc.close();
    QFile servers(other.filePath(QStringLiteral("servers.ini")));
    QVERIFY(servers.open(QIODevice::WriteOnly));
    // Two servers in the group Net, each entry carrying its own SERVER and GROUP parts.
    servers.write("[servers]\nn0=Net: OneSERVER:irc.one.example:6667GROUP:01\n"
                  "n1=Net: TwoSERVER:irc.two.example:6668GROUP:01\n");
    servers.close();
    importNow->click();
    QCOMPARE(label->text(), QStringLiteral("Successfully Imported"));
    // A successful import disables the button and leaves the progress bar full, at a maximum of 2
    // here.
    QVERIFY(!importNow->isEnabled());
    QCOMPARE(progress->value(), progress->maximum());
    QCOMPARE(progress->maximum(), 2);
    QCOMPARE(control<QLineEdit>(app, "nametext")->text(), QStringLiteral("Other Name"));
    // The imported nick is added to the nickname list.
    QVERIFY(listTexts(control<QListWidget>(app, "mynicklistbox")).contains("othernick"));
    auto* notify = control<QTreeWidget>(app, "notifylistview");
    QStringList friends;
    for (int i = 0; i < notify->topLevelItemCount(); ++i)
        friends << notify->topLevelItem(i)->text(0);
    // The imported friend follows the friend that was already there.
    QCOMPARE(friends, (QStringList{friendBefore, "pal"}));
    // The import adds one top-level folder at the end of the server tree; it is expanded, made
    // current, and holds the group Net with both servers.
    QCOMPARE(tree->topLevelItemCount(), topsBefore + 1);
    QTreeWidgetItem* folder = tree->topLevelItem(topsBefore);
    QCOMPARE(folder->text(0), QStringLiteral("Imported Mirc 5.02"));
    QVERIFY(folder->isExpanded());
    QCOMPARE(tree->currentItem(), folder);
    QCOMPARE(folder->child(0)->text(0), QStringLiteral("Net"));
    QCOMPARE(folder->child(0)->childCount(), 2);
    // Button1 is clicked before the window closes, so the file written on close holds the imported
    // name and nick.
    dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    app.window()->close();
    IniFile ini;
    QVERIFY(ini.load(home.ini()));
    // The imported user name and nick reach the USER section of the file.
    QCOMPARE(ini.value("USER", "name"), QStringLiteral("Other Name"));
    QCOMPARE(ini.value("USER", "lastnick"), QStringLiteral("othernick"));
}

void TestUiSettingsFile::posterAtStartUp_data() {
    QTest::addColumn<QString>("misc");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("status"); // the status line about the poster, or empty
    // useposter=0 shows the stored poster; useposter=1 keeps it off while the list still selects
    // it.
    QTest::newRow("stored poster shown") << "lastposter=tiles.png\nuseposter=0\n"
                                         << true << "tiles.png"
                                         << "";
    QTest::newRow("switched off") << "lastposter=tiles.png\nuseposter=1\n"
                                  << false << "tiles.png"
                                  << "";
    // With no lastposter key, the list selects its first item, dusk.png, and no status line is
    // written.
    QTest::newRow("no poster name says nothing") << "" << false << "dusk.png"
                                                 << "";
    // A file missing from the posters folder gives a status line naming it, and the list falls
    // back to dusk.png.
    QTest::newRow("missing file") << "lastposter=gone.bmp\n"
                                  << false << "dusk.png"
                                  << "Can't find tile proper tile gone.bmp";
    // Only the file name of a stored path is used, so the name is looked up in the posters folder.
    QTest::newRow("path out of the folder cut to its name") << "lastposter=../posters/tiles.png\n"
                                                            << true << "tiles.png"
                                                            << "";
}

void TestUiSettingsFile::posterAtStartUp() {
    QFETCH(QString, misc);
    QFETCH(bool, shown);
    QFETCH(QString, selected);
    QFETCH(QString, status);
    Home home;
    {
        // The first start writes the shipped posters.
        auto first = home.start();
        QVERIFY(first);
    }
    // Truncating leaves only the row's MISC lines, so no value from the first start's file
    // survives.
    QFile ini(home.ini());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(("[MISC]\n" + misc).toUtf8());
    ini.close();
    // The second start reads the file just written.
    auto started = home.start();
    QVERIFY(started);
    Application& app = *started;
    TPickerpanel* picker = app.window()->picker();
    const QImage tiles(home.root + QStringLiteral("posters/tiles.png"));
    const QImage grabbed = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The right-most pixel two rows from the bottom is compared with the pixel tiles.png would put
    // there; a match means the tiled poster is drawn.
    const int y = grabbed.height() - 2;
    QCOMPARE(grabbed.pixel(grabbed.width() - 1, y) ==
                 tiles.pixel((grabbed.width() - 1) % tiles.width(), y % (tiles.height() - 1)),
             shown);
    QCOMPARE(control<QListWidget>(app, "FileListBox1")->currentItem()->text(), selected);
    QStringList lines;
    QComboBox* statuslist = app.window()->statusList();
    // Only status entries containing "tile" are collected, so other start-up messages do not
    // affect the comparison.
    for (int i = 0; i < statuslist->count(); ++i)
        if (statuslist->itemText(i).contains(QLatin1String("tile")))
            lines << statuslist->itemText(i);
    // An empty status column means no such line may appear.
    QCOMPARE(lines, status.isEmpty() ? QStringList() : QStringList{status});
    // Ticked, a click in the list shows no poster.
    if (control<QCheckBox>(app, "CheckBox13")->isChecked()) {
        // The Misc tab is shown and the window made visible so the list can take the click.
        showTab(app, QStringLiteral("Misc"));
        app.window()->show();
        clickListItem(control<QListWidget>(app, "FileListBox1"), QStringLiteral("dusk.png"));
        const QImage after = picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(QColor(after.pixel(after.width() / 2, after.height() - 2)),
                 QApplication::palette().color(QPalette::Button));
    }
    app.window()->close();
}

QTEST_MAIN(TestUiSettingsFile)
#include "tst_ui_settingsfile.moc"
