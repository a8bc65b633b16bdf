// Receive raw lines, then check what each chat shows, what was sent, the
// status line, the events fired and the state.
#include "chats/pickeritem.h"
#include "net/ctcp.h"
#include "support/dispatchharness.h"
#include "support/paths.h"

#include <QFile>
#include <QTest>

using namespace zephlin;

namespace {
QStringList eventNames(const RecordingChatEvents& events) { return events.names(); }

// Splits the whole file on runs of whitespace and drops empty pieces. A file that cannot be opened
// gives an empty list, so a transcript with no admins or half-ops file adds nobody to those
// groups.
QStringList readWords(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}
} // namespace

class TestDispatch : public QObject {
    Q_OBJECT
private slots:
    void numericsReachTheStatusLine_data();
    void numericsReachTheStatusLine();
    void joinOpensChatAndAsksModes();
    void trafficRespectsHideSwitches_data();
    void trafficRespectsHideSwitches();
    void quitReachesChannelsAndPrivateChats();
    void nickChangesEverywhere();
    void modeEdgeCases_data();
    void modeEdgeCases();
    void rankModesSpeakTheirOwnWords_data();
    void rankModesSpeakTheirOwnWords();
    void modeShapesWithColons_data();
    void modeShapesWithColons();
    void modeQueryReplySetsFlagsQuietly();
    void modeQueryReplyWithColonOnTheLimit();
    void statusMessagesStayInTheChannel_data();
    void statusMessagesStayInTheChannel();
    void taggedLinesAreDispatched();
    void serverNoticesInAnyCase();
    void awayMemoryForgetsOldSenders();
    void widerRanksFromPrefix();
    void kicks_data();
    void kicks();
    void topicAndInitialTopic();
    void privateMessagesAndAway();
    void noticesAndCtcpReplies();
    void ctcpAnswers();
    void ctcpAnswersAreRateLimited();
    void numberToDottedConverts_data();
    void numberToDottedConverts();
    void malformedLinesAreIgnored_data();
    void malformedLinesAreIgnored();
    void joinTranscriptsGiveTheirMembers_data();
    void joinTranscriptsGiveTheirMembers();
};

// Each row receives one numeric from the server and names the status expected afterwards. An empty
// status is expected for 401 with its nick only in the trailing text, for an unknown number, and
// for a word command.
void TestDispatch::numericsReachTheStatusLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    const QString p = QStringLiteral(":irc.test ");
    QTest::newRow("401") << p + "401 me bob :No such nick" << "ERROR: bob doesn't exist on this IRC Network.";
    QTest::newRow("402") << p + "402 me srv :No such server" << "ERROR: srv is not a server on this IRC Network.";
    QTest::newRow("403") << p + "403 me #x :No such channel" << "ERROR: #x does not exist on this IRC Network.";
    // The doubled space after ERROR: is part of the expected text for 404 and 405.
    QTest::newRow("404") << p + "404 me #x :Cannot send" << "ERROR:  Cannot send to #x.";
    QTest::newRow("405") << p + "405 me #x :Too many" << "ERROR:  The IRC Server won't allow you to join any more channels.";
    QTest::newRow("407") << p + "407 me bob :Dup" << "ERROR: Duplicate recipients. No message send to bob.";
    QTest::newRow("411") << p + "411 me PRIVMSG :No recipient" << "ERROR: No recipient given for this command: PRIVMSG";
    QTest::newRow("412") << p + "412 me :No text" << "ERROR: No text to send";
    QTest::newRow("421") << p + "421 me FOO :Unknown" << "ERROR: Unknown command: FOO";
    QTest::newRow("432") << p + "432 me b@d :Erroneous" << "ERROR: b@d cannot be used as a Nickname.";
    QTest::newRow("433 after login") << p + "433 me bob :In use" << "ERROR: bob is already in use.";
    QTest::newRow("436") << p + "436 me bob :Collision" << "ERROR: Server has no MOTD.";
    QTest::newRow("442") << p + "442 me #x :Not on" << "ERROR: You're not on #x";
    // 443 copies the parameters after the own nick, trailing text included, behind ERROR:.
    QTest::newRow("443") << p + "443 me bob #x :is already on channel" << "ERROR: bob #x :is already on channel";
    QTest::newRow("471") << p + "471 me #x :full" << "ERROR: Can't Join #x because it is full.";
    QTest::newRow("473") << p + "473 me #x :invite" << "ERROR: #x is Invite-Only.  You can't Join it.";
    QTest::newRow("474") << p + "474 me #x :banned" << "ERROR: Can't Join #x.  You're Banned from this Channel.";
    QTest::newRow("475") << p + "475 me #x :key" << "ERROR: Wrong Channel Password.";
    QTest::newRow("301 away") << p + "301 me bob :gone fishing" << "bob is AWAY (gone fishing)";
    QTest::newRow("334") << p + "334 me :LIST" << "Unable to get Channel List.  Enable 'Special Processing' then try again.";
    // 254 joins its count to the trailing text, giving 42 and "channels formed".
    QTest::newRow("254") << p + "254 me 42 :channels formed" << "42 channels formed";
    QTest::newRow("first word needed") << p + "401 me :nobody" << "";
    QTest::newRow("unknown numeric") << p + "999 me x :y" << "";
    QTest::newRow("non-numeric command") << p + "FOO me x :y" << "";
}

