// Two users on a real ngircd: ours through the whole client core, the other
// a bare test client.
#include "support/liveclient.h"
#include "support/inspircd.h"
#include "support/ircclient.h"
#include "support/ngircd.h"

#include <QRegularExpression>
#include <QTest>

using namespace zephlin;


// Each slot starts its own server and clients, so no state is shared between the tests and they
// can run in any order.
class TestDispatchServers : public QObject {
    Q_OBJECT
private slots:
    void channelLife();
    void ctcpBothWays();
    void ranksAndModesFromInspircd();
};

void TestDispatchServers::channelLife() {
    NgircdServer server;
    // If the server fails to start, its log text becomes the failure message.
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    QVERIFY(me.logIn(server.port(), "zeph"));
    me.connection->sendLine("JOIN #life");
    // QTRY_ keeps the event loop running while it waits, because the server's JOIN echo arrives
    // asynchronously.
    QTRY_VERIFY(me.registry.findchannel("#life"));
    // Each member entry is a rank letter followed by the nick: a for op, b for voice, c for
    // neither. As the first joiner of a new channel, zeph holds op.
    QTRY_COMPARE(me.members("#life"), QStringList{"azeph"});

    IrcTestClient bob;
    QVERIFY(bob.connectAndRegister(server.port(), "bob"));
    bob.sendLine("JOIN #life");
    QVERIFY(me.showsAny({"#life: *** bob (~bob@localhost) has Joined the Channel.",
                         "#life: *** bob (~bob@127.0.0.1) has Joined the Channel."}));
    // The list is compared in order, so op entries come first because of their letter.
    QCOMPARE(me.members("#life"), (QStringList{"azeph", "cbob"}));

    me.connection->sendLine("MODE #life +v bob");
    QVERIFY(me.shows("#life: *** zeph has given bob Voice."));
    // +v turns bob's c into b.
    QCOMPARE(me.members("#life"), (QStringList{"azeph", "bbob"}));
    me.connection->sendLine("MODE #life +o bob");
    QVERIFY(me.shows("#life: *** zeph has given bob Ops."));
    // With both users now op, the order falls to the nicks: "abob" sorts before "azeph".
    QCOMPARE(me.members("#life"), (QStringList{"abob", "azeph"}));

    bob.sendLine("TOPIC #life :a new day");
    QVERIFY(me.shows("#life: TOPIC by bob: a new day"));
    // The shown line and the channel's stored topic must both carry the new text.
    QCOMPARE(me.registry.findchannel("#life")->topic, QStringLiteral("a new day"));

    bob.sendLine("PRIVMSG #life :hello all");
    QVERIFY(me.shows("#life: <bob> hello all"));
    bob.sendLine("PRIVMSG zeph :just you");
    // A private message appears in a chat named after the sender.
    QVERIFY(me.shows("bob: <bob> just you"));

    me.connection->sendLine("KICK #life bob :out you go");
    // In the shown line, the kick reason is followed by \x0f, the IRC formatting reset, before the
    // closing parenthesis.
    QVERIFY(me.shows("#life: *** bob has been Kicked by zeph (out you go\x0f)"));
    bob.sendLine("JOIN #life");
    // No shown line is checked for the rejoin. Waiting for two members makes sure the rejoin was
    // handled before the PART is sent.
    QTRY_COMPARE(me.members("#life").size(), 2);
    bob.sendLine("PART #life :bye");
    QVERIFY(me.shows("#life: *** bob has Left the Channel."));
    bob.sendLine("JOIN #life");
    QTRY_COMPARE(me.members("#life").size(), 2);
    bob.sendLine("NICK robert");
    QVERIFY(me.shows("#life: *** bob is now robert."));
    // The private chat that bob's message opened above must now be found under his new nick.
    QVERIFY(me.registry.findprivate("robert"));
    bob.quit("done for today");
    // ngircd puts the reason in quotes.
    QVERIFY(me.showsAny({"#life: *** robert has Quit IRC (\"done for today\")",
                         "#life: *** robert has Quit IRC (done for today)"}));
    // After the quit only zeph is left, and still as op.
    QCOMPARE(me.members("#life"), QStringList{"azeph"});
}

