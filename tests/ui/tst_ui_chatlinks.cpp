// Clicks on links in a chat page of the main window, wired as the program
// wires them, against a client logged in to a scripted server: what is sent,
// which chat opens, what is asked and what the browser is handed.
#include "app/application.h"
#include "support/liveclient.h"
#include "support/scriptedserver.h"
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"
#include "ui/chats/chatlinkactions.h"
#include "ui/chats/chatpage.h"
#include "ui/chats/chatpanels.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/chattext/tchattext.h"
#include "ui/mainwindow.h"

#include <QTemporaryDir>
#include <QTest>

// Clicks on links in a shown chat page, against a client logged in to a ScriptedServer, and
// records what each click causes: lines the server receives, private chats opened in the registry,
// questions the ui asks, DCC chat offers, lines written to chats, and programs handed to the
// starter. LinkedWindow owns the window, the client and the recording fakes, and its start must
// run before show or click. start logs in, installs the shipped themes into a temporary folder,
// attaches the chats, then builds ChatLinkActions from those parts and gives it to the chat
// panels. clicks runs one table row per link kind. The last test starts Application from a command
// line and checks that its own wiring joins a clicked channel.
class TestUiChatLinks : public QObject {
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void linksInAPrivateChat();
    void theProgramWiresItsChatPages();
};

namespace {
// Own nick for the login. The "own nick" row writes it as ZEPH and expects no effect, so the link
// code matches it without regard to case.
const QString Me = QStringLiteral("zeph");

// Keeps only the nicks offered a DCC chat. File offers and sends do nothing here.
struct RecordingDcc : DccActions {
    QStringList offers;
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString& nick) override { offers << nick; }
    void sendToChat(Tpickeritem&, const QByteArray&) override {}
};

// The main window's chat pages on a logged-in client, with the link actions.
struct LinkedWindow {
    QTemporaryDir dir;
    ScriptedServer server;
    LiveClient me;
    // Members are built in declaration order, so me must stand before window, and dir, me and
    // starter before web.
    MainWindow window{me.settings, me.servers};
    QStringList uses = defaultthemeuses();
    RecordingDcc dcc;
    QStringList opened;
    // The value the starter reports to its done callback. linksInAPrivateChat sets it to false so
    // that every launch counts as failed.
    bool browserFound = true;
    struct Starter : ProgramStarter {
        LinkedWindow* w;
        explicit Starter(LinkedWindow* window) : w(window) {}
        void start(const QString& program, const QStringList& arguments,
                   std::function<void(bool)> done) override {
            w->opened << program + QLatin1Char('|') + arguments.join(u' ');
            // done runs at once, so any fallback to a second program happens inside the same
            // click.
            done(w->browserFound);
        }
    } starter{this};
    // The directory is passed with a trailing slash.
    WebLinks web{me.settings.browser, starter, me.ui, dir.path() + QStringLiteral("/")};
    std::unique_ptr<ChatLinkActions> links;

    bool start() {
        // The welcome is sent only once the login's USER line arrives, naming Me as the nick.
        QObject::connect(&server, &ScriptedServer::lineReceived, &server, [this](const QString& l) {
            if (l.startsWith(QLatin1String("USER "))) server.sendWelcome(Me);
        });
        if (!me.logIn(server.port(), Me)) return false;
        const QString themes = dir.path() + QStringLiteral("/themes/");
        QDir().mkpath(themes);
        installshippedthemes(themes);
        // The callback reads the connection's default nick on each call rather than keeping a
        // copy.
        window.attachChats(me.registry, themes, &uses,
                           [this] { return me.connection->defaultNick(); });
        ChatLinkActions::Parts parts;
        parts.pages = window.chatPanels();
        parts.sender = me.sender.get();
        parts.connection = me.connection.get();
        parts.writer = &me.chats;
        parts.settings = &me.settings;
        parts.ui = &me.ui;
        parts.dcc = &dcc;
        parts.web = &web;
        links = std::make_unique<ChatLinkActions>(parts);
        // parts.pages comes from chatPanels(), so this runs after attachChats, and the panels then
        // route link clicks to these actions.
        window.chatPanels()->setLinkActions(links.get());
        window.resize(900, 600);
        window.show();
        // False if the window is never exposed, which fails QVERIFY(w.start()).
        return QTest::qWaitForWindowExposed(&window);
    }

