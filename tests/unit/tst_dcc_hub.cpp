// The DCC hub as the program wires it: the connection's offers and requests
// reach chats and transfers, and a sound request never sends a file from
// outside the sound folder.
#include "commands/themesending.h"
#include "dcc/connectiondcclink.h"
#include "dcc/dcchub.h"
#include "dcc/filetransfers.h"
#include "support/dispatchharness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// Keeps each ignore as "nick address minutes"; every other protection call goes to NullProtection.
struct RecordingProtection : NullProtection {
    QStringList added;
    void addIgnore(const QString& nick, const QString& address, int minutes) override {
        added << QStringLiteral("%1 %2 %3").arg(nick, address).arg(minutes);
    }
};

// The real connection, link and hub against a scripted server.
struct HubHarness {
    // Put into the connection's services, so DCC requests it dispatches reach the hub once setHub
    // links the two.
    DccOffersForwarder forward;
    RecordingProtection protection;
    // The harness logs in as "me" and calls the lambda to wire its services; forward and
    // protection are declared above, so they exist when the lambda runs.
    DispatchHarness h{QStringLiteral("me"), true, [this](ConnectionServices& wired) {
                          wired.dcc = &forward;
                          wired.protection = &protection;
                      }};
    // Declared after h because it takes the harness's connection; the hub below takes this link.
    ConnectionDccLink link{*h.connection};
    // The hub gets the harness's UI, registry and settings, and the system temp folder with a
    // final separator as its folder.
    DccHub hub{link, h.ui, h.registry, h.settings, QDir::tempPath() + u'/'};

    explicit HubHarness(const QString& soundFolder) {
        forward.setHub(&hub);
        h.sounds.folder = soundFolder;
        h.sounds.accept = true;
        // The hub asks for the folder through this function, so each call reads h.sounds.folder as
        // it is then.
        hub.setSoundFolder([this] { return h.sounds.folder; });
    }
    QStringList fileOffers() const {
        QStringList offers;
        // The literal is split after \x01 because D is a hex digit: written together, "\x01DCC"
        // would read as one longer escape.
        for (const QString& line : h.sent)
            if (line.contains(QStringLiteral("\x01"
                                             "DCC SEND ")))
                offers << line;
        return offers;
    }
};

// True only if the file opened and all four bytes were written.
bool makeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4;
}

} // namespace

class TestDccHub : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void soundRequests_data();
    void soundRequests();
    void sendfileChecksThePathItself_data();
    void sendfileChecksThePathItself();
    void linkReachesTheConnection();
    void sendTheme_data();
    void sendTheme();
    void showThemeInfo_data();
    void showThemeInfo();

private:
    // Built once in initTestCase and shared by every test: sounds holding bell.wav and
    // sub/inner.wav, with x.wav and secret.wav beside it.
    QTemporaryDir m_root;
    QString m_folder;
};

void TestDccHub::initTestCase() {
    QVERIFY(m_root.isValid());
    const QDir root(m_root.path());
    QVERIFY(root.mkpath("sounds/sub"));
    // Canonical, so the folder handed to the hub matches paths whose symlinks are resolved.
    m_folder = QFileInfo(root.filePath("sounds")).canonicalFilePath();
    const QDir folder(m_folder);
    QVERIFY(makeFile(folder.filePath("bell.wav")));
    QVERIFY(makeFile(folder.filePath("sub/inner.wav")));
    QVERIFY(makeFile(root.filePath("x.wav")));
    QVERIFY(makeFile(root.filePath("secret.wav")));
    // link.wav points at secret.wav beside the folder, and up points at the folder's parent, so
    // up/secret.wav resolves outside.
    QVERIFY(QFile::link(root.filePath("secret.wav"), folder.filePath("link.wav")));
    QVERIFY(QFile::link(m_root.path(), folder.filePath("up")));
}

// "!me name" from another user, through the dispatcher, the hub and the
// transfers: only the plain sound in the folder is offered.
void TestDccHub::soundRequests_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");
    QTest::newRow("a sound in the folder") << "bell.wav" << true;
    QTest::newRow("other case") << "BELL.WAV" << true;
    QTest::newRow("parent folder") << "../x.wav" << false;
    QTest::newRow("parent folder, backslash") << "..\\x.wav" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("link out of the folder") << "link.wav" << false;
    QTest::newRow("through a linked folder") << "up/secret.wav" << false;
    QTest::newRow("subfolder") << "sub/inner.wav" << false;
}

