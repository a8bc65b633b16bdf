/*
 * Checks how the script engine reacts to chat events, using a fake action sink that logs every
 * outgoing line, chat write, whois request, file offer and sound as a string. Each data-driven
 * slot builds rows of script objects, our channel status, an event name, its arguments and the
 * exact log expected. runEvent fetches a row, wires a fresh engine to the recorder and the
 * objects, fires the event once and compares the whole log. The order of entries in the expected
 * list is part of what is checked. Two plain slots cover the sound hook and a null chat.
 */
#include "chats/pickeritem.h"
#include "scripts/scriptengine.h"

#include <QTest>

using namespace zephlin;

// QTest columns and QFETCH can only carry types known to the meta-type system, so the object list
// must be declared here.
Q_DECLARE_METATYPE(zephlin::ScriptObjectList)

namespace {

// Keeps everything the engine did, in one log so order across kinds shows.
class RecordingScriptActions : public ScriptActions, public EventSoundHook {
public:
    void sendLine(const QString& line) override { log << QStringLiteral("send ") + line; }
    // Logged as "write <channel> <style>: <text>"; the expected rows depend on this exact layout,
    // for example "write #chan 2: <Me> hi Joe".
    void writeChatLine(Tpickeritem& chat, const QString& text, int style) override {
        log << QStringLiteral("write %1 %2: %3").arg(chat.channel).arg(style).arg(text);
    }
    QString ownNick() const override { return nick; }
    void startKickbanWhois(const QString& target, Tpickeritem& chat) override {
        log << QStringLiteral("kickban whois %1 from %2").arg(target, chat.channel);
    }
    void offerFile(const QString& target, const QString& fileName, const QString& folder) override {
        log << QStringLiteral("offer %1 %2 in %3").arg(target, fileName, folder);
    }
    // The chat pointer is ignored, so only the event name is checked.
    void playEventSound(const QString& event, Tpickeritem*) override {
        log << QStringLiteral("sound ") + event;
    }
    // Returned by ownNick; expected texts such as "ask Me", "<Me> ok" and "* Me waves" depend on
    // this value.
    QString nick = QStringLiteral("Me");
    QStringList log;
};

// These exact strings are passed as the event name to fireChatEvent; the engine picks which
// objects react by this name.
const QString Join = QStringLiteral("a user is joining channel");
const QString Leave = QStringLiteral("a user is leaving channel");
const QString Kick = QStringLiteral("a user is kicked from channel");
const QString Deop = QStringLiteral("A User is No longer Channel Operator");
const QString Inbound = QStringLiteral("Inbound Message");
// CTCP framing byte, used to build the expected ACTION lines.
const QString Ctcp = QString(QChar(1));

// Each helper pairs the type tag with an object that carries the same tag as its first field.
ScriptObjectItem greet(const QString& channel, const QString& message, const QString& sendto,
                       const QString& list, const QString& sendas) {
    return {GreetType, tscriptgreetobject{GreetType, channel, message, sendto, list, sendas}};
}
ScriptObjectItem farewell(const QString& channel, const QString& message) {
    // Only channel and message vary; the other three fields are fixed.
    return {FarewellType, tscriptfarewellobject{FarewellType, channel, message, "0", "", "0"}};
}
ScriptObjectItem autoOp(const QString& channel, const QString& addresses) {
    return {AutoOpType, tscriptautoopobject{AutoOpType, channel, addresses}};
}
ScriptObjectItem autoVoice(const QString& channel, const QString& addresses) {
    return {AutoVoiceType, tscriptautovoiceobject{AutoVoiceType, channel, addresses}};
}
ScriptObjectItem protect(const QString& channel, const QString& nicks, const QString& kickmsg,
                         const QString& response) {
    return {AutoProtectType,
            tscriptautoprotectobject{AutoProtectType, channel, nicks, kickmsg, response}};
}
ScriptObjectItem autoSend(const QString& channel, const QString& nicks, const QString& keyword,
                          const QString& useroption) {
    // Every auto-send object built here offers this one path; the expected offer splits it into
    // file name and folder.
    return {AutoSendType, tscriptautosendobject{AutoSendType, channel, nicks, "/srv/files/list.txt",
                                                keyword, useroption}};
}
ScriptObjectItem onText(const QString& channel, const QString& wordlist, const QString& message,
                        const QString& option) {
    // The comma-separated word list goes through splitOnTextWords before it is stored, so rows
    // test that function's splitting as well.
    return {OnTextType,
            tscriptautoontext{OnTextType, channel, splitOnTextWords(wordlist), message, option}};
}

} // namespace