void TestDispatch::numericsReachTheStatusLine() {
    QFETCH(QString, line);
    QFETCH(QString, status);
    DispatchHarness h;
    h.recv(line);
    QCOMPARE(h.ui.lastStatus(), status);
    // None of these numerics writes into a chat.
    QVERIFY(h.chats.written.isEmpty());
}

void TestDispatch::joinOpensChatAndAsksModes() {
    DispatchHarness h;
    // The names list gives me op rank, amy voice, and zed and Al no rank.
    h.joined("#room", "@me +amy zed Al");
    // Asking for #ROOM finds #room, so channel lookup ignores case.
    Tpickeritem* chat = h.channel("#ROOM");
    QVERIFY(chat);
    // Joining asks the server for the channel's modes with MODE #room.
    QCOMPARE(h.sent, QStringList{"MODE #room"});
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Joined #room"));
    // Each member entry is a rank letter followed by the nick: a for op, b for voice, c for none.
    // The list sorts without case, so cAl comes before czed.
    QCOMPARE(h.members("#room"), (QStringList{"ame", "bamy", "cAl", "czed"}));
    QCOMPARE(chat->mystatus, QStringLiteral("op"));
    QCOMPARE(eventNames(h.events), QStringList{"you joining channel"});
    // A second JOIN of a listed member adds nothing.
    h.recv(":Zed!z@h JOIN #room");
    QCOMPARE(h.members("#room").size(), 4);
    // Zed matches zed without regard to case, and no join line is written for a member already
    // listed.
    QVERIFY(h.chats.linesIn("#room").isEmpty());
}

void TestDispatch::trafficRespectsHideSwitches_data() {
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown") << false;
    QTest::newRow("hidden") << true;
}

// ignoretraffic hides only the lines: membership still follows the joins, parts and quits, leaving
// me alone in the channel.
void TestDispatch::trafficRespectsHideSwitches() {
    QFETCH(bool, hidden);
    DispatchHarness h;
    h.settings.chats.ignoretraffic = hidden;
    h.joined("#room", "me");
    h.recv(":bob!Bob@Host.Example JOIN :#room");
    h.recv(":bob!b@h PART #room :bye");
    h.recv(":amy!a@h JOIN #room");
    h.recv(":amy!a@h QUIT :Quit: later");
    QCOMPARE(h.members("#room"), QStringList{"cme"});
    const QStringList shown{"*** bob (bob@host.example) has Joined the Channel.",
                            "*** bob has Left the Channel.",
                            "*** amy (a@h) has Joined the Channel.",
                            "*** amy has Quit IRC (Quit: later)"};
    QCOMPARE(h.chats.linesIn("#room"), hidden ? QStringList{} : shown);
    // Joins fire even when hidden; parts and quits only when shown.
    QCOMPARE(h.events.count("a user is joining channel"), 2);
    QCOMPARE(h.events.count("a user is leaving channel"), hidden ? 0 : 1);
    QCOMPARE(h.events.count("a user is quitting irc"), hidden ? 0 : 1);
}

// The quit line goes to every channel bob shared, #a and #b but not #c, and to the private chat
// his PRIVMSG opened.
void TestDispatch::quitReachesChannelsAndPrivateChats() {
    DispatchHarness h;
    h.joined("#a", "me bob");
    h.joined("#b", "me bob");
    h.joined("#c", "me");
    h.recv(":bob!b@h PRIVMSG me :hello");
    h.recv(":bob!b@h QUIT :Ping timeout");
    const QString quit = "*** bob has Quit IRC (Ping timeout)";
    QCOMPARE(h.chats.linesIn("#a"), QStringList{quit});
    QCOMPARE(h.chats.linesIn("#b"), QStringList{quit});
    QVERIFY(h.chats.linesIn("#c").isEmpty());
    QCOMPARE(h.chats.linesIn("bob"), (QStringList{"<bob> hello", quit}));
}

void TestDispatch::nickChangesEverywhere() {
    DispatchHarness h;
    h.joined("#a", "me +bob zed");
    h.recv(":bob!b@h PRIVMSG me :hi");
    // A nick change keeps the member's rank letter, so +bob becomes brobert, and the private chat
    // is then found under robert.
    h.recv(":bob!b@h NICK :robert");
    QCOMPARE(h.members("#a"), (QStringList{"brobert", "cme", "czed"}));
    QVERIFY(h.registry.findprivate("robert"));
    QCOMPARE(h.chats.linesIn("#a"), QStringList{"*** bob is now robert."});
    QCOMPARE(h.events.count("A User is Changing Nickname"), 1);
    // Our own change updates the default nick, adds it to the saved nicks, sets the nickname panel
    // and the status, and is written in the open private chat too.
    h.recv(":me!u@h NICK :me2");
    QCOMPARE(h.connection->defaultNick(), QStringLiteral("me2"));
    QVERIFY(h.settings.user.nicks.contains("me2"));
    QCOMPARE(h.ui.nicknamePanel, QStringLiteral("Your Nickname is: me2"));
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("You are now me2."));
    QCOMPARE(h.chats.linesIn("robert").last(), QStringLiteral("*** me is now me2."));
}

