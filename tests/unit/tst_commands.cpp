// Typed input to the exact lines sent and written.
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "support/dispatchharness.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {
struct RecordingDcc : DccActions {
    QStringList calls;
    void offerFile(const QString& nick, const QString& name, const QString&) override {
        calls << "file " + nick + " " + name;
    }
    void offerChat(const QString& nick) override { calls << "chat " + nick; }
    void sendToChat(Tpickeritem& chat, const QByteArray& bytes) override {
        calls << "to " + chat.nick + " " + QString::fromUtf8(bytes);
    }
};

// Reads the chat of every event as it is raised, as a script object does, so
// that an event with a freed chat shows under AddressSanitizer.
struct ReadingEvents : ChatEventSink {
    explicit ReadingEvents(RecordingChatEvents& next) : next(next) {}
    void fireChatEvent(Tpickeritem* chat, const QString& event, const QStringList& args) override {
        captions << (chat ? chat->caption : QString());
        next.fireChatEvent(chat, event, args);
    }
    RecordingChatEvents& next;
    QStringList captions;
};

struct CommandFixture {
    DispatchHarness h;
    RecordingDcc dcc;
    NullSounds sounds;
    ReadingEvents reading{h.events};
    MessageSender sender{*h.connection, h.registry, h.chats, reading, h.settings, dcc};
    SlashCommands commands{*h.connection, h.registry, h.chats, h.ui,  reading,
                           h.settings,    dcc,        sounds,  sender};
    CommandFixture() {
        sender.setSlashCommands(&commands);
        h.registry.setTypedLineHandler(&sender);
        h.joined("#c", "@me @op2 bob");
        h.registry.openprivate("pal", "p@h");
        h.sent.clear();
        h.chats.written.clear();
        h.events.events.clear();
    }
    Tpickeritem* chat(const QString& kind) {
        return kind == "channel" ? h.channel("#c") : h.registry.findprivate("pal");
    }
    void type(const QString& kind, const QString& text) { h.registry.enterPressed(chat(kind), text); }
};
} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void typedLinesSendAndWrite_data();
    void typedLinesSendAndWrite();
    void pastesFireOnceForTheLastLine();
    void aliasesAreDefinedAndPrompt();
    void aliasLoopsStop();
    void textFileIsCapped();
    void leaveSendsTheLeaveMessage();
    void promptOutlivesItsChat_data();
    void promptOutlivesItsChat();
    void sendingEventAfterLeave_data();
    void sendingEventAfterLeave();
};

void TestCommands::typedLinesSendAndWrite_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("message") << "channel" << "hello" << QStringList{"PRIVMSG #c :hello"}
                             << QStringList{"<me> hello"};
    QTest::newRow("/msg without text") << "channel" << "/msg bob" << QStringList{"PRIVMSG  :bob"}
                                       << QStringList{"-- Message to : bob"};
    QTest::newRow("/mode with two words") << "channel" << "/mode #a +m"
                                          << QStringList{"MODE #a  +m"} << QStringList{"-- MODE: #a  +m"};
    QTest::newRow("/mode with three words") << "channel" << "/mode #a +o bob"
                                            << QStringList{"MODE #a +o bob"}
                                            << QStringList{"-- MODE: #a +o bob"};
    QTest::newRow("/message is /me") << "channel" << "/message hi"
                                     << QStringList{"PRIVMSG #c :\x01" "ACTION sage hi\x01"}
                                     << QStringList{"* me sage hi"};
    QTest::newRow("/kick in a private chat falls to aliases") << "private" << "/kick bob out"
                                                             << QStringList{} << QStringList{};
    QTest::newRow("/kick in a channel") << "channel" << "/kick bob out"
                                        << QStringList{"KICK #c bob :out"} << QStringList{};
    QTest::newRow("/hi alias") << "channel" << "/hi bob"
                               << QStringList{"PRIVMSG bob :hi", "PRIVMSG #c :\x01" "ACTION waves\x01"}
                               << QStringList{"-- Message to bob: hi", "* me waves"};
    QTest::newRow("/help in an alias ends the call") << "channel" << "/helpthen"
                                                     << QStringList{} << QStringList{};
    QTest::newRow("argument holding $1") << "channel" << "/hi $1"
                                         << QStringList{"PRIVMSG $1 :hi", "PRIVMSG #c :\x01" "ACTION waves\x01"}
                                         << QStringList{"-- Message to $1: hi", "* me waves"};
    QTest::newRow("sound request to a stranger") << "channel" << "!zed tune.wav"
                                                 << QStringList{"PRIVMSG #c :!zed tune.wav"}
                                                 << QStringList{"<me> !zed tune.wav"};
    QTest::newRow("sound request to a member") << "channel" << "!Bob tune.wav"
                                               << QStringList{"PRIVMSG #c :!Bob tune.wav"}
                                               << QStringList{"- Requesting tune.wav from Bob."};
    QTest::newRow("sound request in a private chat") << "private" << "! pal ding.wav"
                                                     << QStringList{"PRIVMSG pal :!pal ding.wav"}
                                                     << QStringList{"- Requesting ding.wav from pal."};
    QTest::newRow("/join of an open channel") << "channel" << "/join #C" << QStringList{}
                                              << QStringList{};
    QTest::newRow("/join with a key") << "channel" << "/join #c key" << QStringList{"JOIN #c key"}
                                      << QStringList{};
    QTest::newRow("/omsg as operator") << "channel" << "/omsg ops only"
                                       << QStringList{"PRIVMSG op2 :ops only"}
                                       << QStringList{"-- Message to Ops Only: ops only"};
    QTest::newRow("/ctcp keeps case") << "private" << "/ctcp pal Version"
                                      << QStringList{"PRIVMSG pal :\x01Version\x01"}
                                      << QStringList{"-- CTCP to pal: Version"};
    QTest::newRow("/names of an open channel") << "channel" << "/names #c" << QStringList{}
                                               << QStringList{"*** You are already on #c"};
    QTest::newRow("typed codes converted") << "private" << "\\\\bbold"
                                           << QStringList{"PRIVMSG pal :\x02" "bold"}
                                           << QStringList{"<me> \x02" "bold"};
}

