// Typed input to the exact lines sent and written.
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "support/dispatchharness.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {
// Turns each DCC action into one line of text so a row's "dcc" column can be compared as a list: a
// file offer becomes "file nick name folder", a chat offer becomes "chat nick", and text for a
// chat becomes "to nick bytes". For example, /dcc send bob /tmp/tune.wav is recorded as "file bob
// tune.wav /tmp".
struct RecordingDcc : DccActions {
    QStringList calls;
    void offerFile(const QString& nick, const QString& name, const QString& folder) override {
        calls << "file " + nick + " " + name + " " + folder;
    }
    void offerChat(const QString& nick) override { calls << "chat " + nick; }
    // The bytes are decoded as UTF-8 with their line ending kept, so rows can check the ending:
    // "to dpal hello\n" for chat text, and "\r\n" after a sound request.
    void sendToChat(Tpickeritem& chat, const QByteArray& bytes) override {
        calls << "to " + chat.nick + " " + QString::fromUtf8(bytes);
    }
};

// Reads the chat of every event as it is raised, as a script object does, so
// that an event with a freed chat shows under AddressSanitizer.
struct ReadingEvents : ChatEventSink {
    explicit ReadingEvents(RecordingChatEvents& next) : next(next) {}
    // The caption is read before the event is passed on, and an empty string is stored when there
    // is no chat. This lets a test tell an event with no chat apart from one whose chat was still
    // open.
    void fireChatEvent(Tpickeritem* chat, const QString& event, const QStringList& args) override {
        captions << (chat ? chat->caption : QString());
        next.fireChatEvent(chat, event, args);
    }
    RecordingChatEvents& next;
    QStringList captions;
};

// Members are built in declaration order, so h must come before everything that uses it, and
// reading must come before sender and commands. Both of those raise their events through reading
// rather than h.events, so every event has its chat read before it is recorded.
struct CommandFixture {
    DispatchHarness h;
    RecordingDcc dcc;
    NullSounds sounds;
    ReadingEvents reading{h.events};
    MessageSender sender{*h.connection, h.registry, h.chats, reading, h.settings, dcc};
    SlashCommands commands{*h.connection, h.registry, h.chats, h.ui,  reading,
                           h.settings,    dcc,        sounds,  sender};
    // Wires Enter in the registry to the sender, and the sender to the slash commands. It then
    // opens #c with me and op2 as operators, a private chat with pal and a DCC chat with dpal.
    // Finally it clears sent, written and events, so each test sees only what its own typing
    // produces.
    CommandFixture() {
        sender.setSlashCommands(&commands);
        h.registry.setTypedLineHandler(&sender);
        h.joined("#c", "@me @op2 bob");
        h.registry.openprivate("pal", "p@h");
        h.registry.opendccchat("dpal", "d@h");
        h.sent.clear();
        h.chats.written.clear();
        h.events.events.clear();
    }
    // Maps a kind to its chat: "dcc" is the DCC chat with dpal, "channel" is #c, and anything else
    // is the private chat with pal. The result is null once that chat has closed, which tests use
    // to confirm a chat has gone.
    Tpickeritem* chat(const QString& kind) {
        if (kind == "dcc")
            return h.registry.findchat(2, "dpal");
        return kind == "channel" ? h.channel("#c") : h.registry.findprivate("pal");
    }
    // Acts as if Enter were pressed in the chosen chat with this text as the input line.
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
    void longPasteAsksFirst_data();
    void longPasteAsksFirst();
    void pasteAnsweredAfterItsChatClosed();
    void longLineGoesOutWhole();
    void escapeCancelsWaitingLines();
};

