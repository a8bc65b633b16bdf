// The chat menu of the program as started, on real chats of a client logged
// in to a scripted server: the items that reach beyond the chat (tiling,
// theme sending and information, the file send dialog) and the menu mod
// loaded at start.
#include "app/application.h"
#include "support/scriptedserver.h"
#include "ui/chats/chatpage.h"
#include "ui/chats/chatpanels.h"
#include "ui/chattext/tchattext.h"
#include "ui/connectionpage.h"
#include "ui/dcc/senddialog.h"
#include "ui/mainwindow.h"
#include "ui/menumods/menumodpage.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// The CTCP framing byte that wraps DCC and ACTION payloads inside PRIVMSG text.
const QChar Ctcp(0x01);

// The program from the command line, joined to #here and #two, where Bob
// and Amy are too. #here wears the theme with a picture.
struct RunningApp {
    QTemporaryDir home;
    ScriptedServer server;
    // Taken from the client's NICK line and used in the scripted server's replies.
    QString nick;
    std::unique_ptr<Application> app;

    bool start() {
        QFile ini(home.path() + QStringLiteral("/zephlin.ini"));
        if (!ini.open(QIODevice::WriteOnly)) return false;
        // Theme 1 is bound to #here and lasttheme is set to 1.
        ini.write("[DISPLAY]\r\nlasttheme=1\r\n0=daylight,CH!unused!,PC!unused!,DC!unused!\r\n"
                  "1=linen,CH#here\r\n"
                  // Lines go out as they are sent; the flood queue is tested apart.
                  "[MISC]\r\nsendburst=1000\r\nsendinterval=0\r\n");
        ini.close();
        // Replies wait for USER, by which time NICK has set nick; each channel then gets a JOIN, a
        // 353 names reply listing nick, Bob and Amy, and a 366 that ends it.
        QObject::connect(&server, &ScriptedServer::lineReceived, &server, [this](const QString& l) {
            if (l.startsWith(QLatin1String("NICK "))) nick = l.mid(5);
            if (l.startsWith(QLatin1String("USER "))) {
                server.sendWelcome(nick);
                for (const char* channel : {"#here", "#two"}) {
                    const QString c = QLatin1String(channel);
                    server.sendLine(":" + nick + "!u@h JOIN :" + c);
                    server.sendLine(":irc.test 353 " + nick + " = " + c + " :" + nick + " Bob Amy");
                    server.sendLine(":irc.test 366 " + nick + " " + c + " :End of /NAMES list.");
                }
            }
        });
        CommandLine line;
        line.home = home.path();
        line.identPort = 0;
        // Points the client straight at the scripted server's port on loopback.
        line.url = IrcUrl{QStringLiteral("127.0.0.1"), QString::number(server.port()), QString()};
        app = std::make_unique<Application>(line);
        if (!app->start(home.path())) return false;
        // #two is joined last, so a count of 3 in its user list shows that both channels' replies
        // were handled; the wait lasts up to 10 s.
        return QTest::qWaitFor(
            [this] { return chat("#two") && chat("#two")->nicklist->count() == 3; }, 10000);
    }
    ChatRegistry& registry() const { return *app->chats(); }
    QStringList offersTo(const QString& nick) const {
        QStringList offers;
        for (const QString& line : server.receivedLines())
            if (line.startsWith("PRIVMSG " + nick + " :" + Ctcp + "DCC SEND ")) offers << line;
        return offers;
    }
    Tpickeritem* chat(const QString& channel) const {
        for (ChatPage* page : app->window()->findChildren<ChatPage*>())
            if (page->chat() && page->chat()->channel == channel) return page->chat();
        return nullptr;
    }
    ChatPage* page(const QString& channel) const {
        return app->window()->chatPanels()->pageOf(*chat(channel));
    }
    QMenu* menu() const { return app->window()->findChild<QMenu*>(QStringLiteral("chatmenu")); }
    // Opens the menu on the channel with these users selected and picks the item.
    void pick(const QString& channel, const QString& caption, const QStringList& users = {}) {
        UserList& list = *chat(channel)->nicklist;
        // Selection is set on the list directly: listed users are selected and every other member
        // is deselected.
        for (qsizetype row = 0; row < list.count(); ++row)
            list.memberAt(row)->selected = users.contains(list.memberAt(row)->nick);
        app->window()->chatPanels()->chatmenuPopup(*chat(channel), QPoint(5, 5));
        QAction* found = nullptr;
        for (QAction* a : menu()->findChildren<QAction*>())
            if (a->text() == caption && !a->menu()) found = a;
        // The popup is hidden before the trigger, so only the action's own effects remain.
        menu()->hide();
        QVERIFY2(found, qPrintable(caption));
        found->trigger();
    }
    template <typename T> T* shown(const QString& name) const {
        // Only a visible match counts, so a closed dialog still waiting for deletion is ignored.
        for (T* found : app->window()->findChildren<T*>(name))
            if (found->isVisible()) return found;
        return nullptr;
    }
};

QString shownText(ChatPage* page) {
    // The chat text is refreshed before its plain text is read.
    page->chattext()->refresh();
    return page->chattext()->plaintext();
}

} // namespace

class TestAppChatMenu : public QObject {
    Q_OBJECT
private slots:
    void showThemeInfoWritesTheChatsTheme();
    void sendThemeOffersFileThenPicture();
    void tileAndUntile();
    void sendFileOpensDialogPerUser();
    void shippedMenuModInUse();
    void soundDialogStartsInTheHomeFolder();
};

