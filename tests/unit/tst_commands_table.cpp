// The built-in slash commands, one row each: the typed line, the server's
// answer if any, and the lines sent, written, shown in the status list,
// played and opened.
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "support/dispatchharness.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {
// 2023-11-14 22:13:20 UTC; the ping stamp is this in local seconds.
constexpr qint64 NowMs = 1700000000000;

// DCC actions that do nothing, so both command classes can be built without a DCC side.
struct NoDcc : DccActions {
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString&) override {}
    void sendToChat(Tpickeritem&, const QByteArray&) override {}
};

// Records each requested play instead of playing it; /sound joins the folder /snd with the file
// name, giving /snd/ding.wav.
struct PlayedSounds : SoundPlayer {
    QStringList played;
    int skipping = 0; // plays that would give way to a busy player
    QString soundFolder() override { return QStringLiteral("/snd"); }
    bool acceptsSoundRequests() override { return false; }
    void playSound(bool skipIfBusy, const QString& path) override {
        played << path;
        // A true skipIfBusy adds one, so any play that would yield to a busy player shows up as a
        // nonzero count.
        skipping += skipIfBusy;
    }
};

// Wires one harness into a MessageSender and a SlashCommands. The sender is given the commands
// object only after both exist, and the registry hands typed lines to the sender, so Enter in a
// chat reaches the slash commands through it.
struct TableFixture {
    DispatchHarness h;
    NoDcc dcc;
    PlayedSounds sounds;
    MessageSender sender{*h.connection, h.registry, h.chats, h.events, h.settings, dcc};
    SlashCommands commands{*h.connection, h.registry, h.chats, h.ui,  h.events,
                           h.settings,    dcc,        sounds,  sender};
    TableFixture() {
        // A fixed clock makes the stamp of a sent ping predictable.
        h.connection->lagisontimer().setClock([] { return NowMs; });
        sender.setSlashCommands(&commands);
        h.registry.setTypedLineHandler(&sender);
        // Sets up channel #c, where the own nick is me and bob is present, with a known topic,
        // plus a private chat with pal.
        h.joined("#c", "@me bob");
        h.channel("#c")->topic = QStringLiteral("Our topic");
        h.registry.openprivate("pal", "p@h");
        // Setup traffic is cleared so that rows compare only what the typed line causes. Statuses
        // start at "earlier" so a row can tell an appended status from a cleared list.
        h.sent.clear();
        h.chats.written.clear();
        h.ui.statuses = {"earlier"};
    }
    Tpickeritem* chat(const QString& kind) {
        // "channel" gives #c; any other kind gives the private chat with pal.
        return kind == "channel" ? h.channel("#c") : h.registry.findprivate("pal");
    }
};

// The fixed clock in seconds, shifted by the local UTC offset at that moment and by offset. On a
// UTC machine, localStamp(-7) is 1699999993.
QString localStamp(qint64 offset) {
    const qint64 secs = NowMs / 1000;
    return QString::number(secs + QDateTime::fromSecsSinceEpoch(secs).offsetFromUtc() + offset);
}

// %T% is the ping stamp, %T-7% seven seconds before it, %F% an existing file.
QStringList filled(QStringList lines, const QString& file) {
    for (QString& line : lines)
        line.replace("%T%", localStamp(0)).replace("%T-7%", localStamp(-7)).replace("%F%", file);
    return lines;
}
} // namespace

class TestCommandsTable : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void dnsWhileALookupRunsIsIgnored();
};

