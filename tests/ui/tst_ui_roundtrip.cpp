// The program as a user starts it (offscreen): every control that keeps a
// value is set through its widget or dialog, the window closed, the file it
// wrote read, and the program started again from it.
#include "app/application.h"
#include "settings/inifile.h"
#include "support/appcontrols.h"
#include "ui/chats/chatmenu.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"
#include "ui/menumods/menumodpage.h"
#include "ui/miscpage.h"
#include "ui/soundspage.h"
#include "ui/themes/themeeditorpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <vector>

using namespace zephlin;
using namespace zephlin::test;

namespace {

// What the first run learns while it sets the controls.
struct Trip : ProgramHome {
    QTemporaryDir elsewhere; // sound files picked outside the home folder
    // The sound folder path with a trailing slash; the sound steps add subfolder names to it. It
    // uses `elsewhere`, which is declared above so it exists first.
    QString sounds = elsewhere.path() + QStringLiteral("/");
    // The caption of the row that ToolButton5 added. It is learned in the first run because its
    // text comes from the page, then compared with NOTIFY/notifies and with the list after the
    // restart.
    QString notifyCaption;
    // The whole favourites list after the channel is added, including any rows already in it. Each
    // row must come back as fav0, fav1, and so on.
    QStringList favorites;
    // The colour under the point where the drag on the palette picker ended.
    QColor frame;
    // The window's geometry just before the first run closes it; the MISC/win* keys are compared
    // with it.
    QRect geometry;
    // Set only before the last file check; from then on the filterlist row expects the closed-up
    // numbering.
    bool savedAgain = false; // by the restarted program, no control touched
};

template <typename T> T* page(Application& app) {
    // Takes the first child of type T anywhere under the main window. It returns null after a
    // warning naming the class.
    T* found = app.window()->findChild<T*>();
    if (!found) qWarning("no page %s", T::staticMetaObject.className());
    return found;
}

void clickText(QWidget* parent, const QString& text) {
    // Clicks the first button whose text matches exactly, and returns right after.
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>())
        if (button->text() == text) return button->click();
    // QFAIL only returns from this helper. The caller's loop sees the failure afterwards through
    // failedAt.
    QFAIL(qPrintable("no button " + text));
}

QColor windowColour(const QWidget* widget) {
    // The Window role of the palette, which the frame colour sets on Shape2 and ttop.
    return widget->palette().color(QPalette::Window);
}

