// Questions about users: asked, answered by the dispatchers, acted on.
#include "chats/pickeritem.h"
#include "support/dispatchharness.h"

#include <QTest>

using namespace zephlin;

namespace {
// Records each addIgnore call as "nick address minutes" so a test can compare the ignores that
// WHOIS answers asked for; every other protection call goes to NullProtection.
struct RecordingProtection : NullProtection {
    QStringList ignored;
    void addIgnore(const QString& nick, const QString& address, int minutes) override {
        ignored << QStringLiteral("%1 %2 %3").arg(nick, address).arg(minutes);
    }
};

// Feeds a WHOIS reply for bob: 311 gives user, host and name, and 312 gives the server. The full
// form adds 313 (operator), 317 (42 seconds idle) and 319 (channels). The closing 318 is what
// finishes the inquiry.
void answerWhois(DispatchHarness& h, bool full) {
    h.recv(":irc.test 311 me bob ~bob host.example * :Bob Builder");
    h.recv(":irc.test 312 me bob irc.test :Test server");
    if (full) {
        h.recv(":irc.test 313 me bob :is an IRC operator");
        h.recv(":irc.test 317 me bob 42 1700000000 :seconds idle, signon time");
        h.recv(":irc.test 319 me bob :@#a #b");
    }
    h.recv(":irc.test 318 me bob :End of /WHOIS list.");
}
} // namespace

// Each slot starts an inquiry through the connection's InquiryList, feeds numeric replies, and
// checks what reached chats, events, the UI or the wire.
class TestInquiries : public QObject {
    Q_OBJECT
private slots:
    void whoisIsWrittenIntoItsChat_data();
    void whoisIsWrittenIntoItsChat();
    void newestInquiryIsAnsweredFirst();
    void inquiriesExpireAfterTenMinutes();
    void userhostNeedsALookupForNames();
    void failedLookupSaysSo();
    void namesOfAChannelNotJoined();
    void answersCarryOutActions();
    void banListWindow();
    void closedChatGetsNoAnswer();
    void droppedLineDropsItsInquiry();
};

// The row without 313, 317 and 319 shows that the chat gets only the lines whose numerics arrived.
void TestInquiries::whoisIsWrittenIntoItsChat_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("everything") << true;
    QTest::newRow("no idle, no channels") << false;
}

void TestInquiries::whoisIsWrittenIntoItsChat() {
    QFETCH(bool, full);
    DispatchHarness h;
    h.joined("#a", "me bob");
    h.connection->inquiries().whois("bob", "display", h.channel("#a"));
    QCOMPARE(h.sent.last(), QStringLiteral("WHOIS bob"));
    answerWhois(h, full);
    // The header and the first three lines come from 311 and 312. The optional lines follow their
    // numerics in the order sent, and a 31-asterisk footer is written on 318.
    QStringList expected{"********  Who Is Response For bob  ********", "*** bob is ~bob@host.example",
                         "*** bob's Name is Bob Builder.", "*** bob is connected to irc.test :Test server."};
    if (full)
        expected << "*** bob is an IRC-COP." << "*** bob has been idle for 42 secs."
                 << "*** bob is on: @#a #b";
    expected << QString(31, u'*');
    QCOMPARE(h.chats.linesIn("#a"), expected);
    QCOMPARE(h.events.count("Response to my WHOIS"), 1);
    QCOMPARE(h.events.events.last().args.value(1), QStringLiteral("~bob@host.example"));
    QCOMPARE(h.connection->inquiries().count(), 0);
}

// The two inquiries differ only in case, yet the single answer for "bob" reaches #new. Nick
// matching therefore ignores case, and the newer inquiry takes the answer while the older one
// stays.
void TestInquiries::newestInquiryIsAnsweredFirst() {
    DispatchHarness h;
    h.joined("#old", "me");
    h.joined("#new", "me");
    InquiryList& inquiries = h.connection->inquiries();
    inquiries.whois("bob", "display", h.channel("#old"));
    inquiries.whois("BOB", "display", h.channel("#new"));
    answerWhois(h, false);
    QVERIFY(!h.chats.linesIn("#new").isEmpty());
    QVERIFY(h.chats.linesIn("#old").isEmpty());
    QCOMPARE(inquiries.count(), 1);
    QCOMPARE(inquiries.at(0).chatName, QStringLiteral("#old"));
}

// The clock is in milliseconds. "old" starts at 5,000,000 and "young" at 5,002,000. At 5,600,000
// "old" is exactly 600 s old and is kept. At 5,601,000 it is 601 s old and goes, while "young" is
// 599 s old.
void TestInquiries::inquiriesExpireAfterTenMinutes() {
    DispatchHarness h;
    qint64 now = 5'000'000;
    h.connection->lagisontimer().setClock([&now] { return now; });
    InquiryList& inquiries = h.connection->inquiries();
    inquiries.ping("old", "display", nullptr);
    now += 2000;
    inquiries.ping("young", "display", nullptr);
    now += 598'000;
    inquiries.expireInquiries();
    QCOMPARE(inquiries.count(), 2); // 601 s is needed: 600 whole seconds stay
    now += 1000;
    inquiries.expireInquiries();
    QCOMPARE(inquiries.count(), 1);
    QCOMPARE(inquiries.at(0).target, QStringLiteral("young"));
    // The poll timer's second tick expires them too.
    h.connection->lagisontimer().setInterval(1);
    now += 700'000;
    QTRY_COMPARE(inquiries.count(), 0);
}