// Each row gives the chat it is typed in, the input, and the exact server lines, chat lines and
// DCC calls expected.
void TestCommands::typedLinesSendAndWrite_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("dcc"); // what went to DCC; empty for rows without
    QTest::newRow("message") << "channel" << "hello" << QStringList{"PRIVMSG #c :hello"}
                             << QStringList{"<me> hello"} << QStringList{};
    // With one word after /msg the target is empty and the word becomes the text, which is why two
    // blanks appear in both the sent line and the written line.
    QTest::newRow("/msg without text") << "channel" << "/msg bob" << QStringList{"PRIVMSG  :bob"}
                                       << QStringList{"-- Message to : bob"} << QStringList{};
    // Two words leave a double blank between channel and mode, while three words are joined with
    // single blanks.
    QTest::newRow("/mode with two words") << "channel" << "/mode #a +m"
                                          << QStringList{"MODE #a  +m"} << QStringList{"-- MODE: #a  +m"}
                                          << QStringList{};
    QTest::newRow("/mode with three words") << "channel" << "/mode #a +o bob"
                                            << QStringList{"MODE #a +o bob"}
                                            << QStringList{"-- MODE: #a +o bob"} << QStringList{};
    // /message goes out as a /me action, and the expected action text is "sage hi", not "hi".
    QTest::newRow("/message is /me") << "channel" << "/message hi"
                                     << QStringList{"PRIVMSG #c :\x01" "ACTION sage hi\x01"}
                                     << QStringList{"* me sage hi"} << QStringList{};
    // In a private chat /kick is not handled as a command. It is looked up among aliases, finds
    // none, and so nothing is sent or written.
    QTest::newRow("/kick in a private chat falls to aliases") << "private" << "/kick bob out"
                                                             << QStringList{} << QStringList{}
                                                             << QStringList{};
    QTest::newRow("/kick in a channel") << "channel" << "/kick bob out"
                                        << QStringList{"KICK #c bob :out"} << QStringList{}
                                        << QStringList{};
    // The alias "/hi /msg $1 hi  /me waves" splits into two commands at the double blank, and $1
    // becomes bob. Both commands run in order.
    QTest::newRow("/hi alias") << "channel" << "/hi bob"
                               << QStringList{"PRIVMSG bob :hi", "PRIVMSG #c :\x01" "ACTION waves\x01"}
                               << QStringList{"-- Message to bob: hi", "* me waves"}
                               << QStringList{};
    // /help inside an alias ends the call, so "/msg x y" never goes out. The test then checks only
    // the first line of the reference.
    QTest::newRow("/help in an alias ends the call") << "channel" << "/helpthen"
                                                     << QStringList{} << QStringList{}
                                                     << QStringList{};
    // An argument that itself reads "$1" is put in as it stands and not substituted a second time.
    QTest::newRow("argument holding $1") << "channel" << "/hi $1"
                                         << QStringList{"PRIVMSG $1 :hi", "PRIVMSG #c :\x01" "ACTION waves\x01"}
                                         << QStringList{"-- Message to $1: hi", "* me waves"}
                                         << QStringList{};
    // zed is not in #c, so the request goes out as an ordinary message. "!Bob" matches the member
    // bob, so the "Requesting" line is written instead of "<me> ...".
    QTest::newRow("sound request to a stranger") << "channel" << "!zed tune.wav"
                                                 << QStringList{"PRIVMSG #c :!zed tune.wav"}
                                                 << QStringList{"<me> !zed tune.wav"}
                                                 << QStringList{};
    QTest::newRow("sound request to a member") << "channel" << "!Bob tune.wav"
                                               << QStringList{"PRIVMSG #c :!Bob tune.wav"}
                                               << QStringList{"- Requesting tune.wav from Bob."}
                                               << QStringList{};
    // The blank after "!" is dropped: "! pal" goes out as "!pal".
    QTest::newRow("sound request in a private chat") << "private" << "! pal ding.wav"
                                                     << QStringList{"PRIVMSG pal :!pal ding.wav"}
                                                     << QStringList{"- Requesting ding.wav from pal."}
                                                     << QStringList{};
    // #C differs from the open #c only in case, so no JOIN is sent. Adding a key makes JOIN go out
    // even for an open channel.
    QTest::newRow("/join of an open channel") << "channel" << "/join #C" << QStringList{}
                                              << QStringList{} << QStringList{};
    QTest::newRow("/join with a key") << "channel" << "/join #c key" << QStringList{"JOIN #c key"}
                                      << QStringList{} << QStringList{};
    // Only the other operator, op2, is messaged. me is not, even though it is also marked with @.
    QTest::newRow("/omsg as operator") << "channel" << "/omsg ops only"
                                       << QStringList{"PRIVMSG op2 :ops only"}
                                       << QStringList{"-- Message to Ops Only: ops only"}
                                       << QStringList{};
    QTest::newRow("/ctcp keeps case") << "private" << "/ctcp pal Version"
                                      << QStringList{"PRIVMSG pal :\x01Version\x01"}
                                      << QStringList{"-- CTCP to pal: Version"} << QStringList{};
    QTest::newRow("/names of an open channel") << "channel" << "/names #c" << QStringList{}
                                               << QStringList{"*** You are already on #c"}
                                               << QStringList{};
    // The C++ literal is the typed text "\\bbold". The typed code is turned into the control byte
    // 0x02 in both the sent line and the written line.
    QTest::newRow("typed codes converted") << "private" << "\\\\bbold"
                                           << QStringList{"PRIVMSG pal :\x02" "bold"}
                                           << QStringList{"<me> \x02" "bold"} << QStringList{};
    // The path is split into file name and folder for the DCC offer, and nothing is sent to the
    // server.
    QTest::newRow("/dcc send") << "channel" << "/dcc send bob /tmp/tune.wav" << QStringList{}
                               << QStringList{"-- Sending /tmp/tune.wav to bob"}
                               << QStringList{"file bob tune.wav /tmp"};
    QTest::newRow("/dcc chat") << "private" << "/dcc chat bob" << QStringList{}
                               << QStringList{"-- Requesting DCC Chat with bob..."}
                               << QStringList{"chat bob"};
    // A DCC chat's text goes over the chat's own connection, ended by LF.
    QTest::newRow("text in a DCC chat") << "dcc" << "hello" << QStringList{}
                                        << QStringList{"<me> hello"}
                                        << QStringList{"to dpal hello\n"};
    // In a DCC chat a sound request goes out twice: as a PRIVMSG to the server and as the file
    // name over the chat connection, ended by CRLF rather than the LF used for text.
    QTest::newRow("sound request in a DCC chat") << "dcc" << "!dpal ding.wav"
                                                 << QStringList{"PRIVMSG dpal :!dpal ding.wav"}
                                                 << QStringList{"- Requesting ding.wav from dpal."}
                                                 << QStringList{"to dpal ding.wav\r\n"};
}