void TestDccHub::soundRequests() {
    QFETCH(QString, name);
    QFETCH(bool, offered);
    HubHarness t(m_folder);
    // bob's line goes through the dispatcher as if the server had sent it.
    t.h.recv(":bob!b@h PRIVMSG me :!me " + name);
    const QStringList offers = t.fileOffers();
    QCOMPARE(offers.size(), offered ? 1 : 0);
    // A transfer row appears exactly when an offer line does.
    QCOMPARE(t.hub.transfers().outbound().rows(), offered ? 1 : 0);
    // Whatever letter case was asked for, the offer names the file as it is on disk, unquoted.
    if (offered)
        QVERIFY2(offers.first().startsWith("PRIVMSG bob :\x01"
                                           "DCC SEND bell.wav "),
                 qPrintable(offers.first()));
}

// The hub does not trust the path it is handed either.
void TestDccHub::sendfileChecksThePathItself_data() {
    QTest::addColumn<QString>("path"); // relative to the sound folder's parent
    QTest::addColumn<bool>("offered");
    QTest::newRow("inside") << "sounds/bell.wav" << true;
    QTest::newRow("in a subfolder") << "sounds/sub/inner.wav" << true;
    QTest::newRow("dots out") << "sounds/../x.wav" << false;
    QTest::newRow("beside the folder") << "secret.wav" << false;
    QTest::newRow("link out") << "sounds/link.wav" << false;
    QTest::newRow("linked folder") << "sounds/up/secret.wav" << false;
    QTest::newRow("the folder itself") << "sounds" << false;
    QTest::newRow("missing") << "sounds/none.wav" << false;
    QTest::newRow("absolute elsewhere") << "/etc/passwd" << false;
}

void TestDccHub::sendfileChecksThePathItself() {
    QFETCH(QString, path);
    QFETCH(bool, offered);
    HubHarness t(m_folder);
    // Here the whole path reaches sendfile, so a subfolder of the sound folder is accepted, unlike
    // in the "!me" request.
    t.hub.sendfile(QStringLiteral("bob"), QDir(m_root.path()).filePath(path));
    QCOMPARE(t.fileOffers().size(), offered ? 1 : 0);

    // Without a sound folder nothing goes.
    HubHarness none{QString()};
    none.hub.sendfile(QStringLiteral("bob"), QDir(m_root.path()).filePath(path));
    QCOMPARE(none.fileOffers().size(), 0);
}

void TestDccHub::linkReachesTheConnection() {
    HubHarness t(m_folder);
    QCOMPARE(t.link.defaultNick(), QStringLiteral("me"));
    QCOMPARE(t.link.localAddress(), QStringLiteral("127.0.0.1"));
    // ignoreUser adds an ignore with -1 minutes.
    t.link.ignoreUser(QStringLiteral("bob"), QStringLiteral("b@h"));
    QCOMPARE(t.protection.added, QStringList{"bob b@h -1"});
    t.link.setStatus(QStringLiteral("DCC status"));
    QCOMPARE(t.h.ui.statuses.last(), QStringLiteral("DCC status"));
    // A queued offer's line goes through the dispatcher again.
    t.link.redispatch(QStringLiteral(":bob!b@h PRIVMSG me :hello again"));
    QVERIFY(t.h.registry.findprivate(QStringLiteral("bob")));
    t.link.sendLine(QStringLiteral("PRIVMSG bob :hi"));
    QCOMPARE(t.h.sent.last(), QStringLiteral("PRIVMSG bob :hi"));
    QCOMPARE(t.link.formatDccChatLine(QStringLiteral("bob"), QStringLiteral("hi")),
             QStringLiteral("<bob> hi"));
}