// A literal IPv4 address in the 302 reply is printed at once. A host name is resolved through the
// harness resolver first, and only that path raises "Response to my dns".
void TestInquiries::userhostNeedsALookupForNames() {
    DispatchHarness h;
    h.resolver.addresses.insert("host.example", "192.0.2.7");
    Tpickeritem* chat = h.registry.openprivate("bob", "");
    InquiryList& inquiries = h.connection->inquiries();
    inquiries.userhost("bob", "display", chat);
    QCOMPARE(h.sent.last(), QStringLiteral("USERHOST bob"));
    h.recv(":irc.test 302 me :bob=+~bob@10.1.2.3");
    QCOMPARE(h.chats.linesIn("bob"), QStringList{"- bob is at 10.1.2.3"});
    inquiries.userhost("bob", "display", chat);
    // The "*" after the nick is the operator flag of the USERHOST reply. The nick is still matched
    // and the host still looked up.
    h.recv(":irc.test 302 me :bob*=+~bob@host.example");
    // The lookup finishes later, so the second line has to be waited for.
    QTRY_COMPARE(h.chats.linesIn("bob").size(), 2);
    QCOMPARE(h.chats.linesIn("bob").last(), QStringLiteral("- bob is at 192.0.2.7"));
    QCOMPARE(h.events.count("Response to my dns"), 1);
}

// A failed lookup still writes a line, raises no dns event, and removes the inquiry with no lookup
// left running.
void TestInquiries::failedLookupSaysSo() {
    DispatchHarness h; // its resolver knows no host.unknown
    Tpickeritem* chat = h.registry.openprivate("bob", "");
    InquiryList& inquiries = h.connection->inquiries();
    inquiries.userhost("bob", "display", chat);
    h.recv(":irc.test 302 me :bob=+~bob@host.unknown");
    QTRY_COMPARE(h.chats.linesIn("bob").size(), 1);
    QCOMPARE(h.chats.linesIn("bob").first(),
             QStringLiteral("- The address of bob (host.unknown) could not be found."));
    QCOMPARE(h.events.count("Response to my dns"), 0);
    QCOMPARE(inquiries.count(), 0);
    QVERIFY(!inquiries.lookupRunning());
}

void TestInquiries::namesOfAChannelNotJoined() {
    DispatchHarness h;
    h.joined("#here", "me");
    h.connection->inquiries().names("#there", "display", h.channel("#here"));
    // The 353 replies build up and are written as one joined line only when 366 arrives.
    h.recv(":irc.test 353 me = #there :@a +b c");
    h.recv(":irc.test 353 me = #there :d");
    h.recv(":irc.test 366 me #there :End of /NAMES list.");
    QCOMPARE(h.chats.linesIn("#here"), (QStringList{"--- Names list for #there...", "- @a +b c d",
                                                    "--- End of Names List."}));
    // Asking for names does not open a channel for #there.
    QVERIFY(!h.channel("#there"));
}

// A connection of its own is built so that its services carry RecordingProtection. The writer
// drops the trailing CR LF of each wire line before recording it.
void TestInquiries::answersCarryOutActions() {
    DispatchHarness h;
    RecordingProtection protection;
    // The protection part is read through the connection's services.
    h.connection.reset();
    ConnectionServices services = h.services();
    services.chats = &h.chats;
    services.protection = &protection;
    ServerConnection connection(services);
    connection.outputStage().setWriter([&h](const QByteArray& wire) {
        h.sent << QString::fromUtf8(wire.left(wire.size() - 2));
    });
    connection.ident().setPort(0);
    connection.connectToServer("S", "127.0.0.1", QString::number(h.server.port()));
    QTRY_VERIFY(connection.isConnected());
    // The 001 welcome puts the connection in its registered state before any inquiry.
    connection.receiveBytes(":irc.test 001 me :hi\r\n");
    h.sent.clear();
    InquiryList& inquiries = connection.inquiries();
    // "ignore5" gives a 5-minute ignore, and "ignorep" records 0 minutes with the "Permanently"
    // status text.
    inquiries.whois("bob", "ignore5", nullptr);
    inquiries.whois("amy", "ignorep", nullptr);
    // Both replies come in one chunk. Each 318 finishes the inquiry whose nick matches.
    connection.receiveBytes(":irc.test 311 me bob ~bob h1 * :B\r\n:irc.test 318 me bob :End\r\n"
                            ":irc.test 311 me amy ~amy h2 * :A\r\n:irc.test 318 me amy :End\r\n");
    QCOMPARE(protection.ignored, (QStringList{"bob ~bob@h1 5", "amy ~amy@h2 0"}));
    QVERIFY(h.ui.statuses.contains("Now Ignoring bob (~bob@h1) for 5 minutes."));
    QVERIFY(h.ui.statuses.contains("Now Ignoring amy (~amy@h2) Permanently."));
    h.registry.openchannel("#c");
    // A kickban answer sends a *!*@host ban on the inquiry's channel, followed by the KICK.
    inquiries.whois("zed", "kickban", h.registry.findchannel("#c"));
    connection.receiveBytes(":irc.test 311 me zed ~z bad.host * :Z\r\n:irc.test 318 me zed :End\r\n");
    QCOMPARE(h.sent.mid(h.sent.size() - 2),
             (QStringList{"MODE #c +b *!*@bad.host", "KICK #c :zed"}));
}