// Picks a file in the open dialog under `parent`, as a user does.
void chooseIn(QWidget* parent, const QString& title, const QString& path) {
    QFileDialog* dialog = nullptr;
    // A dialog matches by window title or by object name, and must be visible. If several match,
    // the last one found is used.
    for (QFileDialog* d : parent->findChildren<QFileDialog*>())
        if (d->isVisible() && (d->windowTitle() == title || d->objectName() == title)) dialog = d;
    QVERIFY2(dialog, qPrintable(title));
    // Selects the file, then calls accept through the meta-object, so the dialog ends with Open as
    // if the user had confirmed.
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

// The folder the open dialog under `parent` shows; the dialog is closed.
QString shownFolder(QWidget* parent, const QString& title) {
    for (QFileDialog* d : parent->findChildren<QFileDialog*>())
        if (d->isVisible() && (d->windowTitle() == title || d->objectName() == title)) {
            // The folder ends with '/' so it compares directly with the Trip paths. The dialog is
            // rejected so it does not stay open.
            const QString folder = d->directory().absolutePath() + u'/';
            d->reject();
            return folder;
        }
    // With no matching dialog the result is this text, which never equals a folder path, so the
    // caller's QCOMPARE fails and shows it.
    return QStringLiteral("no dialog ") + title;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // On failure QVERIFY returns from this helper only. The file is closed when `file` goes out of
    // scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using Step = std::function<void(Application&, Trip&)>;
using Stored = std::function<void(const IniFile&, const Trip&)>;
using Value = std::function<QString(const Trip&)>;

// One control: set in the first run, its keys in the file, shown again after
// the restart. A step is empty when the row before sets the control, or when
// no widget shows the value.
struct Control {
    // Printed by failedAt when a step of this control fails.
    const char* what;
    // Runs in the first program, in list order.
    Step set;
    // Runs against the file the closed program wrote. It runs twice: once after the first run, and
    // again once the restarted program has been closed.
    Stored stored;
    // Runs in the restarted program, after the first file check.
    Step shown;
};

Stored keys(std::vector<std::pair<QString, Value>> expected) {
    // Values are computed only when the check runs, so values a step stored in `trip` (caption,
    // colour, geometry) are already filled in.
    return [expected](const IniFile& ini, const Trip& trip) {
        for (const auto& [where, value] : expected) {
            // The text before the first '/' is the section and everything after it is the key. For
            // example, "SOUND/s4" gives section SOUND and key s4.
            const QString section = where.section(u'/', 0, 0);
            const QString key = where.section(u'/', 1);
            // Presence is checked apart from the value, so a key written empty (ALIASES/1) is told
            // apart from one not written at all.
            QVERIFY2(ini.contains(section, key), qPrintable(where));
            QCOMPARE(ini.value(section, key), value(trip));
        }
    };
}

Value is(const QString& text) {
    // A fixed value that ignores the trip.
    return [text](const Trip&) { return text; };
}

Stored key(const QString& where, const QString& text) {
    return keys({{where, is(text)}});
}

// A check box, radio button or tool button that is off by default.
Control button(const char* name, const QString& where) {
    // One click from off, so the control ends up on; the key must read "1" and the button must be
    // checked after the restart.
    return {name, [name](Application& app, Trip&) { click(app, name); }, key(where, "1"),
            [name](Application& app, Trip&) {
                QVERIFY2(control<QAbstractButton>(app, name)->isChecked(), name);
            }};
}

Control lineEdit(const char* name, const QString& where, const QString& text) {
    // The text must come back exactly, both in the file and in the box.
    return {name, [name, text](Application& app, Trip&) { type(app, name, text); },
            key(where, text),
            [name, text](Application& app, Trip&) {
                QCOMPARE(control<QLineEdit>(app, name)->text(), text);
            }};
}

Control spinBox(const char* name, const QString& where, int value) {
    return {
        name,
        [name, value](Application& app, Trip&) { control<QSpinBox>(app, name)->setValue(value); },
        key(where, QString::number(value)),
        [name, value](Application& app, Trip&) {
            QCOMPARE(control<QSpinBox>(app, name)->value(), value);
        }};
}

// `shown`: the lines the box holds after the restart.
Control plainText(const char* name, const QString& text, Stored stored, QStringList shown) {
    return {name,
            [name, text](Application& app, Trip&) {
                control<QPlainTextEdit>(app, name)->setPlainText(text);
            },
            std::move(stored),
            [name, shown](Application& app, Trip&) {
                QCOMPARE(control<QPlainTextEdit>(app, name)->toPlainText().split(u'\n'), shown);
            }};
}

std::vector<Control> identityControls() {
    return {
        lineEdit("nametext", "USER/name", "Ann Bea"),
        lineEdit("emailtext", "USER/email", "annb"),
        lineEdit("identdtext", "USER/identd", "ab"),
        lineEdit("saslaccounttext", "USER/saslaccount", "annacct"),
        lineEdit("saslpasswordtext", "USER/saslpassword", "s3cret pass"),
        {"mynicklistbox",
         [](Application& app, Trip&) {
             // Nicks are typed out of order, each added with Return. The file holds them sorted,
             // each followed by a comma, and the list shows them in the same sorted order.
             for (const char* nick : {"zed", "Amy"}) {
                 type(app, "newnicktext", QLatin1String(nick));
                 QTest::keyClick(control<QLineEdit>(app, "newnicktext"), Qt::Key_Return);
             }
         },
         key("USER/nicks", "Amy,zed,"),
         [](Application& app, Trip&) {
             QCOMPARE(listTexts(control<QListWidget>(app, "mynicklistbox")),
                      (QStringList{"Amy", "zed"}));
         }},
        button("CheckBox10", "MESSAGES/invisible"),
        {"servertree",
         [](Application& app, Trip&) {
             auto* tree = control<QTreeWidget>(app, "servertree");
             // Selects the first child of the first child of the first top-level item. The test
             // expects bookmark "2" for that item.
             tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
         },
         key("servers/serverlistbookmark", "2"),
         [](Application& app, Trip&) {
             auto* tree = control<QTreeWidget>(app, "servertree");
             QCOMPARE(tree->currentItem(), tree->topLevelItem(0)->child(0)->child(0));
         }},
    };
}

// The x-keys keep the box named beside them, not the one their names suggest.
std::vector<Control> messageControls() {
    return {
        button("CheckBox6", "MESSAGES/xquit"),
        lineEdit("Edit2", "MESSAGES/quit", "bye all"),
        button("CheckBox8", "MESSAGES/xversion"),
        lineEdit("Edit14", "MESSAGES/away", "out for lunch"),
        button("CheckBox2", "MESSAGES/xleave"),
        lineEdit("Edit7", "MESSAGES/leave", "leaving"),
        button("CheckBox4", "MESSAGES/xtime"),
        button("CheckBox5", "MESSAGES/xaway"),
        button("CheckBox9", "MESSAGES/xping"),
        button("CheckBox1", "MESSAGES/joinoninvite"),
        button("CheckBox11", "PRIVATECHAT/ignoreall"),
        button("CheckBox14", "SOUND/rprivate"),
        button("CheckBox15", "SOUND/raccept"),
        lineEdit("Edit11", "MESSAGES/version", "my version"),
        lineEdit("Edit12", "MESSAGES/time", "my time"),
        lineEdit("Edit15", "MESSAGES/ping", "my ping"),
    };
}

std::vector<Control> listControls() {
    return {
        {"notifylistview",
         [](Application& app, Trip& trip) {
             // ToolButton5 adds one notify row. Its caption is read back from the tree instead of
             // being set.
             click(app, "ToolButton5");
             trip.notifyCaption =
                 control<QTreeWidget>(app, "notifylistview")->topLevelItem(0)->text(0);
         },
         keys({{"NOTIFY/notifies", [](const Trip& trip) { return trip.notifyCaption; }}}),
         [](Application& app, Trip& trip) {
             auto* list = control<QTreeWidget>(app, "notifylistview");
             QCOMPARE(list->topLevelItemCount(), 1);
             QCOMPARE(list->topLevelItem(0)->text(0), trip.notifyCaption);
         }},
        {"addressbutton", [](Application& app, Trip&) { click(app, "addressbutton"); },
         key("NOTIFY/notifylimit", "01111111"),
         [](Application& app, Trip&) {
             QVERIFY(!control<QAbstractButton>(app, "addressbutton")->isChecked());
         }},
        plainText("aliaslist", "/j /join $1\n\n/q /quit",
                  keys({{"ALIASES/top", is("2")},
                        {"ALIASES/0", is("/j /join $1")},
                        {"ALIASES/1", is("")},
                        {"ALIASES/2", is("/q /quit")}}),
                  {"/j /join $1", "", "/q /quit"}),
        {"favchannels",
         [](Application& app, Trip& trip) {
             type(app, "Edit5", QStringLiteral("#zeph"));
             type(app, "Edit20", QStringLiteral("home"));
             // Button3 adds the channel typed in Edit5, with the text typed in Edit20.
             click(app, "Button3");
             trip.favorites = listTexts(control<QListWidget>(app, "favchannels"));
         },
         [](const IniFile& ini, const Trip& trip) {
             // The added row is the last one. If the list is empty, value() gives an empty string
             // and the check fails with it printed.
             const QString added = trip.favorites.value(trip.favorites.size() - 1);
             QVERIFY2(added.startsWith("#zeph") && added.endsWith("home"), qPrintable(added));
             // topfav is the index of the last row, not the number of rows.
             QCOMPARE(ini.value("CHANNELS", "topfav"), QString::number(trip.favorites.size() - 1));
             for (int i = 0; i < trip.favorites.size(); ++i)
                 QCOMPARE(ini.value("CHANNELS", QStringLiteral("fav%1").arg(i)), trip.favorites[i]);
         },
         [](Application& app, Trip& trip) {
             QCOMPARE(listTexts(control<QListWidget>(app, "favchannels")), trip.favorites);
         }},
        {"ComboBox1",
         [](Application& app, Trip&) { control<QComboBox>(app, "ComboBox1")->setCurrentIndex(6); },
         key("IGNORE/ignoretime", "6"),
         [](Application& app, Trip&) {
             QCOMPARE(control<QComboBox>(app, "ComboBox1")->currentIndex(), 6);
         }},
        button("CheckBox3", "IGNORE/floodprotection"),
        spinBox("SpinEdit2", "IGNORE/floodlines", 42),
    };
}

std::vector<Control> dccControls() {
    return {
        button("RadioButton6", "DCC/chatinboundaction"),
        button("RadioButton3", "DCC/fileinboundaction"),
        plainText("filterlist", "*.wav /snd\n\n*.mid /mid",
                  // An empty line keeps its number but is not written, nor
                  // read back: the second save closes the gap.
                  [](const IniFile& ini, const Trip& trip) {
                      // The first save skips the empty middle line but keeps numbering, writing 0
                      // and 2 with top=2. After the restart the box holds two lines, so the next
                      // save writes 0 and 1 with top=1.
                      const QString last = trip.savedAgain ? "1" : "2";
                      keys({{"FILTERS/top", is(last)},
                            {"FILTERS/0", is("*.wav /snd")},
                            {"FILTERS/" + last, is("*.mid /mid")}})(ini, trip);
                      // The gap is checked only on the first file, since the second save writes
                      // key 1.
                      if (!trip.savedAgain) QVERIFY(!ini.contains("FILTERS", "1"));
                  },
                  {"*.wav /snd", "*.mid /mid"}),
        button("passiveoffers", "DCC/passive"),
        lineEdit("offeraddress", "DCC/offeraddress", "203.0.113.9"),
        spinBox("portfirst", "DCC/portfirst", 40000),
        spinBox("portlast", "DCC/portlast", 40010),
        button("ToolButton4", "MISC/ignoretraffic"),
        button("ToolButton7", "MISC/autolog"),
        button("timestampsbutton", "MISC/timestamps"),
    };
}

// A poster chosen, then switched off: the chosen one is kept.
std::vector<Control> miscControls() {
    return {
        {"FileListBox1",
         [](Application& app, Trip&) {
             // The poster is picked before CheckBox13 is clicked. The CheckBox13 row below has no
             // step because this one already clicked it.
             showTab(app, QStringLiteral("Misc"));
             clickListItem(control<QListWidget>(app, "FileListBox1"), QStringLiteral("dusk.png"));
             click(app, "CheckBox13");
         },
         key("MISC/lastposter", "dusk.png"),
         [](Application& app, Trip&) {
             QCOMPARE(control<QListWidget>(app, "FileListBox1")->currentItem()->text(),
                      QStringLiteral("dusk.png"));
         }},
        {"CheckBox13", Step(), key("MISC/useposter", "1"),
         [](Application& app, Trip&) {
             QVERIFY(control<QAbstractButton>(app, "CheckBox13")->isChecked());
         }},
        {"Image2",
         [](Application& app, Trip& trip) {
             auto* palette = control<PalettePicker>(app, "Image2");
             // Drags across the picker from (10,5) to (120,30). The colour kept is the picker's
             // own pixel under the release point.
             QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(10, 5));
             QTest::mouseMove(palette, QPoint(120, 30));
             QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(120, 30));
             trip.frame = palette->grab().toImage().pixelColor(120, 30);
             // The chosen colour must reach both the frame shape and ttop at once.
             QCOMPARE(windowColour(control<QWidget>(app, "Shape2")), trip.frame);
             QCOMPARE(windowColour(control<QWidget>(app, "ttop")), trip.frame);
         },
         keys({{"MISC/tileframecolor",
                [](const Trip& trip) {
                    const QColor c = trip.frame;
                    // Stored as one integer, red + green·256 + blue·65536. For example, red 10,
                    // green 20, blue 30 gives 10 + 5120 + 1966080 = 1971210.
                    return QString::number(c.red() + c.green() * 256 + c.blue() * 65536);
                }}}),
         [](Application& app, Trip& trip) {
             QCOMPARE(windowColour(control<QWidget>(app, "Shape2")), trip.frame);
             QCOMPARE(windowColour(control<QWidget>(app, "ttop")), trip.frame);
         }},
        button("RadioButton9", "MISC/browseroverride"),
        lineEdit("Edit21", "MISC/browserpath", "/usr/bin/web"),
    };
}

