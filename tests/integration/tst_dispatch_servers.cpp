// Two users on a real ngircd: ours through the whole client core, the other
// a bare test client.
#include "chats/chatpages.h"
#include "chats/chatregistry.h"
#include "chats/pickeritem.h"
#include "commands/chatactions.h"
#include "support/connectionharness.h"
#include "support/ircclient.h"
#include "support/ngircd.h"

#include <QTest>

using namespace zephlin;

namespace {
struct NoPages : ChatPages {
    void createPage(Tpickeritem&) override {}
    void destroyPage(Tpickeritem&) override {}
    void linesAdded(Tpickeritem&) override {}
    void pickerChanged() override {}
    void pagesChanged() override {}
    void focusEntry(Tpickeritem&) override {}
    void topicChanged(Tpickeritem&) override {}
    void membersChanged(Tpickeritem&) override {}
};

class RecordingActions : public ChatActions {
public:
    using ChatActions::ChatActions;
    QStringList lines;
    void writeChatLine(Tpickeritem* chat, const QString& text, int style) override {
        lines << chat->caption + QStringLiteral(": ") + text;
        ChatActions::writeChatLine(chat, text, style);
    }
};

// Our user, logged in to the given server.
struct LiveClient {
    RecordingFrontEnd ui;
    RecordingChatEvents events;
    RecordingRawData raw;
    RecordingTeardown teardown;
    TableResolver resolver;
    NoPages pages;
    Settings settings;
    ServerList servers;
    ChatRegistry registry{ui, settings.chats, QString()};
    RecordingActions chats{registry, events, settings};
    std::unique_ptr<ServerConnection> connection;

    bool logIn(quint16 port, const QString& nick) {
        settings.user.nicks = {nick};
        settings.sendQueue = {1000, 0}; // the flood queue has its own test
        registry.setPages(&pages);
        registry.pickersetup();
        ConnectionServices services;
        services.ui = &ui;
        services.events = &events;
        services.raw = &raw;
        services.teardown = &teardown;
        services.resolver = &resolver;
        services.settings = &settings;
        services.servers = &servers;
        services.chats = &chats;
        connection = std::make_unique<ServerConnection>(services);
        chats.setConnection(connection.get());
        connection->setDefaultNick(nick);
        connection->ident().setPort(0);
        connection->connectToServer("ngircd", "127.0.0.1", QString::number(port));
        return QTest::qWaitFor([this] { return connection->isLoggedIn(); }, 10000);
    }
    bool shows(const QString& line, int ms = 5000) { return showsAny({line}, ms); }
    bool showsAny(const QStringList& lines, int ms = 5000) {
        return QTest::qWaitFor(
            [&] {
                for (const QString& line : lines)
                    if (chats.lines.contains(line))
                        return true;
                return false;
            },
            ms);
    }
    QStringList members(const QString& channel) {
        Tpickeritem* chat = registry.findchannel(channel);
        return chat ? chat->nicklist->entries() : QStringList();
    }
};
} // namespace

class TestDispatchServers : public QObject {
    Q_OBJECT
private slots:
    void channelLife();
    void ctcpBothWays();
};

void TestDispatchServers::channelLife() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    QVERIFY(me.logIn(server.port(), "zeph"));
    me.connection->sendLine("JOIN #life");
    QTRY_VERIFY(me.registry.findchannel("#life"));
    QTRY_COMPARE(me.members("#life"), QStringList{"azeph"});

    IrcTestClient bob;
    QVERIFY(bob.connectAndRegister(server.port(), "bob"));
    bob.sendLine("JOIN #life");
    QVERIFY(me.showsAny({"#life: *** bob (~bob@localhost) has Joined the Channel.",
                         "#life: *** bob (~bob@127.0.0.1) has Joined the Channel."}));
    QCOMPARE(me.members("#life"), (QStringList{"azeph", "cbob"}));

    me.connection->sendLine("MODE #life +v bob");
    QVERIFY(me.shows("#life: *** zeph has given bob Voice."));
    QCOMPARE(me.members("#life"), (QStringList{"azeph", "bbob"}));
    me.connection->sendLine("MODE #life +o bob");
    QVERIFY(me.shows("#life: *** zeph has given bob Ops."));
    QCOMPARE(me.members("#life"), (QStringList{"abob", "azeph"}));

    bob.sendLine("TOPIC #life :a new day");
    QVERIFY(me.shows("#life: TOPIC by bob: a new day"));
    QCOMPARE(me.registry.findchannel("#life")->topic, QStringLiteral("a new day"));

    bob.sendLine("PRIVMSG #life :hello all");
    QVERIFY(me.shows("#life: <bob> hello all"));
    bob.sendLine("PRIVMSG zeph :just you");
    QVERIFY(me.shows("bob: <bob> just you"));

    me.connection->sendLine("KICK #life bob :out you go");
    QVERIFY(me.shows("#life: *** bob has been Kicked by zeph (out you go\x0f)"));
    bob.sendLine("JOIN #life");
    QTRY_COMPARE(me.members("#life").size(), 2);
    bob.sendLine("PART #life :bye");
    QVERIFY(me.shows("#life: *** bob has Left the Channel."));
    bob.sendLine("JOIN #life");
    QTRY_COMPARE(me.members("#life").size(), 2);
    bob.sendLine("NICK robert");
    QVERIFY(me.shows("#life: *** bob is now robert."));
    QVERIFY(me.registry.findprivate("robert"));
    bob.quit("done for today");
    // ngircd puts the reason in quotes.
    QVERIFY(me.showsAny({"#life: *** robert has Quit IRC (\"done for today\")",
                         "#life: *** robert has Quit IRC (done for today)"}));
    QCOMPARE(me.members("#life"), QStringList{"azeph"});
}

void TestDispatchServers::ctcpBothWays() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    me.settings.messages.versionEnabled = true;
    me.settings.messages.versionText = "ZephlinIRC test";
    QVERIFY(me.logIn(server.port(), "zeph"));
    IrcTestClient bob;
    QVERIFY(bob.connectAndRegister(server.port(), "bob"));

    bob.sendLine("PRIVMSG zeph :\x01VERSION\x01");
    QVERIFY(!bob.waitForLine(":zeph!").isEmpty());
    QVERIFY(bob.lines().last().endsWith("NOTICE bob :\x01VERSION ZephlinIRC test\x01"));
    bob.sendLine("PRIVMSG zeph :\x01PING 1234567\x01");
    QVERIFY(bob.waitForLine(":zeph!").endsWith("NOTICE bob :\x01PING 1234567\x01"));
    bob.sendLine("PRIVMSG zeph :\x01TIME\x01");
    QVERIFY(bob.waitForLine(":zeph!").contains("NOTICE bob :\x01TIME "));

    Tpickeritem* chat = me.registry.openprivate("bob", "");
    me.connection->inquiries().ping("bob", "display", chat);
    const QString ping = bob.waitForLine(":zeph!");
    QVERIFY(ping.contains("PRIVMSG bob :\x01PING "));
    const QString stamp = ping.section("PING ", 1).chopped(1);
    bob.sendLine("NOTICE zeph :\x01PING " + stamp + "\x01");
    QVERIFY(me.showsAny({"bob: *** bob Ping is 0 secs.", "bob: *** bob Ping is 1 secs."}));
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

QTEST_MAIN(TestDispatchServers)
#include "tst_dispatch_servers.moc"