// Every row starts from members me, a, b and voiced c, that is cme, ca, cb and bc. Parameters are
// taken left to right, only by the letters that use one.
void TestDispatch::modeEdgeCases_data() {
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("+ov-v a b c") << "+ov-v a b c" << QStringList{"aa", "bb", "cc", "cme"}
                                 << QStringList{"*** op has given a Ops.", "*** op has given b Voice.",
                                                "*** op has De-Voiced c."};
    // -l takes no parameter, so a goes to +o; the sorted result is aa, bc, cb, cme.
    QTest::newRow("-l+o with one parameter") << "-l+o a" << QStringList{"aa", "bc", "cb", "cme"}
                                             << QStringList{"*** op has removed Channel User Limit.",
                                                            "*** op has given a Ops."};
    // The second and third o find no parameter and are dropped, so only a is opped.
    QTest::newRow("more letters than parameters") << "+ooo a" << QStringList{"aa", "bc", "cb", "cme"}
                                                  << QStringList{"*** op has given a Ops."};
    // -p writes no line here; only +s does.
    QTest::newRow("-p while secret") << "+s-p" << QStringList{"bc", "ca", "cb", "cme"}
                                     << QStringList{"*** op has changed the Channel Mode to: Secret."};
    // k takes sesame and b takes the mask, so no member's rank changes.
    QTest::newRow("keys and bans") << "+kb sesame *!*@bad" << QStringList{"bc", "ca", "cb", "cme"}
                                   << QStringList{"*** op has set Channel Password to sesame.",
                                                  "*** op has Banned *!*@bad"};
}

void TestDispatch::modeEdgeCases() {
    QFETCH(QString, modes);
    QFETCH(QStringList, members);
    QFETCH(QStringList, lines);
    DispatchHarness h;
    h.joined("#m", "me a b +c");
    h.recv(":op!o@h MODE #m " + modes);
    QStringList sorted = members;
    // The expected list is sorted the same way members() is, by case-folded text.
    std::sort(sorted.begin(), sorted.end(), [](const QString& x, const QString& y) {
        return x.toCaseFolded() < y.toCaseFolded();
    });
    QCOMPARE(h.members("#m"), sorted);
    QCOMPARE(h.chats.linesIn("#m"), lines);
}

// Each row gives the starting names, the mode change, the line written, the one event fired with
// its arguments, the changed member entry and mystatus afterwards. A member with no rank has
// mystatus slime.
void TestDispatch::rankModesSpeakTheirOwnWords_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("mystatus");
    QTest::newRow("+o bob") << "me bob" << "+o bob" << "*** op has given bob Ops."
                            << "A User is Promoted to Channel Operator"
                            << QStringList{"#r", "op", "bob"} << "abob" << "slime";
    // This row expects its arguments as op, bob, #r, while every other row expects channel,
    // setter, target.
    QTest::newRow("-o bob") << "me @bob" << "-o bob" << "*** op has De-Opped bob."
                            << "A User is No longer Channel Operator"
                            << QStringList{"op", "bob", "#r"} << "cbob" << "slime";
    QTest::newRow("+v bob") << "me bob" << "+v bob" << "*** op has given bob Voice."
                            << "A User is Promoted to Channel Voice"
                            << QStringList{"#r", "op", "bob"} << "bbob" << "slime";
    QTest::newRow("-v bob") << "me +bob" << "-v bob" << "*** op has De-Voiced bob."
                            << "A User is No longer Channel Voice"
                            << QStringList{"#r", "op", "bob"} << "cbob" << "slime";
    QTest::newRow("+o me") << "me bob" << "+o me" << "*** op has given me Ops."
                           << "You are Promoted to Channel Operator"
                           << QStringList{"#r", "op", "me"} << "ame" << "op";
    QTest::newRow("-o me") << "@me bob" << "-o me" << "*** op has De-Opped me."
                           << "You are No longer Channel Operator"
                           << QStringList{"#r", "op", "me"} << "cme" << "slime";
    QTest::newRow("+v me") << "me bob" << "+v me" << "*** op has given me Voice."
                           << "You are Promoted to Channel Voice"
                           << QStringList{"#r", "op", "me"} << "bme" << "voice";
    QTest::newRow("-v me") << "+me bob" << "-v me" << "*** op has De-Voiced me."
                           << "You are No longer Channel Voice"
                           << QStringList{"#r", "op", "me"} << "cme" << "slime";
}