    Tchattext* show(Tpickeritem* chat, const QString& line) {
        // Selects the chat first so that its page is the one on screen when the line arrives.
        me.registry.select(me.registry.rowOf(chat));
        me.chats.writeChatLine(chat, line, 1);
        Tchattext* view = window.chatPanels()->pageOf(*chat)->chattext();
        // Polls until the view's last visible run is the chat's last run, meaning the new line is
        // laid out and shown. refresh makes the view catch up on each poll.
        if (!QTest::qWaitFor([&] {
                view->refresh();
                return view->visible().lastrun == chat->chattext->runcount() - 1;
            }))
            qWarning("the line was not shown");
        return view;
    }

    // Moves over the run that holds `word` and clicks it.
    static void click(Tchattext* view, const QString& word, Qt::MouseButton button) {
        const ChatTextModel& model = view->model();
        QVERIFY(!view->visible().empty());
        // Searches from the last run backwards, so the newest line holding the word wins.
        qsizetype run = model.runcount() - 1;
        while (run >= 0 && !model.runtext(run).contains(word))
            --run;
        QVERIFY(run >= 0);
        const qsizetype row = model.rowofrun(run);
        // Centre of the run: half its width across, and half the row height below the row's screen
        // y, measured from the view's current top row.
        const QPoint point(model.run(run).x + model.run(run).width / 2,
                           model.screeny(row, view->visible().toprow) + model.rowheight(row) / 2);
        // Moving to (1,1) first makes the next move a real change of position, so the hover is
        // worked out again.
        QTest::mouseMove(view, QPoint(1, 1));
        QTest::mouseMove(view, point);
        // The hover must already have found a link there, otherwise the click would test nothing.
        QVERIFY(view->link().islink());
        QTest::mouseClick(view, button, {}, point);
    }
};
} // namespace

// Columns: the line written into #here, the word to click, the right flag, the line the server
// must receive ("" for none), and the expected effects in the order clicks() collects them.
void TestUiChatLinks::clicks_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("effects");
    // The notice that a sound request writes into #here, in both sound rows.
    const QString request = QStringLiteral("- Requesting tune.mp3 from Bob.");
    QTest::newRow("channel joins") << "<Bob> try #there now"
                                   << "#there" << false << "JOIN #there" << QStringList{};
    QTest::newRow("nick opens a private chat")
        << "<Bob> hi"
        << "<Bob>" << false << "" << QStringList{"private Bob"};
    QTest::newRow("nick with another button asks for a DCC chat")
        << "<Bob> hi"
        << "<Bob>" << true << ""
        << QStringList{"ask Are you sure you want to Start a DCC Chat with Bob?", "dcc Bob"};
    QTest::newRow("own nick does nothing") << "<ZEPH> hi"
                                           << "<ZEPH>" << false << "" << QStringList{};
    QTest::newRow("sound file is requested in the channel")
        << "<Bob> have tune.mp3"
        << "tune" << false << "PRIVMSG #here :!Bob tune.mp3"
        << QStringList{"line #here: " + request};
    QTest::newRow("sound request kept private")
        << "<Bob> have tune.mp3"
        << "tune" << true << "PRIVMSG Bob :!Bob tune.mp3" << QStringList{"line #here: " + request};
    QTest::newRow("web address goes to the desktop")
        << "<Bob> see www.example.org/page"
        << "www." << false << "" << QStringList{"open xdg-open|http://www.example.org/page"};
}

// `right` is also the switch of the row: private sound requests, and for
// nicks the right button.
void TestUiChatLinks::clicks() {
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(bool, right);
    QFETCH(QString, sent);
    QFETCH(QStringList, effects);
    LinkedWindow w;
    QVERIFY(w.start());
    // right also chooses whether sound requests go privately to the nick. It must be set before
    // the click.
    w.me.settings.sound.rprivate = right;
    w.me.registry.openchannel(QStringLiteral("#here"));
    Tpickeritem* chat = w.me.registry.findchannel(QStringLiteral("#here"));
    Tchattext* view = w.show(chat, line);
    // Drops the lines and server traffic from login and show, so only the click's effects are
    // compared.
    w.me.chats.lines.clear();
    w.server.clearReceived();
    const bool nick = word.startsWith(u'<');
    // The right button is used only on nick rows. Sound rows always click with the left button and
    // take right through rprivate.
    w.click(view, word, nick && right ? Qt::RightButton : Qt::LeftButton);
    // Answers the pending question, such as the DCC confirmation, so that the offer which follows
    // a yes gets recorded.
    w.me.ui.answerPending();
    // waitForLine returns the awaited line, so comparing it with sent fails if the line never
    // arrives.
    if (!sent.isEmpty()) QCOMPARE(w.server.waitForLine(sent), sent);
    QStringList seen;
    // seen is built in a fixed order (private, ask, dcc, line, open), which each data row's
    // effects list follows.
    if (w.me.registry.findprivate(QStringLiteral("Bob"))) seen << QStringLiteral("private Bob");
    for (const QString& question : w.me.ui.questions)
        seen << "ask " + question;
    for (const QString& offer : w.dcc.offers)
        seen << "dcc " + offer;
    for (const QString& written : w.me.chats.lines)
        seen << "line " + written;
    for (const QString& address : w.opened)
        seen << "open " + address;
    QCOMPARE(seen, effects);
}