void TestCommandsTable::commands_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QStringList>("opened");
    using L = QStringList;
    // The status list exactly as the fixture left it.
    const L before{"earlier"};
    // The block a WHOIS reply writes: a header, one line per reply numeric, and a closing row of
    // 31 stars.
    const L whois{"********  Who Is Response For bob  ********", "*** bob is u@h.example",
                  "*** bob's Name is Bob Real.", "*** bob is connected to irc.test :Test server.",
                  QString(31, u'*')};
    QTest::newRow("/raw") << "channel" << "/raw MODE me +i" << L{} << L{"MODE me +i"}
                          << L{"-- RAW SERVER COMMAND: MODE me +i"} << before << L{} << L{};
    QTest::newRow("/notice") << "private" << "/notice bob hi there" << L{}
                             << L{"NOTICE bob :hi there"} << L{"-- Notice to bob: hi there"}
                             << before << L{} << L{};
    QTest::newRow("/notice without message") << "channel" << "/notice bob" << L{}
                                             << L{"NOTICE  :bob"} << L{"-- Notice to : bob"}
                                             << before << L{} << L{};
    // Blanks around the new nick are trimmed before sending.
    QTest::newRow("/nick") << "channel" << "/nick  newme " << L{} << L{"NICK newme"} << L{}
                           << L{"earlier", "Trying to your change Nickname to newme."} << L{}
                           << L{};
    // Asking for the current nick sends nothing; the comparison is case-sensitive, so ME in the
    // next row is sent.
    QTest::newRow("/nick own nick") << "channel" << "/nick me" << L{} << L{} << L{} << before
                                    << L{} << L{};
    QTest::newRow("/nick own nick in capitals") << "channel" << "/nick ME" << L{} << L{"NICK ME"}
                                                << L{}
                                                << L{"earlier", "Trying to your change Nickname to ME."}
                                                << L{} << L{};
    // The topic keeps its own colons and follows the colon in the TOPIC line.
    QTest::newRow("/topic") << "channel" << "/topic new: topic" << L{} << L{"TOPIC #c :new: topic"}
                            << L{} << before << L{} << L{};
    // Outside a channel, /topic sends and writes nothing.
    QTest::newRow("/topic in a private chat") << "private" << "/topic new" << L{} << L{} << L{}
                                              << before << L{} << L{};
    QTest::newRow("/invite") << "private" << "/invite bob #x" << L{} << L{"INVITE bob #x"} << L{}
                             << L{"earlier", "Invited bob to #x."} << L{} << L{};
    // The reply is written into the chat where /whois was typed, even when that is a private chat.
    QTest::newRow("/whois, answer in this chat")
        << "private" << "/whois  bob "
        << L{":irc.test 311 me bob u h.example * :Bob Real",
             ":irc.test 312 me bob irc.test :Test server",
             ":irc.test 318 me bob :End of /WHOIS list."}
        << L{"WHOIS bob"} << whois << before << L{} << L{};
    QTest::newRow("/version") << "channel" << "/version bob"
                              << L{":bob!u@h NOTICE me :\x01VERSION Foo 1.0\x01"}
                              << L{"PRIVMSG bob :\x01VERSION\x01"}
                              << L{"*** bob is using Foo 1.0"} << before << L{} << L{};
    // The reply's stamp is seven seconds before the one sent, which gives a ping of 7 secs.
    QTest::newRow("/ping") << "private" << "/ping bob" << L{":bob!u@h NOTICE me :\x01PING %T-7%\x01"}
                           << L{"PRIVMSG bob :\x01PING %T%\x01"} << L{"*** bob Ping is 7 secs."}
                           << before << L{} << L{};
    QTest::newRow("/time") << "channel" << "/time bob"
                           << L{":bob!u@h NOTICE me :\x01TIME Tue 12:00\x01"}
                           << L{"PRIVMSG bob :\x01TIME\x01"} << L{"*** bob Time is Tue 12:00"}
                           << before << L{} << L{};
    // An address that is already dotted is shown as given.
    QTest::newRow("/dns, dotted answer") << "channel" << "/dns bob"
                                         << L{":irc.test 302 me :bob=+u@10.1.2.3"}
                                         << L{"USERHOST bob"}
                                         << L{"- Finding IP Address for bob...", "- bob is at 10.1.2.3"}
                                         << before << L{} << L{};
    // A host name is resolved, so localhost is shown as 127.0.0.1.
    QTest::newRow("/dns, host name looked up") << "private" << "/dns bob"
                                               << L{":irc.test 302 me :bob=+u@localhost"}
                                               << L{"USERHOST bob"}
                                               << L{"- Finding IP Address for bob...",
                                                    "- bob is at 127.0.0.1"}
                                               << before << L{} << L{};
    // /clear writes nothing and leaves the statuses; the emptied chat text is checked in commands.
    QTest::newRow("/clear") << "channel" << "/clear" << L{} << L{} << L{} << before << L{} << L{};
    QTest::newRow("/statusclear") << "channel" << "/statusclear" << L{} << L{} << L{} << L{} << L{}
                                  << L{};
    QTest::newRow("/showtopic") << "channel" << "/showtopic" << L{} << L{} << L{"TOPIC: Our topic"}
                                << before << L{} << L{};
    QTest::newRow("/showtopic in a private chat") << "private" << "/showtopic" << L{} << L{} << L{}
                                                  << before << L{} << L{};
    QTest::newRow("/sound") << "channel" << "/sound ding.wav" << L{}
                            << L{"PRIVMSG #c :\x01SOUND ding.wav\x01"} << L{"* me Plays ding.wav"}
                            << before << L{"/snd/ding.wav"} << L{};
    QTest::newRow("/sound in a private chat") << "private" << "/sound ding.wav" << L{}
                                              << L{"PRIVMSG pal :\x01SOUND ding.wav\x01"}
                                              << L{"* me Plays ding.wav"} << before
                                              << L{"/snd/ding.wav"} << L{};
    // A name that leads out of the folder is still sent and announced but not played.
    QTest::newRow("/sound outside the folder") << "channel" << "/sound ../ding.wav" << L{}
                                               << L{"PRIVMSG #c :\x01SOUND ../ding.wav\x01"}
                                               << L{"* me Plays ../ding.wav"} << before << L{}
                                               << L{};
    QTest::newRow("/run") << "channel" << "/run %F%" << L{} << L{} << L{"-- Opening %F%..."}
                          << before << L{} << L{"%F%"};
    // A missing file is still handed to the UI to open, and the chat reports that it can't be
    // found.
    QTest::newRow("/run of a missing file") << "private" << "/run /nonexistent/zz.txt" << L{}
                                            << L{} << L{"-- Can't find /nonexistent/zz.txt"}
                                            << before << L{} << L{"/nonexistent/zz.txt"};
}