void TestDispatch::rankModesSpeakTheirOwnWords() {
    QFETCH(QString, names);
    QFETCH(QString, modes);
    QFETCH(QString, line);
    QFETCH(QString, event);
    QFETCH(QStringList, args);
    QFETCH(QString, entry);
    QFETCH(QString, mystatus);
    DispatchHarness h;
    h.joined("#r", names);
    // Clears the join's events so only the mode's event is counted.
    h.events.events.clear();
    h.recv(":op!o@h MODE #r " + modes);
    QCOMPARE(h.chats.linesIn("#r"), QStringList{line});
    QCOMPARE(h.events.names(), QStringList{event});
    QCOMPARE(h.events.events.first().args, args);
    QCOMPARE(h.events.events.first().chat, h.channel("#r"));
    // On failure the message shows the whole member list.
    QVERIFY2(h.members("#r").contains(entry), qPrintable(h.members("#r").join(' ')));
    QCOMPARE(h.channel("#r")->mystatus, mystatus);
}

// A leading colon, on the mode string or on its last parameter, is read as if absent. Each row
// checks the lines, the members, mystatus and the moderated, key and limit fields.
void TestDispatch::modeShapesWithColons_data() {
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("mystatus");
    QTest::addColumn<bool>("moderated");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("limit");
    // Before each row: members me, a, b and voiced c; no key, no limit (0).
    QTest::newRow("+o :x") << "+o :me" << QStringList{"*** op has given me Ops."}
                           << QStringList{"ame", "ca", "cb", "bc"} << "op" << false << "" << 0;
    QTest::newRow(":+m") << ":+m"
                         << QStringList{"*** op has changed the Channel Mode to: Moderated."}
                         << QStringList{"cme", "ca", "cb", "bc"} << "slime" << true << "" << 0;
    QTest::newRow("+kl k :25") << "+kl k :25"
                               << QStringList{"*** op has set Channel Password to k.",
                                              "*** op has set Channel User Limit to 25."}
                               << QStringList{"cme", "ca", "cb", "bc"} << "slime" << false << "k"
                               << 25;
    // -l resets limit to 100, not 0, so the row expects 100 with haslimit false.
    QTest::newRow("-l+o x") << "-l+o :a"
                            << QStringList{"*** op has removed Channel User Limit.",
                                           "*** op has given a Ops."}
                            << QStringList{"cme", "aa", "cb", "bc"} << "slime" << false << ""
                            << 100;
    QTest::newRow("+ov-v a b c") << "+ov-v a b :c"
                                 << QStringList{"*** op has given a Ops.",
                                                "*** op has given b Voice.",
                                                "*** op has De-Voiced c."}
                                 << QStringList{"cme", "aa", "bb", "cc"} << "slime" << false << ""
                                 << 0;
}

void TestDispatch::modeShapesWithColons() {
    QFETCH(QString, modes);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, members);
    QFETCH(QString, mystatus);
    QFETCH(bool, moderated);
    QFETCH(QString, key);
    QFETCH(int, limit);
    DispatchHarness h;
    h.joined("#m", "me a b +c");
    h.recv(":op!o@h MODE #m " + modes);
    QCOMPARE(h.chats.linesIn("#m"), lines);
    QStringList expected = members;
    std::sort(expected.begin(), expected.end(), [](const QString& x, const QString& y) {
        return x.toCaseFolded() < y.toCaseFolded();
    });
    QCOMPARE(h.members("#m"), expected);
    Tpickeritem* chat = h.channel("#m");
    QCOMPARE(chat->mystatus, mystatus);
    QCOMPARE(chat->moderated, moderated);
    QCOMPARE(chat->haskey, !key.isEmpty());
    QCOMPARE(chat->key, key);
    // Only the +kl row sets a limit, so haslimit is expected exactly when limit is 25; 0 and 100
    // both mean no limit.
    QCOMPARE(chat->haslimit, limit == 25);
    QCOMPARE(chat->limit, limit);
}

void TestDispatch::modeQueryReplySetsFlagsQuietly() {
    DispatchHarness h;
    h.joined("#q", "me");
    // 324 answers the MODE query: k takes sesame and l takes 25, in order, and the flags are set
    // without writing any line.
    h.recv(":irc.test 324 me #q +mntkl sesame 25");
    Tpickeritem* chat = h.channel("#q");
    QVERIFY(chat->moderated && chat->nooutside && chat->topiclock);
    QVERIFY(chat->haskey && chat->key == "sesame");
    QVERIFY(chat->haslimit && chat->limit == 25);
    QVERIFY(h.chats.linesIn("#q").isEmpty());
    // +m fires always, +k and +l always; n and t only when shown.
    QCOMPARE(h.events.count("Channel Mode has Changed"), 3);
    QCOMPARE(h.events.count("Channel now Moderated"), 0);
    // Removing the limit puts limit back to 100 and clears haslimit.
    h.recv(":op!o@h MODE #q -l");
    QCOMPARE(chat->limit, 100);
    QVERIFY(!chat->haslimit);
}

