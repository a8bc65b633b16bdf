// Script objects on a real ngircd: our client is op in a channel, other
// users join, and the greeter, auto-op, auto-voice and on-text act on them.
#include "scripts/scriptengine.h"
#include "scripts/scriptlibrary.h"
#include "support/ircclient.h"
#include "support/liveclient.h"
#include "support/ngircd.h"
#include "support/paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// The engine's actions on the live client, as app wires them.
class LiveScriptActions : public ScriptActions {
public:
    // Only a reference is kept, so the client must outlive these actions.
    explicit LiveScriptActions(LiveClient& client) : m_client(client) {}
    // Script lines go out through the automatic send path.
    void sendLine(const QString& line) override { m_client.connection->sendAutomatic(line); }
    void writeChatLine(Tpickeritem& chat, const QString& text, int style) override {
        m_client.chats.writeChatLine(&chat, text, style);
    }
    QString ownNick() const override { return m_client.connection->defaultNick(); }
    void startKickbanWhois(const QString& nick, Tpickeritem& chat) override {
        // The whois is tagged "kickban", carries the chat, and is sent on the automatic lane.
        m_client.connection->inquiries().whois(nick, QStringLiteral("kickban"), &chat,
                                               SendLane::Automatic);
    }
    // File offers are ignored here.
    void offerFile(const QString&, const QString&, const QString&) override {}

private:
    LiveClient& m_client;
};

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    // This checks only that the write did not fail, not that every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Returns a predicate that matches any received line containing the text.
LineLog::Predicate containing(const QString& text) {
    return [text](const QString& line) { return line.contains(text); };
}

} // namespace

class TestScriptsServers : public QObject {
    Q_OBJECT
private slots:
    void objectsActOnJoiningUsers();
    void programLoadsTheLastScriptAndKeepsIt();
};

void TestScriptsServers::objectsActOnJoiningUsers() {
    QTemporaryDir home;
    const QString root = home.path() + u'/';
    const QString objects = root + QStringLiteral("scripts/objects/");
    QVERIFY(QDir().mkpath(objects));
    // channel=All covers every channel. <channel>, <nick>, <yournick> and <word> are filled in on
    // each join, as checked below.
    QVERIFY(writeFile(objects + "greet.obj",
                      "[DATA]\ntype=channelautogreet\nchannel=All\n"
                      "message=Welcome to <channel>, <nick>! from <yournick> <word>\n"
                      "sendto=0\nsendnicklist=\nsendas=1\n"));
    // Ops for bob by his whole mask only; voice for everyone on the channel.
    QVERIFY(writeFile(objects + "ops.obj", "[DATA]\ntype=channelautoop\nchannel=#scripts\n"
                                           "addresslist=carol!*@*,bob!*@*,\n"));
    // The channel is written as #SCRIPTS, yet the +v for bob below shows it still matches
    // #scripts.
    QVERIFY(writeFile(objects + "voices.obj", "[DATA]\ntype=channelautovoice\nchannel=#SCRIPTS\n"
                                              "addresslist=*!*@*,\n"));
    // The reply is triggered by lines that contain a word from the list.
    QVERIFY(writeFile(objects + "answer.obj", "[DATA]\ntype=channelautoontext\nchannel=all\n"
                                              "message=<nick> said <word>\nwordlist=hello,\n"
                                              "messageoption=3\n"));
    // maxobject=3 with entries 0 to 3 gives the four objects counted below.
    QVERIFY(writeFile(root + "scripts/live.sct", "[DATA]\nmaxobject=3\n0=1,greet\n1=1,ops\n"
                                                 "2=1,voices\n3=1,answer\n"));
    ScriptLibrary library(root);
    QVERIFY(library.loadAtStart(QStringLiteral("live")));
    QCOMPARE(library.objects().size(), std::size_t(4));

    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    LiveClient me;
    LiveScriptActions actions(me);
    ScriptEngine engine;
    engine.setActions(&actions);
    engine.setObjects(&library.objects());
    // Client events are forwarded to the engine here, and this is what lets the scripts see the
    // live client's events.
    me.events.forward = &engine;
    QVERIFY(me.logIn(server.port(), "zeph"));
    me.connection->sendLine("JOIN #scripts");
    QTRY_VERIFY(me.registry.findchannel("#scripts"));
    // The auto-op and auto-voice MODE commands need us to be op, so users join only after our
    // status reads op.
    QTRY_COMPARE(me.registry.findchannel("#scripts")->mystatus, QStringLiteral("op"));

    IrcTestClient bob;
    QVERIFY(bob.connectAndRegister(server.port(), "bob"));
    bob.sendLine("JOIN #scripts");
    // On a join, which carries no text, the test expects "zemptyslotx" where <word> was.
    QVERIFY(!bob.waitForLine(containing(" NOTICE bob :Welcome to #scripts, bob! from zeph "
                                        "zemptyslotx"))
                 .isEmpty());
    // bob matches bob!*@* in the op list and *!*@* in the voice list, so he gets both.
    QVERIFY(!bob.waitForLine(containing(" MODE #scripts +o bob")).isEmpty());
    QVERIFY(!bob.waitForLine(containing(" MODE #scripts +v bob")).isEmpty());

    IrcTestClient dave;
    QVERIFY(dave.connectAndRegister(server.port(), "dave"));
    dave.sendLine("JOIN #scripts");
    QVERIFY(!dave.waitForLine(containing(" NOTICE dave :Welcome to #scripts, dave!")).isEmpty());
    // The voice is sent after any op would be: once it is here, an op
    // would have come before it.
    QVERIFY(!dave.waitForLine(containing(" MODE #scripts +v dave")).isEmpty());
    // dave matches no op mask, so none of the lines he received may give him +o.
    for (const QString& line : dave.lines())
        QVERIFY2(!line.contains(" MODE #scripts +o dave"), qPrintable(line));

    dave.sendLine("PRIVMSG #scripts :well hello there");
    // The reply goes to the channel, so bob sees it, and our own copy is shown in our chat.
    QVERIFY(!bob.waitForLine(containing(" PRIVMSG #scripts :dave said hello")).isEmpty());
    QVERIFY(me.shows("#scripts: <zeph> dave said hello"));
    bob.quit();
    dave.quit();
}