// "Send Theme...": after "Send", the theme file and then its picture, both
// marked as theme parts; the dialog shows the nick and the theme's name.
void TestDccHub::sendTheme_data() {
    QTest::addColumn<bool>("tileon");
    QTest::addColumn<QString>("tilename");
    QTest::addColumn<bool>("send");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("with a picture: two offers")
        << true << "stars.bmp" << true << QStringList{"Night.zthzzz", "stars.bmpzzz"};
    // With tileon false, the tilename is not offered, whatever it holds.
    QTest::newRow("without a picture: one offer")
        << false << "l" << true << QStringList{"Night.zthzzz"};
    QTest::newRow("picture outside the themes folder is not sent")
        << true << "../secret.wav" << true << QStringList{"Night.zthzzz"};
    // Answering false sends neither file.
    QTest::newRow("cancel sends nothing") << true << "stars.bmp" << false << QStringList{};
}

void TestDccHub::sendTheme() {
    QFETCH(bool, tileon);
    QFETCH(QString, tilename);
    QFETCH(bool, send);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("themes"));
    QVERIFY(makeFile(dir.path() + "/secret.wav"));
    const QString themes = dir.path() + "/themes/";
    QVERIFY(makeFile(themes + "Night.zth"));
    QVERIFY(makeFile(themes + "stars.bmp"));
    HubHarness t(m_folder);
    QStringList shown;
    // Holds the dialog's answer callback, so the test can answer after checking that nothing was
    // sent.
    std::function<void(bool)> answer;
    // The prompt lambda records the nick and theme name and keeps the callback instead of
    // answering.
    ThemeSending sending(t.hub, t.h.chats, themes,
                         [&](const QString& nick, const QString& name, auto answered) {
                             shown << nick << name;
                             answer = std::move(answered);
                         });
    theme record;
    record.name = QStringLiteral("Night");
    record.tileon = tileon;
    record.tilename = tilename;
    // sendTheme only shows the prompt; offers go out when the answer comes.
    sending.sendTheme(record, QStringLiteral("bob"));
    QCOMPARE(shown, (QStringList{"bob", "Night"}));
    QVERIFY(t.fileOffers().isEmpty()); // nothing before the answer
    QVERIFY(answer);
    answer(send);
    const QStringList offers = t.fileOffers();
    QCOMPARE(offers.size(), offered.size());
    // Offer names are quoted with "zzz" added, the theme file first and its picture second; a
    // picture path leading out of the themes folder is dropped.
    for (qsizetype i = 0; i < offers.size(); ++i)
        QVERIFY2(offers[i].startsWith("PRIVMSG bob :\x01"
                                      "DCC SEND \"" +
                                      offered[i] + "\" "),
                 qPrintable(offers[i]));
}

void TestDccHub::showThemeInfo_data() {
    QTest::addColumn<QString>("themeerrors");
    QTest::addColumn<QStringList>("errorLines");
    QTest::newRow("no errors") << "" << QStringList{"--Errors: None."};
    QTest::newRow("two errors") << "THEME ERROR - one\x01THEME ERROR - two\x01"
                                << QStringList{"--Errors:", "-- THEME ERROR - one",
                                               "-- THEME ERROR - two"};
}

void TestDccHub::showThemeInfo() {
    QFETCH(QString, themeerrors);
    QFETCH(QStringList, errorLines);
    HubHarness t(m_folder);
    t.h.recv(":me!m@h JOIN #t");
    Tpickeritem* chat = t.h.channel("#t");
    QVERIFY(chat);
    // No themes folder or prompt is needed just to show information.
    ThemeSending sending(t.hub, t.h.chats, QString(), {});
    LoadedTheme loaded;
    loaded.record.name = QStringLiteral("Night");
    loaded.record.Author = QStringLiteral("Sam");
    loaded.record.Description = QStringLiteral("Dark blue");
    // Errors are run together, each ending in \x01; each one becomes a "-- " line, and an empty
    // text gives "--Errors: None.".
    loaded.themeerrors = themeerrors;
    t.h.chats.written.clear();
    sending.showThemeInfo(*chat, loaded);
    const QString rule = QStringLiteral("------------------------------");
    const QStringList expected =
        QStringList{rule, "------ Theme Information -----", "--Name: Night", "--Author: Sam",
                    "--Description: Dark blue"} +
        errorLines + QStringList{rule};
    QCOMPARE(t.h.chats.linesIn(chat->caption), expected);
    // Every line is written in style 0.
    for (const auto& w : t.h.chats.written)
        QCOMPARE(w.style, 0);
}

QTEST_MAIN(TestDccHub)
#include "tst_dcc_hub.moc"