void TestDispatch::modeQueryReplyWithColonOnTheLimit() {
    DispatchHarness h;
    h.joined("#q", "me");
    // The colon before 25 is read as absent, so the limit is still 25 and k still takes key.
    h.recv(":irc.test 324 me #q +klnt key :25");
    Tpickeritem* chat = h.channel("#q");
    QVERIFY(chat->haskey && chat->key == "key");
    QVERIFY(chat->haslimit);
    QCOMPARE(chat->limit, 25);
    QVERIFY(chat->nooutside && chat->topiclock && !chat->moderated);
    QVERIFY(h.chats.linesIn("#q").isEmpty());
}

// Without PREFIX from the server, @ and + in front of a channel address its ops and voiced
// members. PREFIX can add % for half-ops. STATUSMSG=@+ narrows the accepted prefixes, so %#s is no
// longer a channel with a prefix and the message opens a private chat with bob.
void TestDispatch::statusMessagesStayInTheChannel_data() {
    QTest::addColumn<QString>("supported");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("event");
    QTest::newRow("to ops") << "" << ":bob!b@h PRIVMSG @#s :ops only"
                            << "<bob> [to ops] ops only" << "Inbound Message";
    QTest::newRow("to voiced") << "" << ":bob!b@h PRIVMSG +#s :voiced too"
                               << "<bob> [to voiced] voiced too" << "Inbound Message";
    QTest::newRow("notice to ops") << "" << ":bob!b@h NOTICE @#s :heads up"
                                   << "NOTICE from bob [to ops]: heads up" << "Channel Notice";
    QTest::newRow("half-ops from PREFIX")
        << "PREFIX=(qaohv)~&@%+" << ":bob!b@h PRIVMSG %#s :halves"
        << "<bob> [to half-ops] halves" << "Inbound Message";
    QTest::newRow("STATUSMSG narrows PREFIX")
        << "PREFIX=(qaohv)~&@%+ STATUSMSG=@+" << ":bob!b@h PRIVMSG %#s :not a status target"
        << "" << "A User is Requesting a Private Chat";
}

void TestDispatch::statusMessagesStayInTheChannel() {
    QFETCH(QString, supported);
    QFETCH(QString, line);
    QFETCH(QString, written);
    QFETCH(QString, event);
    DispatchHarness h;
    // Receives the server's 005 settings before joining, as at login.
    if (!supported.isEmpty())
        h.recv(":irc.test 005 me " + supported + " :are supported by this server");
    h.joined("#s", "@me bob");
    h.events.events.clear();
    h.recv(line);
    // A status message is written in the channel, with its audience in brackets after the sender.
    QCOMPARE(h.chats.linesIn("#s"), written.isEmpty() ? QStringList{} : QStringList{written});
    // Only a target the server's prefixes do not explain goes to a private chat.
    QCOMPARE(h.registry.findprivate("bob") == nullptr, !written.isEmpty());
    QCOMPARE(h.events.names(), event.isEmpty() ? QStringList{} : QStringList{event});
    // The event is filed under the channel the prefix pointed at.
    if (!written.isEmpty())
        QCOMPARE(h.events.events.first().chat, h.channel("#s"));
}

void TestDispatch::taggedLinesAreDispatched() {
    DispatchHarness h;
    h.joined("#t", "me bob");
    // The leading @ tags are dropped, and the sender and command that follow are handled as in an
    // untagged line.
    h.recv("@time=2026-12-12T22:00:00.000Z;account=bob :bob!b@h PRIVMSG #t :tagged hello");
    QCOMPARE(h.chats.linesIn("#t"), QStringList{"<bob> tagged hello"});
    // A tag value holding a backslash does not stop the line from being read.
    h.recv("@label=x\\y :irc.test 332 me #t :tagged topic");
    QCOMPARE(h.channel("#t")->topic, QStringLiteral("tagged topic"));
    h.sent.clear();
    h.recv("@time=2026-12-12T22:00:01.000Z PING :irc.test");
    // PING is answered with PONG and the same parameter.
    QCOMPARE(h.sent, QStringList{"PONG :irc.test"});
    h.recv("@time=2026-12-12T22:00:02.000Z ERROR :Closing Link: me (Quit: tagged)");
    // ERROR closes the connection, and the statuses include the reason in brackets.
    QVERIFY(!h.connection->isConnected());
    QVERIFY(h.ui.statuses.contains("(Quit: tagged)"));
}

void TestDispatch::serverNoticesInAnyCase() {
    DispatchHarness h;
    h.ui.serverMessages.clear();
    h.recv(":irc.test NOTICE me :upper");
    h.recv(":irc.test notice me :lower");
    h.recv(":irc.test Notice * :mixed");
    // The command word matches in any case, and each server notice reaches the server messages in
    // arrival order.
    QCOMPARE(h.ui.serverMessages, (QStringList{"upper", "lower", "mixed"}));
}