void TestInquiries::banListWindow() {
    DispatchHarness h;
    h.joined("#b", "@me");
    InquiryList& inquiries = h.connection->inquiries();
    h.sent.clear();
    inquiries.banlist("#b", h.channel("#b"));
    // The ban list is requested with a plain "b" mode query.
    QCOMPARE(h.sent, QStringList{"MODE #b b"});
    // This sets the masks the ban window will report as chosen for removal.
    h.ui.banRemovals = {"*!*@two"};
    h.recv(":irc.test 367 me #b *!*@one op 1");
    h.recv(":irc.test 367 me #b *!*@two op 2");
    h.recv(":irc.test 368 me #b :End of Channel Ban List");
    // Not from inside the line's handler: the window waits for the event loop.
    QCOMPARE(h.ui.banLists.size(), 0);
    QTRY_COMPARE(h.ui.banLists.size(), 1);
    QCOMPARE(h.ui.banLists[0].caption, QStringLiteral("Ban List for #b"));
    QCOMPARE(h.ui.banLists[0].masks, (QStringList{"*!*@one", "*!*@two"}));
    QVERIFY(!h.sent.contains(QStringLiteral("MODE #b -b *!*@two")));
    // The removal goes out only after the pending window answer is processed, not when the window
    // is first shown.
    QCOMPARE(h.ui.answerPending(), 1);
    QCOMPARE(h.sent.last(), QStringLiteral("MODE #b -b *!*@two"));
    QCOMPARE(h.events.count("Received Banlist"), 1);
}

// Closing the chat before the answer means nothing is written anywhere. The 318 still removes the
// inquiry.
void TestInquiries::closedChatGetsNoAnswer() {
    DispatchHarness h;
    h.joined("#gone", "me");
    h.connection->inquiries().whois("bob", "display", h.channel("#gone"));
    h.registry.closechannel("#gone");
    answerWhois(h, true);
    QVERIFY(h.chats.linesIn("#gone").isEmpty());
    QCOMPARE(h.connection->inquiries().count(), 0);
}

// The clock never moves and the rate is one line per 60 s. Only the first automatic line is
// written, and at most two automatic lines may wait.
void TestInquiries::droppedLineDropsItsInquiry() {
    DispatchHarness h;
    qint64 now = 1'000'000;
    OutputStage& stage = h.connection->outputStage();
    stage.setClock([&now] { return now; });
    stage.setRate(1, 60000);
    stage.setAutomaticLimit(2);
    InquiryList& inquiries = h.connection->inquiries();
    const QString radar = QStringLiteral("radar");
    inquiries.whois("ann", radar, nullptr, SendLane::Automatic); // goes at once
    inquiries.whois("bea", radar, nullptr, SendLane::Automatic);
    // A userhost inquiry is filed under the kind "dnsuserhost".
    inquiries.userhost("cy", radar, nullptr, SendLane::Automatic);
    QCOMPARE(inquiries.count(), 3);
    // The third waiting line pushes out bea's WHOIS, and her inquiry with it.
    inquiries.version("dee", radar, nullptr, SendLane::Automatic);
    QCOMPARE(inquiries.count(), 3);
    QCOMPARE(inquiries.findInquiry("whois", "bea"), -1);
    QVERIFY(inquiries.findInquiry("whois", "ann") >= 0);
    QVERIFY(inquiries.findInquiry("dnsuserhost", "cy") >= 0);
    QVERIFY(inquiries.findInquiry("version", "dee") >= 0);
    // The user's own inquiry waits ahead of them; Escape takes it back.
    inquiries.whois("bob", "display", nullptr);
    QCOMPARE(stage.queued(SendLane::User), 1);
    // Only the user-lane line is cancelled. The automatic lines of cy and dee keep waiting, and so
    // do their inquiries.
    QCOMPARE(h.connection->cancelWaitingLines(), 1);
    QCOMPARE(inquiries.findInquiry("whois", "bob"), -1);
    QCOMPARE(inquiries.count(), 3);
    // What was sent and answered still completes.
    h.recv(":irc.test 311 me ann ~ann host * :Ann");
    h.recv(":irc.test 318 me ann :End of /WHOIS list.");
    QCOMPARE(inquiries.count(), 2);
    QCOMPARE(h.sent, QStringList{"WHOIS ann"});
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot in
// order.
QTEST_MAIN(TestInquiries)
#include "tst_net_inquiries.moc"