void TestCommands::typedLinesSendAndWrite() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, written);
    CommandFixture f;
    f.h.settings.aliases = {"/hi /msg $1 hi  /me waves", "/helpthen /help  /msg x y"};
    f.type(kind, typed);
    QCOMPARE(f.h.sent, sent);
    const QString chat = kind == "channel" ? "#c" : "pal";
    QStringList shown = f.h.chats.linesIn(chat);
    if (typed == "/helpthen")
        QCOMPARE(shown.first(), QStringLiteral("----- Command Reference -----"));
    else
        QCOMPARE(shown, written);
    const bool soundRequest = !written.isEmpty() && written.first().startsWith("- Requesting");
    QCOMPARE(f.h.events.count("You Sending Message"), soundRequest ? 0 : 1);
}

void TestCommands::pastesFireOnceForTheLastLine() {
    CommandFixture f;
    f.type("channel", "one\r\ntwo");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :one", "PRIVMSG #c :two"}));
    QCOMPARE(f.h.events.events.size(), 1);
    QCOMPARE(f.h.events.events[0].args, QStringList{"two"});
    f.h.sent.clear();
    f.h.events.events.clear();
    f.type("channel", "three\r\n\r\n");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :three", "PRIVMSG #c :"}));
    QVERIFY(f.h.events.events.isEmpty());
    f.h.sent.clear();
    f.type("private", "lf\nonly");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG pal :lf", "PRIVMSG pal :only"}));
}

void TestCommands::aliasesAreDefinedAndPrompt() {
    CommandFixture f;
    f.type("channel", "/greet /msg $1 [boxWhat to say?]  /msg $2 bye");
    QCOMPARE(f.h.settings.aliases, QStringList{"/greet /msg $1 [boxWhat to say?]  /msg $2 bye"});
    QCOMPARE(f.h.chats.linesIn("#c").last(),
             QStringLiteral("-- ALIAS ADDED: /greet /msg $1 [boxWhat to say?]  /msg $2 bye"));
    f.h.ui.promptAnswers = {"  howdy  "};
    f.type("channel", "/GREET amy  zed");
    QCOMPARE(f.h.ui.prompts, QStringList{"What to say?"});
    // The box answers after the typed line's handler has returned.
    QVERIFY(f.h.sent.isEmpty());
    QCOMPARE(f.h.events.count("You Sending Message"), 2); // the definition and the call
    QCOMPARE(f.h.ui.answerPending(), 1);
    // Two blanks make an empty second argument.
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG amy :  howdy  ", "PRIVMSG  :bye"}));
}

void TestCommands::aliasLoopsStop() {
    CommandFixture f;
    f.h.settings.aliases = {"/loopa /loopb  /msg x y", "/loopb /loopa"};
    f.type("channel", "/loopa");
    QCOMPARE(f.h.ui.lastStatus(), QStringLiteral("Alias loop stopped after 50 expansions."));
    QVERIFY(f.h.sent.size() < 60);
}