// The sound list row that gets a file linked; its key is SOUND/s4.
constexpr int LinkedRow = 4;

// Linking a file keeps its folder for the next link; the folder for sound
// requests and the play dialogs' folder are picked the same way.
std::vector<Control> soundControls() {
    return {
        {"soundlist",
         [](Application& app, Trip& trip) {
             showTab(app, QStringLiteral("Sounds"));
             // Real files are written in subfolders of the outside folder, so each dialog selects
             // an existing file in a known folder.
             QDir().mkpath(trip.sounds + "events");
             writeFile(trip.sounds + "events/ring.wav", "RIFF");
             auto* list = control<QListWidget>(app, "soundlist");
             // The row is selected first, so ToolButton50 links the chosen file to this row. The
             // row is checked only after the file is chosen.
             list->setCurrentRow(LinkedRow);
             click(app, "ToolButton50");
             chooseIn(page<SoundsPage>(app), "Select Sound", trip.sounds + "events/ring.wav");
             list->item(LinkedRow)->setCheckState(Qt::Checked);
         },
         keys(
             {{QStringLiteral("SOUND/s%1").arg(LinkedRow),
               [](const Trip& trip) { return "1," + trip.sounds + "events/ring.wav"; }},
              {"SOUND/s0", is("0,")},
              {"SOUND/sounddialogpath", [](const Trip& trip) { return trip.sounds + "events/"; }}}),
         [](Application& app, Trip& trip) {
             auto* list = control<QListWidget>(app, "soundlist");
             QListWidgetItem* item = list->item(LinkedRow);
             QVERIFY2(item->text().endsWith(" - " + trip.sounds + "events/ring.wav"),
                      qPrintable(item->text()));
             QCOMPARE(item->checkState(), Qt::Checked);
             list->setCurrentRow(LinkedRow);
             click(app, "ToolButton50");
             // Opening the dialog again for the same row must start in the folder kept from the
             // first run.
             QCOMPARE(shownFolder(page<SoundsPage>(app), "Select Sound"), trip.sounds + "events/");
         }},
        {"ToolButton55",
         [](Application& app, Trip& trip) {
             QDir().mkpath(trip.sounds + "served");
             writeFile(trip.sounds + "served/any.mid", "MThd");
             click(app, "ToolButton55");
             // A file is picked, but only its folder is kept, both in pdefaultsoundpath and in the
             // soundfolder label.
             chooseIn(page<SoundsPage>(app), "Select Path for /Sounds",
                      trip.sounds + "served/any.mid");
         },
         keys({{"SOUND/pdefaultsoundpath",
                [](const Trip& trip) { return trip.sounds + "served/"; }}}),
         [](Application& app, Trip& trip) {
             QCOMPARE(control<QLabel>(app, "soundfolder")->text(), trip.sounds + "served/");
         }},
        {"psounddialog",
         [](Application& app, Trip& trip) {
             QDir().mkpath(trip.sounds + "played");
             writeFile(trip.sounds + "played/hi.wav", "RIFF");
             // chooseSound opens the play dialog under the main window; the callback ignores the
             // chosen path, because only the kept folder is checked.
             app.chatMenu()->chooseSound(QStringLiteral("Sample a Sound"), [](const QString&) {});
             chooseIn(app.window(), "psounddialog", trip.sounds + "played/hi.wav");
         },
         keys({{"SOUND/psounddialogpath",
                [](const Trip& trip) { return trip.sounds + "played/"; }}}),
         [](Application& app, Trip& trip) {
             app.chatMenu()->chooseSound(QStringLiteral("Sample a Sound"), [](const QString&) {});
             QCOMPARE(shownFolder(app.window(), "psounddialog"), trip.sounds + "played/");
         }},
    };
}