void TestDispatch::awayMemoryForgetsOldSenders() {
    DispatchHarness h;
    qint64 now = 1000000;
    // The injected clock lets the test move time by hand.
    h.connection->lagisontimer().setClock([&now] { return now; });
    h.settings.messages.awayEnabled = true;
    h.settings.messages.away = "away";
    for (int i = 0; i < 50; ++i)
        h.recv(QStringLiteral(":u%1!u@h PRIVMSG me :hi").arg(i));
    // Fifty senders each get one away answer and are remembered.
    QCOMPARE(h.sent.size(), 50);
    QCOMPARE(h.connection->userDispatcher().awayAnsweredCount(), 50);
    now += 4 * 60 * 1000;
    h.recv(":u0!u@h PRIVMSG me :again");
    QCOMPARE(h.sent.size(), 50); // still within five minutes
    now += 60 * 1000;
    // Five minutes after the first answers, a new sender's message leaves the count at 1, with
    // only late remembered; late's answer makes 51 sent.
    h.recv(":late!u@h PRIVMSG me :hi");
    QCOMPARE(h.connection->userDispatcher().awayAnsweredCount(), 1);
    h.recv(":u0!u@h PRIVMSG me :once more");
    // u0 is no longer remembered, so it is answered again, making 52 sent.
    QCOMPARE(h.sent.size(), 52);
    QCOMPARE(h.sent.last(), QStringLiteral("PRIVMSG u0 :away"));
}

void TestDispatch::widerRanksFromPrefix() {
    DispatchHarness h;
    h.recv(":irc.test 005 me PREFIX=(qaohv)~&@%+ CHANMODES=beI,k,l,imnpst :are supported");
    h.joined("#w", "~boss &admin %half +voice me");
    // ~ and & give the op rank letter a, and % gives the voice rank letter b, alongside @ and +.
    QCOMPARE(h.members("#w"), (QStringList{"aadmin", "aboss", "bhalf", "bvoice", "cme"}));
    h.recv(":boss!b@h MODE #w +hv me me");
    // +hv gives me both half-op and voice, and mystatus reads voice.
    QCOMPARE(h.channel("#w")->mystatus, QStringLiteral("voice"));
    // List modes of CHANMODES take their masks, so nobody's rank moves.
    h.recv(":boss!b@h MODE #w +eIo *!*@x *!*@y me");
    QCOMPARE(h.members("#w"), (QStringList{"aadmin", "aboss", "ame", "bhalf", "bvoice"}));
}

// A reason is followed by \x0f, the formatting reset, inside the brackets. A reason equal to the
// kicker's nick in any case, such as OP for op, gives the short form.
void TestDispatch::kicks_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("written");
    QTest::newRow("with reason") << ":op!o@h KICK #k bob :too loud"
                                 << "*** bob has been Kicked by op (too loud\x0f)";
    QTest::newRow("reason is the kicker") << ":op!o@h KICK #k bob :OP"
                                          << "*** bob has been Kicked by op.";
    // With no reason, the brackets hold only \x0f.
    QTest::newRow("no reason") << ":op!o@h KICK #k bob" << "*** bob has been Kicked by op (\x0f)";
}

void TestDispatch::kicks() {
    QFETCH(QString, line);
    QFETCH(QString, written);
    DispatchHarness h;
    h.joined("#k", "me bob");
    h.recv(line);
    QCOMPARE(h.chats.linesIn("#k"), QStringList{written});
    // The kicked member leaves the list.
    QCOMPARE(h.members("#k"), QStringList{"cme"});
    // When we are kicked, the channel chat closes and the status shows the reason with its \x02
    // bold code removed.
    h.recv(":op!o@h KICK #k me :\x02out");
    QVERIFY(!h.channel("#k"));
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("You were Kicked from #k by op (out)."));
}

void TestDispatch::topicAndInitialTopic() {
    DispatchHarness h;
    h.joined("#t", "me");
    // 332 sets the topic without writing a line; a TOPIC from a user writes one.
    h.recv(":irc.test 332 me #t :Welcome here");
    QCOMPARE(h.channel("#t")->topic, QStringLiteral("Welcome here"));
    h.recv(":amy!a@h TOPIC #t :New topic");
    QCOMPARE(h.channel("#t")->topic, QStringLiteral("New topic"));
    QCOMPARE(h.chats.linesIn("#t"), QStringList{"TOPIC by amy: New topic"});
    QCOMPARE(h.events.count("Initial TOPIC"), 1);
    QCOMPARE(h.events.count("Channel Topic has Changed"), 1);
}

void TestDispatch::privateMessagesAndAway() {
    DispatchHarness h;
    h.joined("#a", "me bob");
    h.recv(":bob!b@h PRIVMSG #a :channel text");
    h.settings.messages.awayEnabled = true;
    // The text holds two backslashes and b, which the away answer turns into byte 0x02, with the
    // surrounding spaces trimmed.
    h.settings.messages.away = " \\\\bgone ";
    h.recv(":bob!b@h PRIVMSG me :are you there?");
    h.recv(":bob!b@h PRIVMSG me :hello?");
    h.recv(":bob!b@h PRIVMSG #a :still shown");
    // Two private messages from bob get one away answer, and no private chat opens while away;
    // channel text still shows.
    QCOMPARE(h.sent, (QStringList{"MODE #a", "PRIVMSG bob :\x02gone"}));
    QVERIFY(!h.registry.findprivate("bob"));
    QCOMPARE(h.chats.linesIn("#a"), (QStringList{"<bob> channel text", "<bob> still shown"}));
    h.settings.messages.awayEnabled = false;
    h.recv(":bob!b@h PRIVMSG me :back?");
    // With away off, the next private message opens bob's chat and fires the request event once.
    QCOMPARE(h.chats.linesIn("bob"), QStringList{"<bob> back?"});
    QCOMPARE(h.events.count("A User is Requesting a Private Chat"), 1);
}