void TestCommandsTable::commands() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, written);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, played);
    QFETCH(QStringList, opened);
    QTemporaryDir dir;
    // An empty readme.txt gives /run an existing file to open.
    const QString file = dir.filePath("readme.txt");
    QFile touch(file);
    QVERIFY(touch.open(QIODevice::WriteOnly));
    touch.close();
    TableFixture f;
    Tpickeritem* chat = f.chat(kind);
    // One earlier line lets the final line count tell /clear apart from the rest.
    f.h.registry.writeChatLine(chat, QStringLiteral("earlier line"), 1);
    QCOMPARE(chat->chattext->linecount(), 1);

    // The typed line also has its markers filled, so /run %F% names the real file.
    f.h.registry.enterPressed(chat, filled({typed}, file).first());
    for (const QString& reply : filled(replies, file))
        f.h.recv(reply);
    QCOMPARE(f.h.sent, filled(sent, file));
    // A host name is looked up on the event loop.
    QTRY_COMPARE(f.h.chats.linesIn(chat->caption), filled(written, file));
    // Every line written into the chat uses style 0.
    for (const RecordingChatActions::Written& w : f.h.chats.written)
        QCOMPARE(w.style, 0);
    QCOMPARE(f.h.ui.statuses, statuses);
    QCOMPARE(f.sounds.played, played);
    // The user's own sound always starts.
    QCOMPARE(f.sounds.skipping, 0);
    QCOMPARE(f.h.ui.openedFiles, filled(opened, file));
    // Only /clear empties the chat's text.
    const bool cleared = typed == "/clear";
    // Otherwise the earlier line stays and each written line adds one, so a /dns row ends at 1 + 2
    // = 3.
    QCOMPARE(chat->chattext->linecount(), cleared ? 0 : 1 + written.size());
}

// One host-name look-up at a time: a second /dns, and what was queued
// behind it, waits for nothing and sends nothing.
void TestCommandsTable::dnsWhileALookupRunsIsIgnored() {
    TableFixture f;
    // The alias runs two commands, split at the double blank.
    f.h.settings.aliases = {"/both /dns carol  /raw AFTER"};
    Tpickeritem* chat = f.chat("channel");
    f.h.registry.enterPressed(chat, "/dns bob");
    f.h.recv(":irc.test 302 me :bob=+u@localhost");
    // The lookup of localhost is still running, so both /dns carol and /raw AFTER are dropped.
    f.h.registry.enterPressed(chat, "/both");
    QCOMPARE(f.h.sent, (QStringList{"USERHOST bob"}));
    // Waits for the lookup to finish on the event loop.
    QTRY_COMPARE(f.h.chats.linesIn("#c"),
                 (QStringList{"- Finding IP Address for bob...", "- bob is at 127.0.0.1"}));
    // With no lookup running, the alias sends both of its commands.
    f.h.registry.enterPressed(chat, "/both");
    QCOMPARE(f.h.sent, (QStringList{"USERHOST bob", "USERHOST carol", "AFTER"}));
}

QTEST_MAIN(TestCommandsTable)
#include "tst_commands_table.moc"