// The theme opened is the one the editor opens again, with its uses.
std::vector<Control> themeControls() {
    return {
        {"opentheme",
         [](Application& app, Trip& trip) {
             showTab(app, QStringLiteral("Themes"));
             auto* editor = page<ThemeEditorPage>(app);
             // The button opens the theme dialog, and Midnight.zth is picked from the home's
             // themes folder. The name is stored lower-case, while the editor shows "Midnight"
             // after the restart.
             clickText(editor, QStringLiteral("Edit a Theme"));
             chooseIn(editor, "opentheme", trip.root + "themes/Midnight.zth");
         },
         key("DISPLAY/recent", "midnight"),
         [](Application& app, Trip&) {
             QCOMPARE(page<ThemeEditorPage>(app)->currenttheme().name, QStringLiteral("Midnight"));
         }},
        {"uselist",
         [](Application& app, Trip&) {
             auto* editor = page<ThemeEditorPage>(app);
             auto* chooser = control<QComboBox>(app, "ComboBox3");
             chooser->setCurrentText(QStringLiteral("What uses this Theme?"));
             // setCurrentText does not emit textActivated, so it is emitted by hand to bring up
             // the uses list.
             emit chooser->textActivated(chooser->currentText());
             // Adds two uses: kind 0 with no argument, and kind 3 with "#zeph". The file must then
             // hold the two DISPLAY lines below, and the list must show the two captions.
             const std::pair<int, const char*> uses[] = {{0, ""}, {3, "#zeph"}};
             for (const auto& [kind, argument] : uses) {
                 control<QComboBox>(app, "ComboBox2")->setCurrentIndex(kind);
                 type(app, "Edit3", QLatin1String(argument));
                 clickText(editor, QStringLiteral("Add It"));
             }
         },
         keys({{"DISPLAY/lasttheme", is("1")},
               {"DISPLAY/0", is("daylight,PC!unused!,DC!unused!")},
               {"DISPLAY/1", is("midnight,CH!unused!,CH#zeph")}}),
         [](Application& app, Trip&) {
             auto* editor = page<ThemeEditorPage>(app);
             editor->editProperty(QStringLiteral("What uses this Theme?"));
             QCOMPARE(listTexts(control<QListWidget>(app, "uselist")),
                      (QStringList{"Channel Default", "Channel #zeph"}));
         }},
    };
}