void TestAppChatMenu::showThemeInfoWritesTheChatsTheme() {
    RunningApp r;
    QVERIFY(r.start());
    r.pick("#here", "Show Theme Info");
    const QString text = shownText(r.page("#here"));
    for (const char* line : {"------ Theme Information -----", "--Name: Linen",
                             "--Description: Ink on a woven linen picture", "--Errors: None."})
        QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
    // #two has no theme bound to it in the ini, and it shows Daylight.
    r.pick("#two", "Show Theme Info");
    QVERIFY(shownText(r.page("#two")).contains(QLatin1String("--Name: Daylight")));
}

void TestAppChatMenu::sendThemeOffersFileThenPicture() {
    RunningApp r;
    QVERIFY(r.start());
    // Only the first selected user gets it.
    r.pick("#here", "Send Theme...", {"Amy", "Bob"});
    QDialog* dialog = nullptr;
    // The assignment inside the lambda keeps the visible dialog once the wait succeeds.
    QVERIFY(QTest::qWaitFor([&] { return (dialog = r.shown<QDialog>("Tsendthemeform")); }));
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains("Theme Name: Linen"), qPrintable(labels.join('|')));
    // Amy stands above Bob in the list.
    const QString first = QStringLiteral("Amy");
    QVERIFY2(labels.contains("Sending to: Amy"), qPrintable(labels.join('|')));
    // Drops the registration and join traffic, so only offers sent by the dialog are counted.
    r.server.clearReceived();
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Send") button->click();
    const QString offer = "PRIVMSG " + first + " :" + Ctcp + "DCC SEND ";
    // Two offers are expected, the theme file first and then its picture, in the order checked
    // below; on timeout every received line is printed.
    QVERIFY2(QTest::qWaitFor([&] { return r.offersTo(first).size() == 2; }),
             qPrintable(r.server.receivedLines().join(u'|')));
    QVERIFY(r.offersTo("Bob").isEmpty());
    const QStringList offers = r.offersTo(first);
    QVERIFY2(offers[0].startsWith(offer + "\"Linen.zthzzz\" "), qPrintable(offers[0]));
    QVERIFY2(offers[1].startsWith(offer + "\"linen.bmpzzz\" "), qPrintable(offers[1]));
}

void TestAppChatMenu::tileAndUntile() {
    RunningApp r;
    QVERIFY(r.start());
    ChatRegistry& chats = r.registry();
    chats.select(chats.rowOf(r.chat("#here")));
    QVERIFY(r.page("#here")->isVisible());
    QVERIFY(!r.page("#two")->isVisible());
    r.pick("#here", "Tile");
    // Tiling puts both chats in the tile list, #here first, and shows both pages.
    QCOMPARE(chats.tiles(), (std::vector<Tpickeritem*>{r.chat("#here"), r.chat("#two")}));
    QVERIFY(r.page("#here")->isVisible());
    QVERIFY(r.page("#two")->isVisible());
    r.pick("#two", "Untile");
    QVERIFY(chats.tiles().empty());
    // After untiling exactly one page stays visible; which one is not checked.
    QCOMPARE(int(r.page("#here")->isVisible()) + int(r.page("#two")->isVisible()), 1);
}

void TestAppChatMenu::sendFileOpensDialogPerUser() {
    RunningApp r;
    QVERIFY(r.start());
    r.pick("#here", "Send File...", {"Amy", "Bob"});
    SendFilesDialog* dialog = nullptr;
    QStringList asked;
    // One dialog per selected user, in no fixed order, so the names are sorted before the
    // comparison.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(QTest::qWaitFor([&] {
            dialog = r.shown<SendFilesDialog>("senddialog");
            return dialog != nullptr;
        }));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Files for DCC Send"));
        asked << dialog->findChild<QLineEdit*>(QStringLiteral("sendnick"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("cancelbutton"))->click();
        // Destroys the cancelled dialog before the next search for a shown one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    asked.sort();
    QCOMPARE(asked, (QStringList{"Amy", "Bob"}));
}

void TestAppChatMenu::shippedMenuModInUse() {
    RunningApp r;
    QVERIFY(r.start());
    auto* page = r.app->window()->findChild<MenuModPage*>();
    QVERIFY(page);
    QTabWidget* tabs = r.app->window()->connectionPage()->tabs();
    QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Menu Mod"));
    QCOMPARE(page->labelText(), QStringLiteral("Current Menu Mod is :1"));
    r.server.clearReceived();
    r.pick("#here", "Greet", {"Bob"});
    // Greet with Bob selected sends a CTCP ACTION to the channel that names Bob.
    QCOMPARE(r.server.waitForLine("PRIVMSG #here"),
             QStringLiteral("PRIVMSG #here :") + Ctcp + "ACTION waves to Bob" + Ctcp);
}

void TestAppChatMenu::soundDialogStartsInTheHomeFolder() {
    RunningApp r;
    QVERIFY(r.start());
    r.pick("#here", "Sample a Sound");
    QFileDialog* dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dialog = r.shown<QFileDialog>("psounddialog")); }));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Sample a Sound"));
    // Comparing canonical paths resolves symlinks, so a temporary folder reached through a linked
    // path still matches.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(r.home.path()).canonicalPath());
    dialog->reject();
}

QTEST_MAIN(TestAppChatMenu)
#include "tst_app_chatmenu.moc"