// Aliases are set after the fixture exists, so the constructor's typing-free setup does not see
// them.
void TestCommands::typedLinesSendAndWrite() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, written);
    QFETCH(QStringList, dcc);
    CommandFixture f;
    f.h.settings.aliases = {"/hi /msg $1 hi  /me waves", "/helpthen /help  /msg x y"};
    f.type(kind, typed);
    QCOMPARE(f.h.sent, sent);
    QCOMPARE(f.dcc.calls, dcc);
    // Chat lines are looked up by caption: #c, pal or dpal.
    const QString chat = kind == "channel" ? "#c" : kind == "private" ? "pal" : "dpal";
    QStringList shown = f.h.chats.linesIn(chat);
    if (typed == "/helpthen")
        QCOMPARE(shown.first(), QStringLiteral("----- Command Reference -----"));
    else
        QCOMPARE(shown, written);
    // A sound request in a channel or private chat raises no "You Sending Message" event, while
    // every other row raises exactly one. For example, "!Bob tune.wav" in #c expects 0, "!dpal
    // ding.wav" in the DCC chat expects 1, and "hello" expects 1.
    const bool soundRequest = !written.isEmpty() && written.first().startsWith("- Requesting");
    // Only a DCC chat's sound request is followed by the event.
    QCOMPARE(f.h.events.count("You Sending Message"), soundRequest && kind != "dcc" ? 0 : 1);
}