// The mod file written into the home's Menu Mods folder, with CRLF line ends. After the restart
// the page lists the values of entries 0 and 1.
const QByteArray PartyMod = "[MOD]\r\nmaxmod=1\r\n0=Party\r\n1=.Wave:/me waves\r\n";

std::vector<Control> menuModControls() {
    return {
        {"menuload",
         [](Application& app, Trip& trip) {
             showTab(app, QStringLiteral("Menu Mod"));
             writeFile(trip.root + "Menu Mods/party.mod", PartyMod);
             // ToolButton73 opens the load dialog, and the file written just above is picked in
             // it.
             click(app, "ToolButton73");
             chooseIn(page<MenuModPage>(app), "menuload", trip.root + "Menu Mods/party.mod");
         },
         key("MISC/modname", "party.mod"),
         [](Application& app, Trip&) {
             auto* mods = page<MenuModPage>(app);
             QCOMPARE(mods->labelText(), QStringLiteral("Current Menu Mod is :party.mod"));
             QCOMPARE(mods->lines(), (QStringList{"Party", ".Wave:/me waves"}));
         }},
    };
}

// The window's place is set first and read last, after every page has shown.
std::vector<Control> windowControls() {
    return {
        {"geometry", Step(),
         keys({{"MISC/winstate", is("0")},
               {"MISC/winx", [](const Trip& t) { return QString::number(t.geometry.x()); }},
               {"MISC/winy", [](const Trip& t) { return QString::number(t.geometry.y()); }},
               {"MISC/winwidth", [](const Trip& t) { return QString::number(t.geometry.width()); }},
               {"MISC/winheight",
                [](const Trip& t) { return QString::number(t.geometry.height()); }}}),
         [](Application& app, Trip&) { QVERIFY(!app.window()->isMaximized()); }},
    };
}

