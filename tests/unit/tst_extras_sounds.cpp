// Event sounds: which row sounds for an event, on which player, and whether
// it cuts into a sound already playing; the page's actions; the SOUND keys.
#include "chats/pickeritem.h"
#include "extras/sounds.h"
#include "extras/soundtable.h"
#include "scripts/scriptengine.h"
#include "settings/settings.h"

#include <QTest>

using namespace zephlin;

namespace {
// A player whose "playing" the test sets; it keeps what it was asked.
struct FakePlayer : AudioPlayer {
    // play sets playing to opens, so a player told its file would not open reports idle
    // afterwards; tests also set playing directly to stand for a sound that is already running.
    bool playing = false;
    bool opens = true;
    QStringList started;
    int stops = 0;
    bool play(const QString& path) override {
        started << path;
        playing = opens;
        return opens;
    }
    void stop() override {
        ++stops;
        playing = false;
    }
    bool isPlaying() const override { return playing; }
};

// Rows 0 (restart), 7 (skip if busy), 25 and 33 linked and on; row 4 linked
// but off.
struct SoundFixture {
    SoundSettings settings;
    FakePlayer wav;
    FakePlayer mid;
    // Built last, after the settings and both players it is given, because members initialise in
    // declaration order.
    Sounds sounds{settings, QStringLiteral("/home/me/"), wav, mid};
    SoundFixture() {
        settings.events[0] = {true, "/snd/Connect.WAV"};
        settings.events[4] = {false, "/snd/join.wav"};
        settings.events[7] = {true, "/snd/Join.mid"};
        settings.events[25] = {true, "/snd/you joining channel.wav"};
        // The path keeps its surrounding spaces here; the eventSound rows expect them trimmed only
        // when the sound is played.
        settings.events[33] = {true, "  /snd/topic.wav  "};
    }
    // Wave starts come before MIDI starts, so the order of this list is by player, not by time.
    QStringList heard() const { return wav.started + mid.started; }
};

// Sets the two flags eventSound reads from a chat: whether the chat is shown and whether its
// sounds are on.
void setChat(Tpickeritem& item, bool shown, bool sounds) {
    item.chattype = 0;
    item.shown = shown;
    item.sounds = sounds;
}
} // namespace

class TestExtrasSounds : public QObject {
    Q_OBJECT
private slots:
    void table();
    void eventSound_data();
    void eventSound();
    void chatMustBeShownWithSoundsOn_data();
    void chatMustBeShownWithSoundsOn();
    void busyPlayer_data();
    void busyPlayer();
    void playerChoice_data();
    void playerChoice();
    void stopAllStopsOnlyWhatPlays();
    void linkKeepsMarkUnlinkClearsIt();
    void playSelectedRows();
    void firedThroughTheScriptEngine();
    void rowOnWithoutFileIsSilent();
};

// The loop checks every row both ways: a row has the Restart rule exactly when its index is in the
// list.
void TestExtrasSounds::table() {
    // Spot checks against the fixed table: the ends, the odd spelling, the rules.
    QCOMPARE(QLatin1String(eventSoundRow(0).name), QLatin1String("You Connecting to Server"));
    QCOMPARE(QLatin1String(eventSoundRow(3).name),
             QLatin1String("A User on your Notify List as Left IRC"));
    QCOMPARE(QLatin1String(eventSoundRow(34).name), QLatin1String("Channel Mode has Changed"));
    const QList<int> restart{0, 1, 4, 5, 6, 12, 22, 24, 28, 32};
    for (int i = 0; i < EventSoundCount; ++i)
        QCOMPARE(eventSoundRow(i).rule == SoundRule::Restart, restart.contains(i));
    // eventSoundText shows the name alone for an empty link. For a linked row it appends " - " and
    // the path, whether the row is on or off.
    QCOMPARE(eventSoundText(7, {}), QStringLiteral("A User is Joining Channel"));
    QCOMPARE(eventSoundText(7, {false, "/a/b.wav"}),
             QStringLiteral("A User is Joining Channel - /a/b.wav"));
}