// Pasted text is split at CRLF or at a lone LF, and each part is sent. The event fires once, with
// only the last line as its argument.
void TestCommands::pastesFireOnceForTheLastLine() {
    CommandFixture f;
    f.type("channel", "one\r\ntwo");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :one", "PRIVMSG #c :two"}));
    QCOMPARE(f.h.events.events.size(), 1);
    QCOMPARE(f.h.events.events[0].args, QStringList{"two"});
    f.h.sent.clear();
    f.h.events.events.clear();
    // A paste ending in a blank line sends an empty message and fires no event, because its last
    // line is empty.
    f.type("channel", "three\r\n\r\n");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :three", "PRIVMSG #c :"}));
    QVERIFY(f.h.events.events.isEmpty());
    f.h.sent.clear();
    f.type("private", "lf\nonly");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG pal :lf", "PRIVMSG pal :only"}));
}

// Typing "/name commands" for a name not yet known stores it as an alias and reports it. The
// stored text is left unchanged.
void TestCommands::aliasesAreDefinedAndPrompt() {
    CommandFixture f;
    f.type("channel", "/greet /msg $1 [boxWhat to say?]  /msg $2 bye");
    QCOMPARE(f.h.settings.aliases, QStringList{"/greet /msg $1 [boxWhat to say?]  /msg $2 bye"});
    QCOMPARE(f.h.chats.linesIn("#c").last(),
             QStringLiteral("-- ALIAS ADDED: /greet /msg $1 [boxWhat to say?]  /msg $2 bye"));
    f.h.ui.promptAnswers = {"  howdy  "};
    // Alias names match regardless of case. The two blanks between amy and zed make $2 empty, so
    // the second /msg has an empty target.
    f.type("channel", "/GREET amy  zed");
    QCOMPARE(f.h.ui.prompts, QStringList{"What to say?"});
    // The box answers after the typed line's handler has returned.
    QVERIFY(f.h.sent.isEmpty());
    // The prompt's answer is held back until answerPending delivers it. The answer's own blanks
    // are kept in the message.
    QCOMPARE(f.h.events.count("You Sending Message"), 2); // the definition and the call
    QCOMPARE(f.h.ui.answerPending(), 1);
    // Two blanks make an empty second argument.
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG amy :  howdy  ", "PRIVMSG  :bye"}));
}

// /loopa and /loopb call each other. Expansion stops at 50 and sets a status, and the bound of 60
// checks that the "/msg x y" lines stop as well.
void TestCommands::aliasLoopsStop() {
    CommandFixture f;
    f.h.settings.aliases = {"/loopa /loopb  /msg x y", "/loopb /loopa"};
    f.type("channel", "/loopa");
    QCOMPARE(f.h.ui.lastStatus(), QStringLiteral("Alias loop stopped after 50 expansions."));
    QVERIFY(f.h.sent.size() < 60);
}

// A file of 250 lines sends only MaxTextLines of them, and the last chat line mentions 200 lines.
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
    // Sending stops at the first empty line, so "c" after it never goes out. A missing file raises
    // one message in the UI.
    stops.write("a\nb\n\nc\n");
    stops.close();
    f.h.sent.clear();
    f.type("channel", "/text " + stops.fileName());
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :a", "PRIVMSG #c :b"}));
    f.type("channel", "/text " + dir.filePath("missing.txt"));
    QCOMPARE(f.h.ui.messages.size(), 1);
}

// The leave message is enabled and has its typed code converted. It is sent before PART, after
// which the channel is gone, the status reads "Left #c." and the leave event fires once.
void TestCommands::leaveSendsTheLeaveMessage() {
    CommandFixture f;
    f.h.settings.messages.leaveEnabled = true;
    f.h.settings.messages.leave = "see \\\\byou";
    f.type("channel", "/leave");
    QCOMPARE(f.h.sent, (QStringList{"PRIVMSG #c :see \x02you", "PART :#c"}));
    QVERIFY(!f.h.channel("#c"));
    QCOMPARE(f.h.ui.lastStatus(), QStringLiteral("Left #c."));
    QCOMPARE(f.h.events.count("you leaving channel"), 1);
    // /leave in a private chat closes that chat.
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
    // With the chat still open, both boxes are answered in turn, and the /me and /topic lines go
    // out with those answers.
    QTest::newRow("still open") << "channel"
                                << "/ask /me [boxWhat?]  /topic [boxTopic?]"
                                << ""
                                << QStringList{"PRIVMSG #c :\x01"
                                               "ACTION one\x01",
                                               "TOPIC #c :two"}
                                << "";
    // Once the chat is gone, the held answer sends nothing, and the status names the chat that was
    // closed.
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

// At most one box is open at a time. Sent lines and statuses are cleared after /ask so only what
// the answers produce is compared.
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
        // The first answer is handed in by hand, and the second box must open before the chat is
        // closed.
        first(f.h.ui.promptAnswers.takeFirst());
        QCOMPARE(f.h.ui.pendingPrompts.size(), 1);
    }
    // The chat is taken away by clearing every chat, closing the private chat, or receiving the
    // row's server line, depending on the row.
    if (closing == "disconnect")
        f.h.registry.removeAllChats(); // the connection's clean-up
    else if (closing == "close")
        f.h.registry.closeprivate("pal");
    else if (!closing.isEmpty())
        f.h.recv(closing);
    if (!closing.isEmpty()) QVERIFY(!f.chat(kind));
    // The number of written lines is recorded so the test can show the late answer writes nothing
    // to any chat.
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