void TestScriptsServers::programLoadsTheLastScriptAndKeepsIt() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.logText()));
    QTemporaryDir home;
    const QString root = home.path() + u'/';
    // The home holds one greeter object for #lobby, a script that lists it, and an ini that names
    // that script as the last one.
    QVERIFY(QDir().mkpath(root + QStringLiteral("scripts/objects")));
    QVERIFY(writeFile(root + "scripts/objects/hello.obj",
                      "[DATA]\ntype=channelautogreet\nchannel=#lobby\nmessage=Hi <nick>\n"
                      "sendto=0\nsendnicklist=\nsendas=1\n"));
    QVERIFY(writeFile(root + "scripts/welcome.sct", "[DATA]\nmaxobject=0\n0=1,hello\n"));
    QVERIFY(writeFile(root + "zephlin.ini", "[USER]\nnicks=scripter,\nlastnick=scripter\n"
                                            "[SCRIPTS]\nlast=welcome\n"));

    IrcTestClient watcher;
    // watcher joins first, so #lobby already exists when the program joins it from its URL, where
    // %23 stands for #.
    QVERIFY(watcher.connectAndRegister(server.port(), QStringLiteral("watcher")));
    watcher.sendLine(QStringLiteral("JOIN #lobby"));
    QVERIFY(!watcher.waitForLine(QStringLiteral(":irc.test.local 366")).isEmpty());
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(zephlinBinary(), {QStringLiteral("--home"), home.path(),
                                QStringLiteral("--ident-port"), QStringLiteral("0"),
                                QStringLiteral("irc://127.0.0.1:%1/%23lobby").arg(server.port())});
    QVERIFY2(app.waitForStarted(5000), qPrintable(zephlinBinary()));
    const QString joined = watcher.waitForLine(QStringLiteral(":scripter!"), 15000);
    // The first line watcher sees from scripter must be the program's own JOIN.
    QVERIFY2(joined.endsWith(QLatin1String("JOIN :#lobby")), qPrintable(joined));

    // The program saw its own join before this one, so the greeter acts.
    IrcTestClient joiner;
    QVERIFY(joiner.connectAndRegister(server.port(), QStringLiteral("joiner")));
    joiner.sendLine(QStringLiteral("JOIN #lobby"));
    QVERIFY(!joiner.waitForLine(containing(" NOTICE joiner :Hi joiner"), 10000).isEmpty());

    app.terminate(); // SIGTERM
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 0);
    QFile ini(root + "zephlin.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The ini was written with LF line ends. Finding CRLF lines shows the program rewrote it on
    // exit and kept last=welcome.
    QVERIFY(ini.readAll().contains("[SCRIPTS]\r\nlast=welcome\r\n"));
    joiner.quit();
    watcher.quit();
}

QTEST_MAIN(TestScriptsServers)
#include "tst_scripts_servers.moc"