// QTest calls each slot once for each row of its matching _data slot; all the row-driven slots
// delegate to runEvent.
class TestScriptEngine : public QObject {
    Q_OBJECT
private slots:
    void greetings_data();
    void greetings();
    void statusModes_data();
    void statusModes();
    void protection_data();
    void protection();
    void fileSender_data();
    void fileSender();
    void textResponder_data();
    void textResponder();
    void mixed_data();
    void mixed();
    void soundComesFirstAndAlone();
    void noChatWritesNothing();

private:
    // Fires the row's event at the row's objects and compares what was done.
    void runEvent();
};

namespace {
// The column names and types must match the QFETCH calls in runEvent, or fetching fails at run
// time.
void eventColumns() {
    QTest::addColumn<ScriptObjectList>("objects");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
}
// Join arguments in order: nick, channel, user@host.
const QStringList joe = {"Joe", "#chan", "joe@host.isp.example"};
// Status meaning we hold op; rows with any other status expect op-gated objects to do nothing.
const QString op = QStringLiteral("op");
} // namespace

// Greetings and farewells.
void TestScriptEngine::greetings_data() {
    eventColumns();
    // <nick> and <channel> come from the first two arguments, and <yournick> comes from ownNick.
    QTest::newRow("greet, all channels, placeholders")
        << ScriptObjectList{greet("All", "Hi <nick> in <channel>, ask <yournick>", "0", "", "0")}
        << "slime" << Join << joe << QStringList{"send PRIVMSG Joe :Hi Joe in #chan, ask Me"};
    // Channel names are compared without regard to case.
    QTest::newRow("greet, channel in other case")
        << ScriptObjectList{greet("#CHAN", "hi", "0", "", "0")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG Joe :hi"};
    QTest::newRow("greet, other channel") << ScriptObjectList{greet("#other", "hi", "0", "", "0")}
                                          << "slime" << Join << joe << QStringList{};
    QTest::newRow("greet, on leave does nothing")
        << ScriptObjectList{greet("all", "hi", "0", "", "0")} << "slime" << Leave << joe
        << QStringList{};
    QTest::newRow("greet, word placeholder")
        << ScriptObjectList{greet("all", "<word>!", "0", "", "0")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG Joe :zemptyslotx!"};
    // The literal holds two backslashes followed by "bbold"; the escape turns into byte 0x02.
    QTest::newRow("greet, escape codes")
        << ScriptObjectList{greet("all", "\\\\bbold", "0", "", "0")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG Joe :\x02"
                       "bold"};
    // With sendto "1", only nicks in the list are greeted, so an empty list greets nobody.
    QTest::newRow("greet, sendto 1 with an empty list greets nobody")
        << ScriptObjectList{greet("all", "hi", "1", "", "0")} << "slime" << Join << joe
        << QStringList{};
    QTest::newRow("greet, sendto 1, listed in other case")
        << ScriptObjectList{greet("all", "hi", "1", "bob,JOE,", "0")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG Joe :hi"};
    // Only text followed by a comma counts as an entry, so "Joe" here is never matched.
    QTest::newRow("greet, text after the last comma is no entry")
        << ScriptObjectList{greet("all", "hi", "1", "bob,Joe", "0")} << "slime" << Join << joe
        << QStringList{};
    // Only sendto values "0" and "1" lead to a greeting.
    QTest::newRow("greet, sendto of no meaning")
        << ScriptObjectList{greet("all", "hi", "x", "Joe,", "0")} << "slime" << Join << joe
        << QStringList{};
    // The sendas codes are 0 PRIVMSG to the nick, 1 NOTICE, 2 ACTION to the nick, 3 channel
    // message also written to the chat in style 2, 4 channel action also written, and 5 nothing at
    // all.
    QTest::newRow("greet as notice")
        << ScriptObjectList{greet("all", "hi", "0", "", "1")} << "slime" << Join << joe
        << QStringList{"send NOTICE Joe :hi"};
    QTest::newRow("greet as action")
        << ScriptObjectList{greet("all", "waves", "0", "", "2")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG Joe :" + Ctcp + "ACTION waves" + Ctcp};
    QTest::newRow("greet as channel message")
        << ScriptObjectList{greet("all", "hi <nick>", "0", "", "3")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG #chan :hi Joe", "write #chan 2: <Me> hi Joe"};
    QTest::newRow("greet as channel action")
        << ScriptObjectList{greet("all", "waves", "0", "", "4")} << "slime" << Join << joe
        << QStringList{"send PRIVMSG #chan :" + Ctcp + "ACTION waves" + Ctcp,
                       "write #chan 2: * Me waves"};
    QTest::newRow("greet as raw sends nothing")
        << ScriptObjectList{greet("all", "QUIT", "0", "", "5")} << "slime" << Join << joe
        << QStringList{};
    // Both objects match, and their output follows list order.
    QTest::newRow("two greeters in script order")
        << ScriptObjectList{greet("#chan", "first", "0", "", "0"),
                            greet("all", "second", "0", "", "1")}
        << "slime" << Join << joe
        << QStringList{"send PRIVMSG Joe :first", "send NOTICE Joe :second"};
    // A farewell needs only nick and channel; no address is given.
    QTest::newRow("farewell on leave")
        << ScriptObjectList{farewell("all", "Thanks for visiting <channel>, <nick>!")} << "slime"
        << Leave << QStringList{"Joe", "#chan"}
        << QStringList{"send PRIVMSG Joe :Thanks for visiting #chan, Joe!"};
    QTest::newRow("farewell on join does nothing")
        << ScriptObjectList{farewell("all", "bye")} << "slime" << Join << joe << QStringList{};
}

void TestScriptEngine::greetings() {
    runEvent();
}

// Auto-op and auto-voice.
void TestScriptEngine::statusModes_data() {
    eventColumns();
    // Masks are nick!user@host entries, each ended by a comma; "*!*@*," matches anyone.
    QTest::newRow("auto-op, everyone") << ScriptObjectList{autoOp("#chan", "*!*@*,")} << op << Join
                                       << joe << QStringList{"send MODE #chan +o Joe"};
    // Modes are only set while our status is "op".
    QTest::newRow("auto-op, not op ourselves")
        << ScriptObjectList{autoOp("#chan", "*!*@*,")} << "voice" << Join << joe << QStringList{};
    QTest::newRow("auto-op, host suffix")
        << ScriptObjectList{autoOp("all", "*!*@*.isp.example,")} << op << Join << joe
        << QStringList{"send MODE #chan +o Joe"};
    QTest::newRow("auto-op, host suffix of another isp")
        << ScriptObjectList{autoOp("all", "*!*@*.isp.example,")} << op << Join
        << QStringList{"Joe", "#chan", "joe@host.evil.example"} << QStringList{};
    // Entries without wildcards must match the whole address, not just its start.
    QTest::newRow("auto-op, same first host label is not enough")
        << ScriptObjectList{autoOp("all", "joe!joe@host.isp.example,")} << op << Join
        << QStringList{"Joe", "#chan", "joe@host.evil.example"} << QStringList{};
    // Matching ignores case and checks every entry, not only the first.
    QTest::newRow("auto-op, whole address in other case, second entry")
        << ScriptObjectList{autoOp("all", "bob!*@*,JOE!Joe@Host.ISP.example,")} << op << Join << joe
        << QStringList{"send MODE #chan +o Joe"};
    QTest::newRow("auto-op, user part differs")
        << ScriptObjectList{autoOp("all", "*!ann@*,")} << op << Join << joe << QStringList{};
    // Without a trailing comma the mask is not an entry, so nothing matches.
    QTest::newRow("auto-op, entry without its comma")
        << ScriptObjectList{autoOp("all", "*!*@*")} << op << Join << joe << QStringList{};
    // The value "0" matches nobody.
    QTest::newRow("auto-op, creation value")
        << ScriptObjectList{autoOp("all", "0")} << op << Join << joe << QStringList{};
    // "?" stands for exactly one character, so "J?e" matches "Joe".
    QTest::newRow("auto-voice") << ScriptObjectList{autoVoice("#chan", "J?e!*@*,")} << op << Join
                                << joe << QStringList{"send MODE #chan +v Joe"};
    QTest::newRow("auto-voice, on leave")
        << ScriptObjectList{autoVoice("#chan", "*!*@*,")} << op << Leave << joe << QStringList{};
}

void TestScriptEngine::statusModes() {
    runEvent();
}

// Auto-protect.
void TestScriptEngine::protection_data() {
    eventColumns();
    // Protection arguments: acting nick, victim, channel.
    const QStringList kick = {"Bad", "Friend", "#chan"};
    const QString kickAlert =
        "write #chan 0: PROTECTION ALERT- Bad has Kicked Friend.  Responding...";
    // With an empty kick message and response "0", the row expects this exact line, then a chat
    // note in style 0.
    QTest::newRow("protect, kick answered by kick without text")
        << ScriptObjectList{protect("#chan", "friend,", "", "0")} << op << Kick << kick
        << QStringList{kickAlert, "send Kick #chan :Bad",
                       "write #chan 0: PROTECTION - Kicking Bad..."};
    QTest::newRow("protect, kick text with placeholders")
        << ScriptObjectList{protect("all", "Friend,", "Leave <nick> alone in <channel>", "0")} << op
        << Kick << kick
        << QStringList{kickAlert, "send KICK #chan Bad :Leave Friend alone in #chan",
                       "write #chan 0: PROTECTION - Kicking Bad..."};
    // Response "1" on a de-op first re-ops the victim, then de-ops the actor, and writes a note
    // after each send.
    QTest::newRow("protect, de-op answered by de-op")
        << ScriptObjectList{protect("#chan", "Friend,", "", "1")} << op << Deop << kick
        << QStringList{"write #chan 0: PROTECTION ALERT- Bad has De-Opped Friend.  Responding...",
                       "send MODE #chan +o Friend",
                       "write #chan 0: PROTECTION - Re-Opping Friend...", "send MODE #chan -o Bad",
                       "write #chan 0: PROTECTION - De-Opping Bad..."};
    // Response "2" kicks with the given text, then asks startKickbanWhois to finish the ban.
    QTest::newRow("protect, ban-kick asks whois")
        << ScriptObjectList{protect("#chan", "Friend,", "go", "2")} << op << Kick << kick
        << QStringList{kickAlert, "send KICK #chan Bad :go", "kickban whois Bad from #chan",
                       "write #chan 0: PROTECTION - KickBanning Bad..."};
    // An unknown response code still sends the alert and re-ops the victim, but does nothing to
    // the actor.
    QTest::newRow("protect, unknown response only alerts and re-ops")
        << ScriptObjectList{protect("#chan", "Friend,", "", "7")} << op << Deop << kick
        << QStringList{"write #chan 0: PROTECTION ALERT- Bad has De-Opped Friend.  Responding...",
                       "send MODE #chan +o Friend",
                       "write #chan 0: PROTECTION - Re-Opping Friend..."};
    // The actor being our own nick does not stop the response.
    QTest::newRow("protect, kicked by the user himself")
        << ScriptObjectList{protect("#chan", "Friend,", "", "0")} << op << Kick
        << QStringList{"Me", "Friend", "#chan"}
        << QStringList{"write #chan 0: PROTECTION ALERT- Me has Kicked Friend.  Responding...",
                       "send Kick #chan :Me", "write #chan 0: PROTECTION - Kicking Me..."};
    QTest::newRow("protect, not op ourselves")
        << ScriptObjectList{protect("#chan", "Friend,", "", "0")} << "slime" << Kick << kick
        << QStringList{};
    QTest::newRow("protect, victim not listed")
        << ScriptObjectList{protect("#chan", "Other,", "", "0")} << op << Kick << kick
        << QStringList{};
    // The channel is taken from the third argument, so a channel field equal to the victim's nick
    // does not match.
    QTest::newRow("protect, channel is the third argument")
        << ScriptObjectList{protect("Friend", "Friend,", "", "0")} << op << Kick << kick
        << QStringList{};
}

void TestScriptEngine::protection() {
    runEvent();
}

// Auto-send.
void TestScriptEngine::fileSender_data() {
    eventColumns();
    // Inbound arguments: nick, channel, text.
    const QStringList list = {"Joe", "#chan", "!LIST"};
    // The keyword must equal the whole text, ignoring case; the next row shows that a keyword
    // inside longer text is not enough.
    QTest::newRow("auto-send, keyword in other case")
        << ScriptObjectList{autoSend("#chan", "", "!list", "0")} << "slime" << Inbound << list
        << QStringList{"offer Joe list.txt in /srv/files"};
    QTest::newRow("auto-send, keyword inside text")
        << ScriptObjectList{autoSend("#chan", "", "!list", "0")} << "slime" << Inbound
        << QStringList{"Joe", "#chan", "say !list"} << QStringList{};
    // Option "1" limits sending to listed nicks, each ended by a comma.
    QTest::newRow("auto-send, listed only, not listed")
        << ScriptObjectList{autoSend("#chan", "bob,", "!list", "1")} << "slime" << Inbound << list
        << QStringList{};
    QTest::newRow("auto-send, listed only, listed")
        << ScriptObjectList{autoSend("#chan", "bob,joe,", "!list", "1")} << "slime" << Inbound
        << list << QStringList{"offer Joe list.txt in /srv/files"};
    // An empty keyword with empty text offers nothing, and the second argument here is not a
    // channel.
    QTest::newRow("auto-send, empty keyword and private text")
        << ScriptObjectList{autoSend("all", "", "", "0")} << "slime" << Inbound
        << QStringList{"Joe", "joe@host", ""} << QStringList{};

    // A file path left empty means no offer is made.
    QTest::newRow("auto-send, no file chosen")
        << ScriptObjectList{{AutoSendType,
                             tscriptautosendobject{AutoSendType, "all", "", "", "!list", "0"}}}
        << "slime" << Inbound << list << QStringList{};
}

void TestScriptEngine::fileSender() {
    runEvent();
}

// On-text.
void TestScriptEngine::textResponder_data() {
    eventColumns();
    const QStringList said = {"Joe", "#chan", "well hellothere, bye"};
    // Words match as substrings ("hello" inside "hellothere"), and <word> becomes the first word
    // in list order that occurs ("bye"), not the first one found in the text.
    QTest::newRow("on-text, substring, first word of the list wins")
        << ScriptObjectList{onText("#chan", "bye,hello,", "<nick> said <word>", "0")} << "slime"
        << Inbound << said
        << QStringList{"send PRIVMSG Joe :Joe said bye",
                       "write #chan 0: -- Message to Joe: Joe said bye"};
    // Unlike the auto-send keyword, on-text words are case-sensitive.
    QTest::newRow("on-text, letter case must match")
        << ScriptObjectList{onText("#chan", "HELLO,", "x", "0")} << "slime" << Inbound << said
        << QStringList{};
    // Empty entries from ",," never match.
    QTest::newRow("on-text, empty word never occurs")
        << ScriptObjectList{onText("#chan", ",,", "x", "0")} << "slime" << Inbound << said
        << QStringList{};
    // Unlike greet lists, the word after the last comma still counts.
    QTest::newRow("on-text, last word without comma")
        << ScriptObjectList{onText("all", "nope,hello", "<word>", "1")} << "slime" << Inbound
        << said << QStringList{"send NOTICE Joe :hello", "write #chan 0: -- Notice to Joe: hello"};
    QTest::newRow("on-text as action")
        << ScriptObjectList{onText("all", "bye,", "waves", "2")} << "slime" << Inbound << said
        << QStringList{"send PRIVMSG Joe :" + Ctcp + "ACTION waves" + Ctcp,
                       "write #chan 0: -- Action to Joe: waves"};
    QTest::newRow("on-text as channel message")
        << ScriptObjectList{onText("all", "bye,", "ok", "3")} << "slime" << Inbound << said
        << QStringList{"send PRIVMSG #chan :ok", "write #chan 2: <Me> ok"};
    // Option "5" sends the expanded message as a raw line.
    QTest::newRow("on-text as raw command")
        << ScriptObjectList{onText("all", "bye,", "MODE <channel> +v <nick>", "5")} << "slime"
        << Inbound << said
        << QStringList{"send MODE #chan +v Joe", "write #chan 0: -- Raw Command MODE #chan +v Joe"};
    QTest::newRow("on-text, unknown option sends nothing")
        << ScriptObjectList{onText("all", "bye,", "ok", "6")} << "slime" << Inbound << said
        << QStringList{};
    // <word> is replaced by the literal "<nick>" from the text, and that inserted text is not
    // expanded again, so a single pass is expected.
    QTest::newRow("on-text, inserted text is not examined again")
        << ScriptObjectList{onText("all", "<nick>,", "<word> <nick>", "0")} << "slime" << Inbound
        << QStringList{"Joe", "#chan", "say <nick>"}
        << QStringList{"send PRIVMSG Joe :<nick> Joe",
                       "write #chan 0: -- Message to Joe: <nick> Joe"};
}

void TestScriptEngine::textResponder() {
    runEvent();
}

// Several types on one event, in list order.
void TestScriptEngine::mixed_data() {
    eventColumns();
    // Output follows list position, not object type: voice, then greet, then op.
    QTest::newRow("mixed types in script order")
        << ScriptObjectList{autoVoice("all", "*!*@*,"), greet("all", "hi", "0", "", "0"),
                            autoOp("all", "*!*@*,")}
        << op << Join << joe
        << QStringList{"send MODE #chan +v Joe", "send PRIVMSG Joe :hi", "send MODE #chan +o Joe"};
}

void TestScriptEngine::mixed() {
    runEvent();
}

// No sound hook is set here, so rows never expect sound entries.
void TestScriptEngine::runEvent() {
    QFETCH(ScriptObjectList, objects);
    QFETCH(QString, status);
    QFETCH(QString, event);
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    // Only the channel and our status vary, and they are taken from the row.
    Tpickeritem chat;
    chat.chattype = 0;
    chat.channel = QStringLiteral("#chan");
    chat.mystatus = status;
    RecordingScriptActions actions;
    ScriptEngine engine;
    engine.setActions(&actions);
    // The engine is given addresses of these locals, so it must not outlive this call.
    engine.setObjects(&objects);
    engine.fireChatEvent(&chat, event, args);
    QCOMPARE(actions.log, expected);
}

void TestScriptEngine::soundComesFirstAndAlone() {
    // The sound hook is called before any script action, and a sound still plays for an event that
    // no object handles.
    ScriptObjectList objects{greet("all", "hi", "0", "", "0")};
    RecordingScriptActions actions;
    ScriptEngine engine;
    engine.setActions(&actions);
    engine.setSoundHook(&actions);
    engine.setObjects(&objects);
    // A default chat is used, yet the greeting is still sent.
    Tpickeritem chat;
    engine.fireChatEvent(&chat, Join, {"Joe", "#chan"});
    engine.fireChatEvent(&chat, QStringLiteral("Connected"), {});
    QCOMPARE(actions.log,
             (QStringList{"sound " + Join, "send PRIVMSG Joe :hi", "sound Connected"}));
}

void TestScriptEngine::noChatWritesNothing() {
    ScriptObjectList objects{greet("all", "hi", "0", "", "3"), autoOp("all", "*!*@*,")};
    RecordingScriptActions actions;
    ScriptEngine engine;
    engine.setActions(&actions);
    engine.setObjects(&objects);
    // With no chat, the channel message goes out but nothing is written, and auto-op does nothing
    // because no status is known.
    engine.fireChatEvent(nullptr, Join, {"Joe", "#chan", "joe@host"});
    QCOMPARE(actions.log, QStringList{"send PRIVMSG #chan :hi"});
}

// Creates a main with a non-GUI application object; the moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_GUILESS_MAIN(TestScriptEngine)
#include "tst_scripts_engine.moc"