// The chat pointer is taken before typing so it can be compared with the event's chat. When a
// command leaves its chat, the event carries null, and ReadingEvents records an empty caption
// instead of reading the closed chat.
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

// Columns give the paste, the answer to the question, the question expected (empty when none is
// asked), the number of lines sent, and how many "You Sending Message" events follow.
void TestCommands::longPasteAsksFirst_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: sent without asking
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("events");
    // Up to five lines go out without asking, while six or more ask first.
    QTest::newRow("five lines go at once") << "channel" << "1\n2\n3\n4\n5" << true << "" << 5 << 1;
    QTest::newRow("six lines ask, yes") << "channel" << "1\r\n2\r\n3\r\n4\r\n5\r\n6" << true
                                         << "Send 6 lines to #c?" << 6 << 1;
    // Answering no sends nothing, writes nothing and raises no event.
    QTest::newRow("six lines ask, no") << "channel" << "1\n2\n3\n4\n5\n6" << false
                                        << "Send 6 lines to #c?" << 0 << 0;
    // A final line break is not counted as a line, so this paste is six lines. Its last line is
    // empty, however, so no event fires.
    QTest::newRow("final break, private") << "private" << "1\n2\n3\n4\n5\n6\n" << true
                                           << "Send 6 lines to pal?" << 6 << 0;
    // The split gives a, four empty lines, b, and an empty line, with the final break dropped.
    // That makes 7 lines, and the last one is empty, so there is no event.
    QTest::newRow("empty lines count") << "channel" << "a\n\n\n\n\nb\n\n" << true
                                        << "Send 7 lines to #c?" << 7 << 0;
}

// The question is held until an answer is queued and answerPending delivers it.
void TestCommands::longPasteAsksFirst() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(int, lines);
    QFETCH(int, events);
    CommandFixture f;
    f.type(kind, text);
    const QString target = kind == "channel" ? "#c" : "pal";
    if (!question.isEmpty()) {
        // Nothing goes before the answer, and the handler has returned.
        QVERIFY(f.h.sent.isEmpty());
        QVERIFY(f.h.chats.written.isEmpty());
        QCOMPARE(f.h.ui.questions, QStringList{question});
        f.h.ui.answers.enqueue(yes);
        QCOMPARE(f.h.ui.answerPending(), 1);
    }
    QCOMPARE(f.h.sent.size(), lines);
    QCOMPARE(f.h.chats.linesIn(target).size(), lines);
    if (lines > 0) {
        // trimmed() drops the CR left in CRLF rows, so the first line compares as sent.
        const QString first = text.section(u'\n', 0, 0).trimmed();
        QCOMPARE(f.h.sent.first(), "PRIVMSG " + target + " :" + first);
        QCOMPARE(f.h.chats.linesIn(target).first(), "<me> " + first);
    }
    QCOMPARE(f.h.events.count("You Sending Message"), events);
}

