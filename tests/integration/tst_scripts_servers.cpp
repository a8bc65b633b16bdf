// Script objects on a real ngircd: our client is op in a channel, other
// users join, and the greeter, auto-op, auto-voice and on-text act on them.
#include "scripts/scriptengine.h"
#include "scripts/scriptlibrary.h"
#include "support/ircclient.h"
#include "support/liveclient.h"
#include "support/ngircd.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// The engine's actions on the live client, as app wires them.
class LiveScriptActions : public ScriptActions {
public:
    explicit LiveScriptActions(LiveClient& client) : m_client(client) {}
    void sendLine(const QString& line) override { m_client.connection->sendAutomatic(line); }
    void writeChatLine(Tpickeritem& chat, const QString& text, int style) override {
        m_client.chats.writeChatLine(&chat, text, style);
    }
    QString ownNick() const override { return m_client.connection->defaultNick(); }
    void startKickbanWhois(const QString& nick, Tpickeritem& chat) override {
        m_client.connection->inquiries().whois(nick, QStringLiteral("kickban"), &chat,
                                               SendLane::Automatic);
    }
    void offerFile(const QString&, const QString&, const QString&) override {}

private:
    LiveClient& m_client;
};

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

LineLog::Predicate containing(const QString& text) {
    return [text](const QString& line) { return line.contains(text); };
}

} // namespace

class TestScriptsServers : public QObject {
    Q_OBJECT
private slots:
    void objectsActOnJoiningUsers();
};

void TestScriptsServers::objectsActOnJoiningUsers() {
    QTemporaryDir home;
    const QString root = home.path() + u'/';
    const QString objects = root + QStringLiteral("scripts/objects/");
    QVERIFY(QDir().mkpath(objects));
    QVERIFY(writeFile(objects + "greet.obj",
                      "[DATA]\ntype=channelautogreet\nchannel=All\n"
                      "message=Welcome to <channel>, <nick>! from <yournick> <word>\n"
                      "sendto=0\nsendnicklist=\nsendas=1\n"));
    // Ops for bob by his whole mask only; voice for everyone on the channel.
    QVERIFY(writeFile(objects + "ops.obj", "[DATA]\ntype=channelautoop\nchannel=#scripts\n"
                                           "addresslist=carol!*@*,bob!*@*,\n"));
    QVERIFY(writeFile(objects + "voices.obj", "[DATA]\ntype=channelautovoice\nchannel=#SCRIPTS\n"
                                              "addresslist=*!*@*,\n"));
    QVERIFY(writeFile(objects + "answer.obj", "[DATA]\ntype=channelautoontext\nchannel=all\n"
                                              "message=<nick> said <word>\nwordlist=hello,\n"
                                              "messageoption=3\n"));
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
    me.events.forward = &engine;
    QVERIFY(me.logIn(server.port(), "zeph"));
    me.connection->sendLine("JOIN #scripts");
    QTRY_VERIFY(me.registry.findchannel("#scripts"));
    QTRY_COMPARE(me.registry.findchannel("#scripts")->mystatus, QStringLiteral("op"));

    IrcTestClient bob;
    QVERIFY(bob.connectAndRegister(server.port(), "bob"));
    bob.sendLine("JOIN #scripts");
    QVERIFY(!bob.waitForLine(containing(" NOTICE bob :Welcome to #scripts, bob! from zeph "
                                        "zemptyslotx"))
                 .isEmpty());
    QVERIFY(!bob.waitForLine(containing(" MODE #scripts +o bob")).isEmpty());
    QVERIFY(!bob.waitForLine(containing(" MODE #scripts +v bob")).isEmpty());

    IrcTestClient dave;
    QVERIFY(dave.connectAndRegister(server.port(), "dave"));
    dave.sendLine("JOIN #scripts");
    QVERIFY(!dave.waitForLine(containing(" NOTICE dave :Welcome to #scripts, dave!")).isEmpty());
    // The voice is sent after any op would be: once it is here, an op
    // would have come before it.
    QVERIFY(!dave.waitForLine(containing(" MODE #scripts +v dave")).isEmpty());
    for (const QString& line : dave.lines())
        QVERIFY2(!line.contains(" MODE #scripts +o dave"), qPrintable(line));

    dave.sendLine("PRIVMSG #scripts :well hello there");
    QVERIFY(!bob.waitForLine(containing(" PRIVMSG #scripts :dave said hello")).isEmpty());
    QVERIFY(me.shows("#scripts: <zeph> dave said hello"));
    bob.quit();
    dave.quit();
}

QTEST_MAIN(TestScriptsServers)
#include "tst_scripts_servers.moc"