std::vector<Control> everyControl() {
    std::vector<Control> all;
    // The groups are joined in this order, which the steps rely on. A tab shown by an earlier row
    // stays current for the rows after it, and the CheckBox13 and uselist rows follow the rows
    // that prepare them.
    for (auto part : {identityControls, messageControls, listControls, dccControls, miscControls,
                      soundControls, themeControls, menuModControls, windowControls})
        for (Control& c : part())
            all.push_back(std::move(c));
    return all;
}

} // namespace

class TestUiRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void everyControlSurvivesARestart();

private:
    // Each of these returns false at the first failure, so the test slot stops there.
    bool setAll(Trip& trip, const std::vector<Control>& controls);
    bool checkFile(const Trip& trip, const std::vector<Control>& controls);
    bool checkShown(Trip& trip, const std::vector<Control>& controls);
};

// Names the control whose step failed; the controls after it are not tried.
static bool failedAt(const Control& c) {
    // The test-wide failure flag is set by a QVERIFY or QCOMPARE inside a step even though those
    // only return from the lambda. Checking it after each step finds the first control that
    // failed.
    if (!QTest::currentTestFailed()) return false;
    qWarning("at control %s", c.what);
    return true;
}

bool TestUiRoundTrip::setAll(Trip& trip, const std::vector<Control>& controls) {
    // Starts the program from the trip's home folder. Returns false if it does not start.
    auto started = trip.start();
    if (!started) return false;
    Application& app = *started;
    // The window is shown normal, not maximised, before its geometry is set, so winstate is stored
    // as "0".
    app.window()->showNormal();
    app.window()->setGeometry(40, 50, 900, 640);
    // The controls are set only once the window is on screen, so grabs and dialogs work on a
    // painted window.
    if (!QTest::qWaitForWindowExposed(app.window())) return false;
    for (const Control& c : controls) {
        if (c.set) c.set(app, trip);
        if (failedAt(c)) return false;
    }
    // Recorded after all the steps, then the window is closed; the file that checkFile reads is
    // the one written on close.
    trip.geometry = app.window()->geometry();
    app.window()->close();
    return true;
}