void TestDispatch::noticesAndCtcpReplies() {
    DispatchHarness h;
    h.joined("#n", "me");
    h.recv(":bob!b@h NOTICE #n :heads up");
    // A notice to the channel is written in that channel.
    QCOMPARE(h.chats.linesIn("#n"), QStringList{"NOTICE from bob: heads up"});
    h.recv(":bob!b@h NOTICE me :DCC Send offer text");
    // This notice to me opens no private chat.
    QVERIFY(!h.registry.findprivate("bob"));
    h.recv(":bob!b@h NOTICE me :\x01WEIRD thing\x01");
    // A CTCP with no handling of its own, here WEIRD, is shown without its framing bytes in a
    // private chat with bob.
    QCOMPARE(h.chats.linesIn("bob"), QStringList{"<bob> WEIRD thing"});
    // Registers a VERSION inquiry for bob, so the next VERSION reply counts as its answer.
    h.connection->inquiries().version("bob", "display", h.registry.findprivate("bob"));
    h.recv(":bob!b@h NOTICE me :\x01VERSION Client 1.0\x01");
    QCOMPARE(h.chats.linesIn("bob").last(), QStringLiteral("*** bob is using Client 1.0"));
    // The reply is shown in the chat given to the inquiry and fires the response event.
    QCOMPARE(h.events.count("Response to my VERSION"), 1);
    // No inquiry waiting: nothing shown, nothing fired.
    h.recv(":bob!b@h NOTICE me :\x01VERSION Again\x01");
    QCOMPARE(h.events.count("Response to my VERSION"), 1);
}

void TestDispatch::ctcpAnswers() {
    DispatchHarness h;
    h.recv(":Bob!b@h PRIVMSG me :\x01PING 12345 \x01x\x01");
    h.recv(":Bob!b@h PRIVMSG me :\x01VERSION\x01");
    h.recv(":Bob!b@h PRIVMSG me :\x01TIME\x01");
    // Three requests get two answers, because the VERSION request gets no answer before
    // versionEnabled is set.
    QCOMPARE(h.sent.size(), 2);
    // The PING answer goes to the lower-cased nick with its argument echoed; the inner 0x01 comes
    // back as a space, so there are two spaces before x.
    QCOMPARE(h.sent[0], QStringLiteral("NOTICE bob :\x01PING 12345  x\x01"));
    QVERIFY(h.sent[1].startsWith(QStringLiteral("NOTICE bob :\x01TIME ")));
    h.settings.messages.versionEnabled = true;
    h.settings.messages.versionText = "Zephlin \\\\bIRC";
    h.settings.messages.pingEnabled = true;
    h.settings.messages.pingText = "pong!";
    h.recv(":Bob!b@h PRIVMSG me :\x01VERSION\x01");
    // The configured version text is sent with its \\b turned into 0x02.
    QCOMPARE(h.sent.last(), QStringLiteral("NOTICE bob :\x01VERSION Zephlin \x02IRC\x01"));
    QCOMPARE(h.events.count("Inbound VERSION"), 1);
    QCOMPARE(h.events.count("Inbound TIME"), 1);
}

// Of six TIME requests at one instant only four are answered. After the clock moves ten seconds, a
// PING is answered again and adds one line.
void TestDispatch::ctcpAnswersAreRateLimited() {
    DispatchHarness h;
    qint64 now = 1000000;
    h.connection->lagisontimer().setClock([&now] { return now; });
    h.settings.messages.timeEnabled = true;
    h.settings.messages.timeText = "tick";
    for (int i = 0; i < 6; ++i)
        h.recv(":flood!f@h PRIVMSG me :\x01TIME\x01");
    QCOMPARE(h.sent.size(), 8); // four answers of two lines
    now += 10000;
    h.recv(":flood!f@h PRIVMSG me :\x01PING 1\x01");
    QCOMPARE(h.sent.size(), 9);
}

// The number is read as an unsigned 32-bit address, high byte first: 3232235777 is 192×2^24 +
// 168×2^16 + 1×2^8 + 1. Text, negative numbers and anything from 2^32 up give -1.
void TestDispatch::numberToDottedConverts_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("dotted");
    QTest::newRow("private address") << "3232235777" << "192.168.1.1";
    QTest::newRow("zero") << "0" << "0.0.0.0";
    QTest::newRow("loopback") << "2130706433" << "127.0.0.1";
    QTest::newRow("not a number") << "abc" << "-1";
    QTest::newRow("too large") << "4294967296" << "-1";
    QTest::newRow("negative") << "-5" << "-1";
}

