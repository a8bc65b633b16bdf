#include "app/ircurl.h"

#include <QTest>

using namespace zephlin;

class TestAppCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parsesIrcUrls_data();
    void parsesIrcUrls();
    void parsesArguments_data();
    void parsesArguments();
};

void TestAppCommandLine::parsesIrcUrls_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("channel");
    QTest::newRow("host only") << "irc://127.0.0.1" << true << "127.0.0.1" << "6667" << "";
    QTest::newRow("host and port") << "irc://localhost:7000" << true << "localhost" << "7000" << "";
    QTest::newRow("bare channel") << "irc://h:1/room" << true << "h" << "1" << "#room";
    // "%23" is decoded, so the encoded and the literal hash both give "#room".
    QTest::newRow("encoded hash") << "irc://h/%23room" << true << "h" << "6667" << "#room";
    QTest::newRow("literal hash") << "irc://h/#room" << true << "h" << "6667" << "#room";
    QTest::newRow("flags after comma") << "irc://h/room,needpass" << true << "h" << "6667"
                                       << "#room";
    QTest::newRow("trailing slash") << "irc://h/" << true << "h" << "6667" << "";
    QTest::newRow("ircs default port") << "ircs://irc.example.org/room" << true
                                       << "irc.example.org" << "+6697" << "#room";
    QTest::newRow("ircs with port") << "IRCS://h:7070" << true << "h" << "+7070" << "";
    QTest::newRow("ircs without host") << "ircs:///room" << false << "" << "" << "";
    QTest::newRow("wrong scheme") << "http://h/room" << false << "" << "" << "";
    QTest::newRow("no host") << "irc:///room" << false << "" << "" << "";
}

void TestAppCommandLine::parsesIrcUrls() {
    QFETCH(QString, url);
    QFETCH(bool, valid);
    const std::optional<IrcUrl> parsed = parseIrcUrl(url);
    QCOMPARE(parsed.has_value(), valid);
    // Rows that must fail carry an empty host, port and channel, and these are never compared.
    if (!valid)
        return;
    QTEST(parsed->host, "host");
    QTEST(parsed->port, "port");
    QTEST(parsed->channel, "channel");
}

void TestAppCommandLine::parsesArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("hasUrl");
    QTest::addColumn<bool>("failed");
    // --home takes its value from the next argument or after "=", and a URL may follow as a bare
    // argument. An unknown option or an unparsable URL sets error.
    QTest::newRow("nothing") << QStringList{"zephlinirc"} << "" << false << false;
    QTest::newRow("home and url") << QStringList{"zephlinirc", "--home", "/tmp/z", "irc://h/c"}
                                  << "/tmp/z" << true << false;
    QTest::newRow("home with equals") << QStringList{"zephlinirc", "--home=/tmp/y"} << "/tmp/y"
                                      << false << false;
    QTest::newRow("unknown option") << QStringList{"zephlinirc", "--frobnicate"} << "" << false
                                    << true;
    QTest::newRow("bad url") << QStringList{"zephlinirc", "irc:nothing"} << "" << false << true;
    QTest::newRow("ircs url") << QStringList{"zephlinirc", "ircs://h/c"} << "" << true << false;
}

void TestAppCommandLine::parsesArguments() {
    QFETCH(QStringList, arguments);
    const CommandLine line = parseCommandLine(arguments);
    QTEST(line.home, "home");
    QTEST(line.url.has_value(), "hasUrl");
    // Only whether an error text exists is checked, not its wording.
    QTEST(!line.error.isEmpty(), "failed");
}

QTEST_GUILESS_MAIN(TestAppCommandLine)
#include "tst_app_commandline.moc"