// Names match in any case and by part, so "joining channel" reaches row 7's MIDI file. Matching
// uses row names only: row 25's path holding the words does not make "you joining channel" sound,
// because that name belongs to a row that is off.
void TestExtrasSounds::eventSound_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("capitalised name")
        << "You Connecting to Server" << QStringList{"/snd/Connect.WAV"};
    QTest::newRow("lower-case name")
        << "you connecting to server" << QStringList{"/snd/Connect.WAV"};
    QTest::newRow("path kept as written, trimmed")
        << "channel topic has changed" << QStringList{"/snd/topic.wav"};
    QTest::newRow("part of a name reaches its row")
        << "joining channel" << QStringList{"/snd/Join.mid"};
    QTest::newRow("linked but off") << "You Joining Channel" << QStringList{};
    QTest::newRow("a path holding the event's name") << "you joining channel" << QStringList{};
    QTest::newRow("not linked") << "Channel Mode has Changed" << QStringList{};
    QTest::newRow("no row") << "Inbound SOUND" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestExtrasSounds::eventSound() {
    QFETCH(QString, event);
    QFETCH(QStringList, heard);
    SoundFixture f;
    f.sounds.eventSound(event, nullptr);
    QCOMPARE(f.heard(), heard);
}

void TestExtrasSounds::chatMustBeShownWithSoundsOn_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("soundsOn");
    QTest::addColumn<bool>("heard");
    QTest::newRow("shown, on") << true << true << true;
    QTest::newRow("hidden") << false << true << false;
    QTest::newRow("sounds off") << true << false << false;
}

void TestExtrasSounds::chatMustBeShownWithSoundsOn() {
    QFETCH(bool, shown);
    QFETCH(bool, soundsOn);
    QFETCH(bool, heard);
    SoundFixture f;
    Tpickeritem item;
    setChat(item, shown, soundsOn);
    f.sounds.eventSound(QStringLiteral("Channel Topic has Changed"), &item);
    QCOMPARE(f.wav.started.size(), heard ? 1 : 0);
    // Without a chat the same event always sounds.
    f.wav.playing = false;
    // playing was cleared just before this call because row 33 is not a Restart row. A fake still
    // reporting the first sound as playing would make this sound give way, hiding what the nullptr
    // case does.
    f.sounds.eventSound(QStringLiteral("Channel Topic has Changed"), nullptr);
    QCOMPARE(f.wav.started.size(), heard ? 2 : 1);
}

// The busy check looks only at the player the file would use. Row 33's WAV file gives way to a
// busy wave player but not to a busy MIDI one, and row 7's MIDI file gives way to a busy MIDI
// player. Row 0 restarts and cuts in on a busy wave player.
void TestExtrasSounds::busyPlayer_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("wavBusy");
    QTest::addColumn<bool>("midBusy");
    QTest::addColumn<bool>("started");
    QTest::newRow("restart cuts in") << "You Connecting to Server" << true << false << true;
    QTest::newRow("skip gives way") << "Channel Topic has Changed" << true << false << false;
    QTest::newRow("skip, player free") << "Channel Topic has Changed" << false << false << true;
    QTest::newRow("skip, only the other player busy")
        << "Channel Topic has Changed" << false << true << true;
    QTest::newRow("skip on the MIDI player")
        << "A User is Joining Channel" << false << true << false;
}

void TestExtrasSounds::busyPlayer() {
    QFETCH(QString, event);
    QFETCH(bool, wavBusy);
    QFETCH(bool, midBusy);
    QFETCH(bool, started);
    SoundFixture f;
    f.wav.playing = wavBusy;
    f.mid.playing = midBusy;
    f.sounds.eventSound(event, nullptr);
    QCOMPARE(f.heard().size(), started ? 1 : 0);
}

// The player is chosen from the file name alone, ignoring case. A .wav in the name, even when
// followed by .bak, picks the wave player, and anything else goes to MIDI, a name with no
// extension included. The folder name x.wav.d is not looked at.
void TestExtrasSounds::playerChoice_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("wave");
    QTest::newRow("wave") << "/snd/a.wav" << true;
    QTest::newRow("capitals from another user") << "/snd/TUNE.WAV" << true;
    QTest::newRow("midi") << "/snd/a.mid" << false;
    QTest::newRow("no extension") << "/snd/tune" << false;
    QTest::newRow("a folder's name does not decide") << "/snd/x.wav.d/a.mid" << false;
    QTest::newRow(".wav inside the name") << "/snd/a.wav.bak" << true;
}