void TestDispatchServers::ctcpBothWays() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    // Version replies are turned on with this text, and this must be set before logIn.
    me.settings.messages.versionEnabled = true;
    me.settings.messages.versionText = "ZephlinIRC test";
    QVERIFY(me.logIn(server.port(), "zeph"));
    IrcTestClient bob;
    QVERIFY(bob.connectAndRegister(server.port(), "bob"));

    bob.sendLine("PRIVMSG zeph :\x01VERSION\x01");
    // waitForLine(":zeph!") takes the next line bob receives from zeph, so each reply is matched
    // to the query just sent.
    const QString version = bob.waitForLine(":zeph!");
    QVERIFY2(version.endsWith("NOTICE bob :\x01VERSION ZephlinIRC test\x01"), qPrintable(version));
    bob.sendLine("PRIVMSG zeph :\x01PING 1234567\x01");
    QVERIFY(bob.waitForLine(":zeph!").endsWith("NOTICE bob :\x01PING 1234567\x01"));
    bob.sendLine("PRIVMSG zeph :\x01TIME\x01");
    // Only the prefix is checked, because the time text depends on the clock.
    QVERIFY(bob.waitForLine(":zeph!").contains("NOTICE bob :\x01TIME "));

    Tpickeritem* chat = me.registry.openprivate("bob", "");
    // The outgoing CTCP PING carries a stamp. bob sends it back unchanged in a NOTICE, and the lag
    // is worked out from that reply.
    me.connection->inquiries().ping("bob", "display", chat);
    const QString ping = bob.waitForLine(":zeph!");
    QVERIFY(ping.contains("PRIVMSG bob :\x01PING "));
    // The stamp is the text after "PING " without the closing \x01. For ":\x01PING 42\x01",
    // section gives "42\x01" and chopped(1) leaves "42".
    const QString stamp = ping.section("PING ", 1).chopped(1);
    bob.sendLine("NOTICE zeph :\x01PING " + stamp + "\x01");
    // The lag is whole seconds on our own clock: small, never negative, even
    // on a slow machine.
    const QRegularExpression pingIs(
        QStringLiteral("^bob: \\*\\*\\* bob Ping is (-?\\d+) secs\\.$"));
    QRegularExpressionMatch shown;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QString& line : me.chats.lines)
                if ((shown = pingIs.match(line)).hasMatch())
                    return true;
            return false;
        },
        5000));
    const int lag = shown.captured(1).toInt();
    QVERIFY2(lag >= 0 && lag < 30, qPrintable(shown.captured(0)));
    // These inquiries target the private chat opened above, so their replies appear as "bob: ..."
    // lines.
    me.connection->inquiries().version("bob", "display", me.registry.findprivate("bob"));
    QVERIFY(bob.waitForLine(":zeph!").endsWith("PRIVMSG bob :\x01VERSION\x01"));
    bob.sendLine("NOTICE zeph :\x01VERSION bobclient 9\x01");
    QVERIFY(me.shows("bob: *** bob is using bobclient 9"));
    me.connection->inquiries().time("bob", "display", me.registry.findprivate("bob"));
    QVERIFY(bob.waitForLine(":zeph!").endsWith("PRIVMSG bob :\x01TIME\x01"));
    bob.sendLine("NOTICE zeph :\x01TIME teatime\x01");
    QVERIFY(me.shows("bob: *** bob Time is teatime"));
    bob.quit();
}

// InspIRCd puts a colon before every last parameter: MODE #t +o :zeph.
void TestDispatchServers::ranksAndModesFromInspircd() {
    InspircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    IrcTestClient op;
    QVERIFY(op.connectAndRegister(server.port(), "opper"));
    op.sendLine("JOIN #modes");
    // Waiting for 366, the end of NAMES, makes sure opper has created the channel and holds op
    // before zeph joins.
    QVERIFY(!op.waitForLine([](const QString& l) { return l.contains(" 366 "); }).isEmpty());
    LiveClient me;
    QVERIFY(me.logIn(server.port(), "zeph"));
    me.connection->sendLine("JOIN #modes");
    QTRY_COMPARE(me.members("#modes"), (QStringList{"aopper", "czeph"}));
    Tpickeritem* chat = me.registry.findchannel("#modes");
    // Without any rank, zeph's own status reads slime.
    QCOMPARE(chat->mystatus, QStringLiteral("slime"));

    // Each step holds the command opper sends, the line zeph must show, zeph's member entry
    // afterwards and zeph's own status afterwards.
    struct Step {
        const char* command;
        const char* shown;
        const char* entry;
        const char* mystatus;
    };
    const Step steps[] = {
        {"MODE #modes +v zeph", "#modes: *** opper has given zeph Voice.", "bzeph", "voice"},
        {"MODE #modes +o zeph", "#modes: *** opper has given zeph Ops.", "azeph", "op"},
        {"MODE #modes -o zeph", "#modes: *** opper has De-Opped zeph.", "czeph", "slime"},
    };
    for (const Step& step : steps) {
        op.sendLine(step.command);
        QVERIFY2(me.shows(step.shown), step.command);
        QCOMPARE(me.members("#modes"), (QStringList{"aopper", step.entry}));
        QCOMPARE(chat->mystatus, QString::fromLatin1(step.mystatus));
    }
    // Over the whole loop, each change to our own rank raised exactly one event.
    QCOMPARE(me.events.count("You are Promoted to Channel Voice"), 1);
    QCOMPARE(me.events.count("You are Promoted to Channel Operator"), 1);
    QCOMPARE(me.events.count("You are No longer Channel Operator"), 1);

    op.sendLine("MODE #modes +m");
    QVERIFY(me.shows("#modes: *** opper has changed the Channel Mode to: Moderated."));
    QVERIFY(chat->moderated);
    op.sendLine("MODE #modes +l 25");
    QVERIFY(me.shows("#modes: *** opper has set Channel User Limit to 25."));
    QVERIFY(chat->haslimit);
    // The limit arrives as InspIRCd's colon-prefixed last parameter and is still read as 25.
    QCOMPARE(chat->limit, 25);
    op.quit();
}

QTEST_MAIN(TestDispatchServers)
#include "tst_dispatch_servers.moc"