void TestCommands::textFileIsCapped() {
    CommandFixture f;
    QTemporaryDir dir;
    QFile file(dir.filePath("long.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 250; ++i)
        file.write("line " + QByteArray::number(i) + "\n");
    file.close();
    f.type("private", "/text " + file.fileName());
    QCOMPARE(f.h.sent.size(), SlashCommands::MaxTextLines);
    QVERIFY(f.h.chats.linesIn("pal").last().contains("200 lines"));
    QFile stops(dir.filePath("short.txt"));
    QVERIFY(stops.open(QIODevice::WriteOnly));
    stops.write("a\nb\n\nc\n");
    stops.close();
    f.h.sent.clear();
    f.type("channel", "/text " + stops.fileName());
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :a", "PRIVMSG #c :b"}));
    f.type("channel", "/text " + dir.filePath("missing.txt"));
    QCOMPARE(f.h.ui.messages.size(), 1);
}

void TestCommands::leaveSendsTheLeaveMessage() {
    CommandFixture f;
    f.h.settings.messages.leaveEnabled = true;
    f.h.settings.messages.leave = "see \\\\byou";
    f.type("channel", "/leave");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :see \x02you", "PART :#c"}));
    QVERIFY(!f.h.channel("#c"));
    QCOMPARE(f.h.ui.lastStatus(), QStringLiteral("Left #c."));
    QCOMPARE(f.h.events.count("you leaving channel"), 1);
    f.type("private", "/leave");
    QVERIFY(!f.h.registry.findprivate("pal"));
}

// An alias's prompt box is open while the chat it was typed in goes away.
void TestCommands::promptOutlivesItsChat_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("closing");  // a server line, "disconnect" or "close"
    QTest::addColumn<QStringList>("sent"); // after the answers
    QTest::addColumn<QString>("status");
    const QString dropped = QStringLiteral("Alias dropped: #c was closed.");
    QTest::newRow("still open") << "channel"
                                << "/ask /me [boxWhat?]  /topic [boxTopic?]"
                                << ""
                                << QStringList{"PRIVMSG #c :\x01"
                                               "ACTION one\x01",
                                               "TOPIC #c :two"}
                                << "";
    QTest::newRow("kicked") << "channel"
                            << "/ask /me [boxWhat?]"
                            << ":op2!o@h KICK #c me :out" << QStringList{} << dropped;
    QTest::newRow("disconnected") << "channel"
                                  << "/ask /me [boxWhat?]"
                                  << "disconnect" << QStringList{} << dropped;
    QTest::newRow("private chat closed")
        << "private"
        << "/ask /me [boxWhat?]"
        << "close" << QStringList{} << QStringLiteral("Alias dropped: pal was closed.");
    // Gone between the first answer and the second box.
    QTest::newRow("kicked before the second box")
        << "channel"
        << "/ask /me [boxWhat?]  /me [boxMore?]"
        << ":op2!o@h KICK #c me" << QStringList{} << dropped;
    // Left within the call itself: what follows runs without a chat.
    QTest::newRow("left before the box") << "channel"
                                         << "/ask /leave  /inner"
                                         << "" << QStringList{"PRIVMSG x :one"} << "";
}

void TestCommands::promptOutlivesItsChat() {
    QFETCH(QString, kind);
    QFETCH(QString, alias);
    QFETCH(QString, closing);
    QFETCH(QStringList, sent);
    QFETCH(QString, status);
    CommandFixture f;
    f.h.settings.aliases = {alias, "/inner /msg x [boxWhat?]"};
    f.h.ui.promptAnswers = {"one", "two"};
    f.type(kind, "/ask");
    QCOMPARE(f.h.ui.pendingPrompts.size(), 1);
    f.h.sent.clear();
    f.h.ui.statuses.clear();
    if (alias.contains("[boxMore?]")) {
        // The first answer queues nothing yet: the second box opens.
        auto first = f.h.ui.pendingPrompts.takeFirst();
        first(f.h.ui.promptAnswers.takeFirst());
        QCOMPARE(f.h.ui.pendingPrompts.size(), 1);
    }
    if (closing == "disconnect")
        f.h.registry.removeAllChats(); // the connection's clean-up
    else if (closing == "close")
        f.h.registry.closeprivate("pal");
    else if (!closing.isEmpty())
        f.h.recv(closing);
    if (!closing.isEmpty()) QVERIFY(!f.chat(kind));
    const qsizetype written = f.h.chats.written.size();
    QVERIFY(f.h.ui.answerPending() >= 1);
    QCOMPARE(f.h.sent, sent);
    QCOMPARE(f.h.ui.lastStatus(), status);
    if (!closing.isEmpty()) QCOMPARE(f.h.chats.written.size(), written);
    QVERIFY(f.h.ui.pendingPrompts.isEmpty());
}

// "You Sending Message" follows every typed command, with its chat while
// that is still open.
void TestCommands::sendingEventAfterLeave_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption"); // of the event's chat; empty: none
    QTest::newRow("/leave in a channel") << "channel"
                                         << "/leave"
                                         << "";
    QTest::newRow("/leave in a private chat") << "private"
                                              << "/leave"
                                              << "";
    QTest::newRow("alias that leaves") << "channel"
                                       << "/bye"
                                       << "";
    QTest::newRow("/showtopic keeps the chat") << "channel"
                                               << "/showtopic"
                                               << "#c";
    QTest::newRow("/whois keeps the private chat") << "private"
                                                   << "/whois bob"
                                                   << "pal";
}

void TestCommands::sendingEventAfterLeave() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    CommandFixture f;
    f.h.settings.aliases = {"/bye /msg x bye  /leave"};
    Tpickeritem* chat = f.chat(kind);
    f.type(kind, typed);
    QCOMPARE(f.h.events.count("You Sending Message"), 1);
    const RecordingChatEvents::Event& event = f.h.events.events.last();
    QCOMPARE(event.event, QStringLiteral("You Sending Message"));
    QCOMPARE(event.args, QStringList{typed});
    QCOMPARE(f.reading.captions.last(), caption);
    QCOMPARE(event.chat, caption.isEmpty() ? nullptr : chat);
    QCOMPARE(f.chat(kind) != nullptr, !caption.isEmpty());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
