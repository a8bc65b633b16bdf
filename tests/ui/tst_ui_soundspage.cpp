// The Sounds and Misc tabs under the offscreen platform, with fake players,
// file dialogs answered by the test and a program starter that records.
#include "extras/poster.h"
#include "extras/sounds.h"
#include "extras/weblinks.h"
#include "settings/settings.h"
#include "support/recorders.h"
#include "ui/miscpage.h"
#include "ui/soundspage.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

namespace {
// Each path passed to play is kept in order, and the playing flag goes up on play and down on
// stop, so a test can see which of the two players got a file and whether Stop reached it.
struct FakePlayer : AudioPlayer {
    QStringList started;
    bool playing = false;
    bool play(const QString& path) override {
        started << path;
        // The assignment yields true, so play both marks the player busy and reports success on
        // every call.
        return playing = true;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
};

// The page over settings with row 2 linked and on; the dialogs answer with
// `answer` and remember what they were asked.
struct SoundsFixture {
    SoundSettings settings;
    FakePlayer wav, mid;
    // Sounds is given both fakes; the tests expect a .wav path to reach `wav` while `mid` stays
    // untouched.
    Sounds sounds{settings, QStringLiteral("/home/me/"), wav, mid};
    std::unique_ptr<SoundsPage> page;
    QString answer;
    QStringList asked; // title | start folder
    SoundsFixture() {
        // Row 2 is linked and switched on before the page exists, so the page's first fill must
        // already show its path and check mark.
        settings.events[2] = {true, "/snd/Notify.wav"};
        page = std::make_unique<SoundsPage>(sounds, QStringLiteral("/home/me/"));
        // Each request to choose a file is recorded as "title|start folder" and answered at once
        // with `answer`; an empty `answer` plays the part of a cancelled dialog.
        page->setFileChooser([this](const QString& title, const QString&, const QString& folder,
                                    std::function<void(const QString&)> chosen) {
            asked << title + u'|' + folder;
            chosen(answer);
        });
    }
    void press(const char* name) {
        // Tool buttons are found by object name, so a test breaks if a button's name changes even
        // when its caption does not.
        auto* button = page->findChild<QToolButton*>(QLatin1String(name));
        QVERIFY(button);
        button->click();
    }
    QListWidgetItem* row(int i) const { return page->soundlist()->item(i); }
};

// Each call is recorded as the program followed by its space-joined arguments, and `done(true)`
// reports success before returning.
struct Starts : ProgramStarter {
    QStringList started;
    void start(const QString& program, const QStringList& arguments,
               std::function<void(bool)> done) override {
        started << program + u' ' + arguments.join(u' ');
        done(true);
    }
};
} // namespace

class TestUiSoundsPage : public QObject {
    Q_OBJECT
private slots:
    void rowsShowTheTable();
    void linkKeepsTheMark();
    void unlinkAndTheCheckMark();
    void playStopAndDoubleClick();
    void soundFolder();
    void browserChoice();
};

void TestUiSoundsPage::rowsShowTheTable() {
    SoundsFixture f;
    // There is one row per event sound; a linked row shows " - " and its path after the event's
    // text, and the check box mirrors the `on` flag.
    QCOMPARE(f.page->soundlist()->count(), EventSoundCount);
    QCOMPARE(f.row(2)->text(),
             QStringLiteral("A User on your Notify List has Joined IRC - /snd/Notify.wav"));
    QCOMPARE(f.row(2)->checkState(), Qt::Checked);
    QCOMPARE(f.row(3)->text(), QStringLiteral("A User on your Notify List as Left IRC"));
    QCOMPARE(f.row(3)->checkState(), Qt::Unchecked);
}

void TestUiSoundsPage::linkKeepsTheMark() {
    SoundsFixture f;
    f.answer = QStringLiteral("/music/new/Ding.wav");
    f.page->soundlist()->setCurrentRow(2);
    // Linking the current row asks for a file titled "Select Sound", first in the home folder; the
    // new path replaces the old one while the check mark is kept.
    f.press("ToolButton50");
    QCOMPARE(f.asked, QStringList{"Select Sound|/home/me/"});
    QCOMPARE(f.row(2)->text(),
             QStringLiteral("A User on your Notify List has Joined IRC - /music/new/Ding.wav"));
    QCOMPARE(f.row(2)->checkState(), Qt::Checked);
    QCOMPARE(f.settings.events[2], (EventSoundLink{true, "/music/new/Ding.wav"}));
    // The next link starts where the last file was found.
    f.page->soundlist()->setCurrentRow(5);
    f.answer = QStringLiteral("/music/other/Leave.mid");
    f.press("ToolButton50");
    // The second dialog opens in the folder of the previous pick: "/music/new/Ding.wav" gives
    // "/music/new/".
    QCOMPARE(f.asked.last(), QStringLiteral("Select Sound|/music/new/"));
    QCOMPARE(f.row(5)->checkState(), Qt::Unchecked);
    // Row 5 was off, and linking it stores the path with `on` still false.
    QCOMPARE(f.settings.events[5], (EventSoundLink{false, "/music/other/Leave.mid"}));
    // A cancelled dialog changes nothing.
    f.answer.clear();
    f.press("ToolButton50");
    QCOMPARE(f.settings.events[5].path, QStringLiteral("/music/other/Leave.mid"));
}

void TestUiSoundsPage::unlinkAndTheCheckMark() {
    SoundsFixture f;
    // Ticking a row writes `on` into the settings at once, even when no file is linked to that
    // row.
    f.row(9)->setCheckState(Qt::Checked);
    QVERIFY(f.settings.events[9].on);
    f.page->soundlist()->setCurrentRow(2);
    // Unlinking drops the path from the text, clears the mark and resets the entry to a default
    // EventSoundLink.
    f.press("ToolButton51");
    QCOMPARE(f.row(2)->text(), QStringLiteral("A User on your Notify List has Joined IRC"));
    QCOMPARE(f.row(2)->checkState(), Qt::Unchecked);
    QCOMPARE(f.settings.events[2], EventSoundLink{});
}

void TestUiSoundsPage::playStopAndDoubleClick() {
    SoundsFixture f;
    f.page->soundlist()->setCurrentRow(2);
    // Play sends the current row's .wav file to the wav player; Stop then clears its playing flag.
    f.press("ToolButton52");
    QCOMPARE(f.wav.started, QStringList{"/snd/Notify.wav"});
    f.press("ToolButton53");
    QVERIFY(!f.wav.playing);
    QListWidget* list = f.page->soundlist();
    const QRect rect = list->visualItemRect(f.row(2));
    // A double click follows a press on the same row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(f.wav.started.size(), 2);
    QVERIFY(f.mid.started.isEmpty());
}

void TestUiSoundsPage::soundFolder() {
    SoundsFixture f;
    f.answer = QStringLiteral("/shared/sounds/any.wav");
    // Choosing the sound folder keeps only the folder of the picked file, trailing slash included,
    // and stores it in the settings, in Sounds and in the label.
    f.press("ToolButton55");
    QCOMPARE(f.asked, QStringList{"Select Path for /Sounds|/home/me/"});
    QCOMPARE(f.settings.pdefaultsoundpath, QStringLiteral("/shared/sounds/"));
    QCOMPARE(f.sounds.soundFolder(), QStringLiteral("/shared/sounds/"));
    QCOMPARE(f.page->findChild<QLabel*>("soundfolder")->text(), QStringLiteral("/shared/sounds/"));
}

void TestUiSoundsPage::browserChoice() {
    Settings all;
    BrowserSettings& settings = all.browser;
    RecordingFrontEnd ui;
    Starts starts;
    WebLinks links(settings, starts, ui, QStringLiteral("/home/me/"));
    // The Misc page needs a poster and links; here links start programs through the recording
    // starter and the poster callback does nothing.
    Poster poster(QStringLiteral("/home/me/posters/"), [](const QString&) {});
    MiscPage page(all, poster, links, QStringLiteral("/home/me/"));
    auto* path = page.findChild<QLineEdit*>("Edit21");
    auto* instead = page.findChild<QRadioButton*>("RadioButton9");
    auto* standard = page.findChild<QRadioButton*>("RadioButton10");
    QVERIFY(path && instead && standard);
    // The standard choice is on at start, showing "xdg-open" in a read-only box.
    QVERIFY(standard->isChecked());
    QCOMPARE(path->text(), QStringLiteral("xdg-open"));
    QVERIFY(path->isReadOnly());

    // "Use this Instead" sets the override and makes the box writable; each key typed is written
    // to browserpath at once.
    instead->click();
    QVERIFY(settings.browseroverride);
    QTest::keyClicks(path, "/opt/web");
    QCOMPARE(settings.browserpath, QStringLiteral("/opt/web"));
    QString startedIn;
    // The Misc page's chooser takes only the start folder and replies at once with a program path.
    page.setFileChooser([&](const QString& folder, std::function<void(const QString&)> chosen) {
        startedIn = folder;
        chosen(QStringLiteral("/usr/bin/browse"));
    });
    page.findChild<QPushButton*>("Button1")->click();
    QCOMPARE(startedIn, QStringLiteral("/home/me/"));
    QCOMPARE(path->text(), QStringLiteral("/usr/bin/browse"));
    QCOMPARE(settings.browserpath, QStringLiteral("/usr/bin/browse"));

    // The help button starts the chosen browser with a file URL for Help/index.htm under the home
    // folder.
    page.findChild<QToolButton*>("ToolButton78")->click();
    QCOMPARE(starts.started, QStringList{"/usr/bin/browse file:///home/me/Help/index.htm"});
    standard->click();
    QVERIFY(!settings.browseroverride);
    QCOMPARE(path->text(), QStringLiteral("xdg-open"));
    // The user's program stays stored for a later "Use this Instead...".
    QCOMPARE(settings.browserpath, QStringLiteral("/usr/bin/browse"));
    instead->click();
    QCOMPARE(path->text(), QStringLiteral("/usr/bin/browse"));
}

QTEST_MAIN(TestUiSoundsPage)
#include "tst_ui_soundspage.moc"