void TestDispatch::numberToDottedConverts() {
    QFETCH(QString, number);
    QFETCH(QString, dotted);
    QCOMPARE(numberToDotted(number), dotted);
}

// Each row's line is broken or empty. The test expects nothing sent, no status or server message,
// unchanged members and a live connection, with only the writes and events listed.
void TestDispatch::malformedLinesAreIgnored_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("written"); // chat, style, text
    QTest::addColumn<QStringList>("events");
    const QStringList none;
    // A sender without ! is not accepted as a user prefix.
    QTest::newRow("no bang") << ":bob PRIVMSG #a :x" << none << none;
    QTest::newRow("no command") << ":bob!b@h" << none << none;
    // 353 without its trailing names adds no member.
    QTest::newRow("353 without colon") << ":irc.test 353 me = #a" << none << none;
    QTest::newRow("mode without letters") << ":op!o@h MODE #a" << none << none;
    QTest::newRow("kick without victim") << ":op!o@h KICK #a" << none << none;
    // Well formed, only empty: shown as the text it is.
    QTest::newRow("empty trailing") << ":bob!b@h PRIVMSG #a :" << QStringList{"#a|1|<bob> "}
                                    << QStringList{"Inbound Message"};
    // One 0x01 frames nothing: plain text in a private chat.
    QTest::newRow("lone marker") << ":bob!b@h PRIVMSG me :\x01" << QStringList{"bob|1|<bob> \x01"}
                                 << QStringList{"A User is Requesting a Private Chat"};
    // 302, 311 and 324 with too few parameters are dropped.
    QTest::newRow("302 without host") << ":irc.test 302 me :bob" << none << none;
    QTest::newRow("311 short") << ":irc.test 311 me bob" << none << none;
    QTest::newRow("324 short") << ":irc.test 324 me" << none << none;
}

void TestDispatch::malformedLinesAreIgnored() {
    QFETCH(QString, line);
    QFETCH(QStringList, written);
    QFETCH(QStringList, events);
    DispatchHarness h;
    // The test then clears everything the join recorded, so only the line under test counts.
    h.joined("#a", "me bob");
    const QStringList before = h.members("#a");
    h.sent.clear();
    h.chats.written.clear();
    h.events.events.clear();
    h.ui.statuses.clear();
    h.ui.serverMessages.clear();
    h.recv(line);
    QStringList shown;
    for (const RecordingChatActions::Written& w : h.chats.written)
        shown << w.chat + u'|' + QString::number(w.style) + u'|' + w.text;
    QCOMPARE(shown, written);
    QCOMPARE(h.events.names(), events);
    QCOMPARE(h.sent, QStringList{});
    QCOMPARE(h.ui.statuses, QStringList{});
    QCOMPARE(h.ui.serverMessages, QStringList{});
    QCOMPARE(h.members("#a"), before);
    // No malformed line closes the connection.
    QVERIFY(h.connection->isConnected());
}

void TestDispatch::joinTranscriptsGiveTheirMembers_data() {
    QTest::addColumn<QString>("network");
    ZEPHLIN_SKIP_WITHOUT_CORPUS();
    for (const char* network : {"euirc", "ircnet", "libera"})
        QTest::newRow(network) << QString::fromLatin1(network);
}

void TestDispatch::joinTranscriptsGiveTheirMembers() {
    QFETCH(QString, network);
    const QString base = corpusDir() + "/transcripts/" + network;
    DispatchHarness h("communi", false);
    // The welcome transcript is fed before the join, both as raw bytes through receiveBytes.
    for (const QString& part : {QStringLiteral("_welcome.irc"), QStringLiteral("_join.irc")}) {
        QFile file(base + part);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        h.connection->receiveBytes(file.readAll());
    }
    // The joined channel is expected at registry row 2, as a chat of type 0.
    Tpickeritem* chat = h.registry.row(2);
    QVERIFY(chat && chat->chattype == 0);
    const QStringList names = readWords(base + "_names.irc");
    // The member count must equal the number of nicks in the names file.
    QCOMPARE(chat->nicklist->count(), names.size());
    QStringList ops = readWords(base + "_ops.irc") + readWords(base + "_admins.irc");
    QStringList voiced = readWords(base + "_voices.irc") + readWords(base + "_halfops.irc");
    for (const QString& nick : names) {
        const Member* member = chat->nicklist->find(nick);
        QVERIFY2(member, qPrintable(nick));
        // A nick in the ops or admins file must be Operator, one in the voices or half-ops file
        // Voiced, and any other nick Other. Ops win when a nick appears in both groups.
        const MemberClass expected = ops.contains(nick)      ? MemberClass::Operator
                                     : voiced.contains(nick) ? MemberClass::Voiced
                                                             : MemberClass::Other;
        QVERIFY2(member->cls == expected, qPrintable(nick));
    }
    QVERIFY(!chat->topic.isEmpty());
}

QTEST_MAIN(TestDispatch)
#include "tst_net_dispatch.moc"