// Both pastes of seven lines wait for an answer, then both chats close and #c is opened again.
// Only seven lines go out, all to the new #c. The channel's paste follows the name, while the
// private one is dropped because pal was not reopened.
void TestCommands::pasteAnsweredAfterItsChatClosed() {
    CommandFixture f;
    const QString paste = QStringLiteral("1\n2\n3\n4\n5\n6\n7");
    f.type("private", paste);
    f.type("channel", paste);
    f.h.registry.closeprivate("pal");
    f.h.registry.closechannel("#c");
    f.h.registry.openchannel("#c"); // the same name again: a new chat
    QCOMPARE(f.h.ui.answerPending(), 2);
    QCOMPARE(f.h.sent.size(), 7);
    QVERIFY(f.h.sent.first().startsWith("PRIVMSG #c :"));
    QCOMPARE(f.h.chats.linesIn("#c").size(), 7);
    QVERIFY(f.h.chats.linesIn("pal").isEmpty());
}

// Each word is "wordN" padded to four digits plus a blank, which is 9 characters. So 4000 words
// make 36000 characters, above 32767.
void TestCommands::longLineGoesOutWhole() {
    CommandFixture f;
    QString text;
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("word%1 ").arg(i % 10, 4, 10, QChar(u'0'));
    QVERIFY(text.size() > 32767);
    f.type("channel", text);
    // A single long line asks no question. It goes out in pieces of at most 210 characters after
    // the 12-character "PRIVMSG #c :" prefix, and the pieces joined together rebuild the text.
    QVERIFY(f.h.ui.questions.isEmpty()); // one line
    QString received;
    for (const QString& line : f.h.sent) {
        QVERIFY(line.startsWith("PRIVMSG #c :"));
        QVERIFY(line.size() - 12 <= 210);
        received += line.mid(12);
    }
    QCOMPARE(received, text);
    // The number of pieces is 36000 divided by 210, rounded up: (36000+209)/210 = 172. The chat
    // still shows the whole line once.
    QCOMPARE(f.h.sent.size(), int(text.size() + 209) / 210);
    QCOMPARE(f.h.chats.linesIn("#c"), QStringList{"<me> " + text});
}

// The clock is fake and the rate allows 5 lines per 2000 ms. The 12-line paste is answered, then
// an automatic WHOIS is queued behind it. Only 5 lines go out, but all 12 are shown in #c at once.
void TestCommands::escapeCancelsWaitingLines() {
    CommandFixture f;
    qint64 now = 1'000'000;
    OutputStage& stage = f.h.connection->outputStage();
    stage.setClock([&now] { return now; });
    stage.setRate(5, 2000);
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("line %1").arg(i);
    f.type("channel", lines.join(u'\n'));
    f.h.ui.answerPending();
    f.h.connection->sendAutomatic(QStringLiteral("WHOIS friend"));
    QCOMPARE(f.h.sent.size(), 5);
    QCOMPARE(f.h.chats.linesIn("#c").size(), 12);
    // Escape in the private chat cancels the 7 typed lines still waiting (12 minus 5) and reports
    // this in pal. The automatic WHOIS is kept and goes out when the clock moves on.
    f.h.registry.escapePressed(f.chat("private"));
    QCOMPARE(f.h.chats.linesIn("pal"), QStringList{"7 waiting lines cancelled."});
    // Only what the program sends on its own is left.
    now += 2000;
    stage.drain();
    QCOMPARE(f.h.sent.last(), QStringLiteral("WHOIS friend"));
    QCOMPARE(stage.queued(), 0);
    // With nothing waiting, Escape says nothing; one line is one line.
    f.h.registry.escapePressed(f.chat("channel"));
    QCOMPARE(f.h.chats.linesIn("#c").size(), 12);
    // Moving the clock 10000 ms on restores a full burst of 5, so "six" is the only line that
    // waits. Cancelling it uses the singular wording.
    now += 10000; // a full burst again
    for (int i = 0; i < 5; ++i)
        f.type("channel", QStringLiteral("typed %1").arg(i));
    f.type("channel", "six");
    f.h.registry.escapePressed(f.chat("channel"));
    QCOMPARE(f.h.chats.linesIn("#c").last(), QStringLiteral("1 waiting line cancelled."));
    QVERIFY(!f.h.sent.contains("PRIVMSG #c :six"));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