void TestUiChatLinks::linksInAPrivateChat() {
    LinkedWindow w;
    QVERIFY(w.start());
    // Opens a private chat with Bob, passing an empty second argument.
    Tpickeritem* bob = w.me.registry.openprivate(QStringLiteral("Bob"), QString());
    Tchattext* view = w.show(bob, QStringLiteral("<Bob> have tune.mp3 and http://Example.org"));
    // Left click on the sound file name in a private chat.
    w.click(view, QStringLiteral("tune"), Qt::LeftButton);
    // Requests in a private chat always go to the nick.
    QCOMPARE(w.server.waitForLine(QStringLiteral("PRIVMSG Bob :!Bob")),
             QStringLiteral("PRIVMSG Bob :!Bob tune.mp3"));

    // The configured program, then the desktop's, then no browser at all.
    w.me.settings.browser = {true, QStringLiteral("/opt/web/browse")};
    w.browserFound = false;
    w.click(view, QStringLiteral("http"), Qt::LeftButton);
    QCOMPARE(w.opened,
             (QStringList{"/opt/web/browse|http://Example.org/", "xdg-open|http://Example.org/"}));
    // The failure ends as a status message, not a question.
    QCOMPARE(w.me.ui.lastStatus(), QStringLiteral("Unable to find Browser."));
}

// The program as started from the command line: a channel link in a chat
// page opened by the server joins the channel.
void TestUiChatLinks::theProgramWiresItsChatPages() {
    // A fresh home folder, so the application starts with no saved settings.
    QTemporaryDir home;
    ScriptedServer server;
    QString nick;
    // The script remembers the nick the program sends, welcomes it after USER, and echoes its JOIN
    // #here back as a join by that nick, which opens the channel's page.
    QObject::connect(&server, &ScriptedServer::lineReceived, &server, [&](const QString& l) {
        if (l.startsWith(QLatin1String("NICK "))) nick = l.mid(5);
        if (l.startsWith(QLatin1String("USER "))) server.sendWelcome(nick);
        if (l == QLatin1String("JOIN #here")) server.sendLine(":" + nick + "!u@h JOIN :#here");
    });
    CommandLine line;
    line.home = home.path();
    line.identPort = 0;
    // The address names the server's host, port and channel, so the started application connects
    // and joins #here by itself.
    line.url = IrcUrl{QStringLiteral("127.0.0.1"), QString::number(server.port()),
                      QStringLiteral("#here")};
    Application app(line);
    QVERIFY(app.start(home.path()));
    ChatPage* page = nullptr;
    // Polls for up to 10000 ms for a ChatPage whose chat is #here. page keeps the last match
    // found.
    const bool found = QTest::qWaitFor(
        [&] {
            for (ChatPage* candidate : app.window()->findChildren<ChatPage*>())
                if (candidate->chat() && candidate->chat()->channel == QLatin1String("#here"))
                    page = candidate;
            return page != nullptr;
        },
        10000);
    // On failure, prints every line the server received, joined by '|'.
    QVERIFY2(found, qPrintable(server.receivedLines().join(u'|')));
    // The new channel stands below "Public Chat"; a click shows its page.
    TPickerpanel* picker = app.window()->picker();
    // Row 2 is where the new channel stands. x = 40 lies inside the row.
    const QPoint row(40, picker->rowRect(2).center().y());
    QTest::mouseMove(picker, row);
    QTest::mouseClick(picker, Qt::LeftButton, {}, row);
    QVERIFY(page->isVisible());
    server.sendLine(QStringLiteral(":Bob!b@h PRIVMSG #here :try #there now"));
    Tchattext* view = page->chattext();
    // Waits until the line is in the text and its last run is visible, so that click can find
    // "#there" on screen.
    QVERIFY(QTest::qWaitFor([&] {
        view->refresh();
        return view->plaintext().contains(QLatin1String("#there")) &&
               view->visible().lastrun == view->model().runcount() - 1;
    }));
    // click is static, so it works on this page without a LinkedWindow.
    LinkedWindow::click(view, QStringLiteral("#there"), Qt::LeftButton);
    QCOMPARE(server.waitForLine(QStringLiteral("JOIN #there")), QStringLiteral("JOIN #there"));
}

QTEST_MAIN(TestUiChatLinks)
#include "tst_ui_chatlinks.moc"