void TestExtrasSounds::playerChoice() {
    QFETCH(QString, file);
    QFETCH(bool, wave);
    SoundFixture f;
    // The first argument is false, so there is no skip-if-busy check.
    f.sounds.playSound(false, file);
    // The file goes as written: only the choice of player ignores case.
    QCOMPARE(f.wav.started, wave ? QStringList{file} : QStringList{});
    QCOMPARE(f.mid.started, wave ? QStringList{} : QStringList{file});
}

void TestExtrasSounds::stopAllStopsOnlyWhatPlays() {
    SoundFixture f;
    f.sounds.playSound(false, QStringLiteral("/snd/a.wav"));
    // Only a player that reports playing is stopped: the wave player was playing and the MIDI
    // player was not, giving one stop and none.
    f.sounds.stopAllSounds();
    QCOMPARE(f.wav.stops, 1);
    QCOMPARE(f.mid.stops, 0);
    QVERIFY(!f.wav.playing);
    // A file that would not open left nothing playing: a skip-if-busy sound
    // then still starts.
    f.wav.opens = false;
    f.sounds.playSound(false, QStringLiteral("/snd/broken.wav"));
    f.sounds.playSound(true, QStringLiteral("/snd/b.wav"));
    QCOMPARE(f.wav.started.last(), QStringLiteral("/snd/b.wav"));
}

void TestExtrasSounds::linkKeepsMarkUnlinkClearsIt() {
    SoundFixture f;
    // Linking keeps the row's on or off mark, so row 4 stays off and row 0 stays on. It also
    // stores the file's folder, with a trailing slash, in sounddialogpath.
    f.sounds.linkEventSound(4, QStringLiteral("/new/place/ding.wav"));
    QCOMPARE(f.settings.events[4], (EventSoundLink{false, "/new/place/ding.wav"}));
    QCOMPARE(f.settings.sounddialogpath, QStringLiteral("/new/place/"));
    f.sounds.linkEventSound(0, QStringLiteral("/x/y.mid"));
    QCOMPARE(f.settings.events[0], (EventSoundLink{true, "/x/y.mid"}));
    // Unlinking resets the row to a default EventSoundLink, which drops the on mark too.
    f.sounds.unlinkEventSound(0);
    QCOMPARE(f.settings.events[0], EventSoundLink{});
    // Rows beyond the table are left alone.
    f.sounds.linkEventSound(EventSoundCount, QStringLiteral("/x/y.wav"));
    f.sounds.unlinkEventSound(-1);
    QCOMPARE(f.settings.events[33].path, QStringLiteral("  /snd/topic.wav  "));
}

void TestExtrasSounds::playSelectedRows() {
    SoundFixture f;
    f.wav.playing = true;
    f.mid.playing = true;
    // Off or busy makes no difference here; unlinked rows give nothing.
    f.sounds.playEventSounds({4, 7, 34});
    QCOMPARE(f.heard(), (QStringList{"/snd/join.wav", "/snd/Join.mid"}));
}

void TestExtrasSounds::firedThroughTheScriptEngine() {
    SoundFixture f;
    ScriptEngine engine;
    // With the hook set, events fired on a chat reach Sounds, and the hidden chat keeps the sound
    // silent just as eventSound called with that chat would.
    engine.setSoundHook(&f.sounds);
    Tpickeritem hidden;
    setChat(hidden, false, true);
    engine.fireChatEvent(&hidden, QStringLiteral("You Connecting to Server"));
    QVERIFY(f.heard().isEmpty());
    // With no chat the event sounds, matching eventSound called with nullptr.
    engine.fireChatEvent(nullptr, QStringLiteral("You Connecting to Server"));
    QCOMPARE(f.heard(), QStringList{"/snd/Connect.WAV"});
}

// The keys themselves are the settings file's tests; here only what a row
// switched on without a file does.
void TestExtrasSounds::rowOnWithoutFileIsSilent() {
    SoundFixture f;
    // Row 1 is on but its path is empty, so nothing reaches either player.
    f.settings.events[1] = {true, QString()};
    f.sounds.eventSound(QStringLiteral("You Disconnecting from Server"), nullptr);
    QVERIFY(f.heard().isEmpty());
    f.settings.events[1].path = QStringLiteral("/snd/bye.wav");
    f.sounds.eventSound(QStringLiteral("You Disconnecting from Server"), nullptr);
    QCOMPARE(f.heard(), QStringList{"/snd/bye.wav"});
}

QTEST_GUILESS_MAIN(TestExtrasSounds)
#include "tst_extras_sounds.moc"