bool TestUiRoundTrip::checkFile(const Trip& trip, const std::vector<Control>& controls) {
    IniFile ini;
    // The ini file is loaded once and shared by every control's check.
    if (!ini.load(trip.ini())) return false;
    for (const Control& c : controls) {
        if (c.stored) c.stored(ini, trip);
        if (failedAt(c)) return false;
    }
    return true;
}

bool TestUiRoundTrip::checkShown(Trip& trip, const std::vector<Control>& controls) {
    // A second start from the same home, reading the file the first run wrote. No control is set
    // here.
    auto again = trip.start();
    if (!again) return false;
    Application& app = *again;
    for (const Control& c : controls) {
        if (c.shown) c.shown(app, trip);
        if (failedAt(c)) return false;
    }
    // Closing again saves again; the last checkFile reads this file.
    app.window()->close();
    return true;
}

void TestUiRoundTrip::everyControlSurvivesARestart() {
    Trip trip;
    const std::vector<Control> controls = everyControl();
    QVERIFY(setAll(trip, controls));
    QVERIFY(checkFile(trip, controls));
    QVERIFY(checkShown(trip, controls));
    // Saved again with no poster shown and no control touched: the same values.
    trip.savedAgain = true;
    QVERIFY(checkFile(trip, controls));
}

QTEST_MAIN(TestUiRoundTrip)
#include "tst_ui_roundtrip.moc"
