// Chat menu items to the lines sent and written.
#include "commands/chatmenuactions.h"
#include "commands/dccactions.h"
#include "commands/menumod.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "support/dispatchharness.h"

#include <QTest>

using namespace zephlin;

namespace {
// Only chat offers are recorded, so a test can check which partner a menu item offered a DCC chat
// to.
struct NoDcc : DccActions {
    QStringList chats;
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString& nick) override { chats << nick; }
    void sendToChat(Tpickeritem&, const QByteArray&) override {}
};

// Holds each dialog until the test answers it.
struct HeldHost : ChatMenuHost {
    std::function<void(PasswordChoice, const QString&)> password;
    std::function<void(LimitChoice, int)> limit;
    std::function<void(const QString&)> topic;
    QStringList asked;
    void askPassword(const QString& channel,
                     std::function<void(PasswordChoice, const QString&)> answered) override {
        asked << "Enter Password for " + channel;
        password = std::move(answered);
    }
    void askUserLimit(const QString& channel, int start,
                      std::function<void(LimitChoice, int)> answered) override {
        asked << QString("Enter User Limit for %1 at %2").arg(channel).arg(start);
        limit = std::move(answered);
    }
    void askTopic(const QString& channel, std::function<void(const QString&)> answered) override {
        asked << "Enter Topic for " + channel;
        topic = std::move(answered);
    }
    void chooseSound(const QString&, std::function<void(const QString&)>) override {}
    void chooseFileToSend(const QString&) override {}
    void toggleTiling(Tpickeritem&) override {}
    void sendTheme(Tpickeritem&, const QString&) override {}
    void showThemeInfo(Tpickeritem&) override {}
};

// Here the sender and commands send events straight to h.events. commands must be built before
// mods, whose callback runs a slash command through it. The callback looks up the chat by kind and
// target. host and menu must exist before actions, which keeps pointers to them.
struct MenuFixture {
    DispatchHarness h;
    NoDcc dcc;
    NullSounds sounds;
    MessageSender sender{*h.connection, h.registry, h.chats, h.events, h.settings, dcc};
    SlashCommands commands{*h.connection, h.registry, h.chats, h.ui,  h.events,
                           h.settings,    dcc,        sounds,  sender};
    HeldHost host;
    CompiledMenu menu;
    MenuModRunner mods{h.ui, [this](int kind, const QString& target, const QString& line) {
                           commands.runSlashCommand(h.registry.findchat(kind, target), kind, target,
                                                    line);
                       }};
    ChatMenuActions actions{{h.connection.get(), &h.registry, &h.chats, &commands, &sender, &dcc,
                             &sounds, &host, &mods, &menu}};
    // Joins #c with me as operator and amy, bob and carl as members, then clears what the join
    // sent and wrote.
    MenuFixture() {
        sender.setSlashCommands(&commands);
        h.joined("#c", "@me amy bob carl");
        h.sent.clear();
        h.chats.written.clear();
    }
    // Clicks an item in #c's menu with kind 1, the given selected nicks and tick state.
    void click(const QString& caption, const QStringList& selected = {}, bool ticked = false) {
        actions.controlmenueitemselected(*h.channel("#c"), {1, selected, ticked}, caption);
    }
};
} // namespace

class TestChatMenu : public QObject {
    Q_OBJECT
private slots:
    void channelItems_data();
    void channelItems();
    void password_data();
    void password();
    void userLimit_data();
    void userLimit();
    void topicConvertsCodes();
    void dialogAfterChatClosed();
    void menuModRunsBothCommands();
    void privateChatUsesPartner();
};

// Columns give the item's caption, the selected nicks, whether the item was ticked, and the lines
// expected in sent and written.
void TestChatMenu::channelItems_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("written");
    const QStringList three{"amy", "bob", "carl"};
    // Give Ops acts on the first selected nick only, while 10 minutes sends a WHOIS for each
    // selected nick and writes a line for each one.
    QTest::newRow("Give Ops takes the first")
        << "Give Ops" << three << false << QStringList{"MODE #c +o amy"} << QStringList{};
    QTest::newRow("Remove Voice") << "Remove Voice" << QStringList{"bob"} << false
                                  << QStringList{"MODE #c -v bob"} << QStringList{};
    QTest::newRow("10 minutes takes all three")
        << "10 minutes" << three << false << QStringList{"WHOIS amy", "WHOIS bob", "WHOIS carl"}
        << QStringList{"*** Prepping amy for Ignore...", "*** Prepping bob for Ignore...",
                       "*** Prepping carl for Ignore..."};
    // With nobody selected, Give Ops does nothing.
    QTest::newRow("Give Ops with nobody selected")
        << "Give Ops" << QStringList{} << false << QStringList{} << QStringList{};
    // Kick sends only the first nick, in the form "Kick #c :amy".
    QTest::newRow("Kick the first")
        << "Kick" << three << false << QStringList{"Kick #c :amy"} << QStringList{};
    QTest::newRow("Kick-Ban each")
        << "Kick-Ban" << QStringList{"amy", "bob"} << false << QStringList{"WHOIS amy", "WHOIS bob"}
        << QStringList{"*** Prepping amy for KickBan...", "*** Prepping bob for KickBan..."};
    // A ticked mode item removes the mode, and an unticked one sets it.
    QTest::newRow("Secret while ticked")
        << "Secret" << QStringList{} << true << QStringList{"MODE #c -s"}
        << QStringList{"*** Trying to remove Secret Mode..."};
    QTest::newRow("Secret unticked")
        << "Secret" << QStringList{} << false << QStringList{"MODE #c +s"}
        << QStringList{"*** Trying to make Channel Secret..."};
    QTest::newRow("No Outside Messages ticked")
        << "No Outside Messages" << QStringList{} << true << QStringList{"MODE #c -n"}
        << QStringList{"*** Trying to remove No Outside Messages Mode..."};
    QTest::newRow("Invitation Only unticked")
        << "Invitation Only" << QStringList{} << false << QStringList{"MODE #c +i"}
        << QStringList{"*** Trying to make Channel Invitation Only..."};
    QTest::newRow("Show Ban List")
        << "Show Ban List" << QStringList{} << false << QStringList{"MODE #c b"}
        << QStringList{"*** Getting Ban List..."};
    QTest::newRow("Refresh User List") << "Refresh User List" << QStringList{} << false
                                       << QStringList{"NAMES #c"} << QStringList{};
    // All sends four lines for the selected nick, in this order. The PING line is compared only up
    // to its start.
    QTest::newRow("All in order") << "All" << QStringList{"amy"} << false
                                  << QStringList{"WHOIS amy", "PRIVMSG amy :\x01TIME\x01",
                                                 "PRIVMSG amy :\x01PING",
                                                 "PRIVMSG amy :\x01VERSION\x01"}
                                  << QStringList{};
    QTest::newRow("Hide All does nothing")
        << "Hide All" << QStringList{} << false << QStringList{} << QStringList{};
}

void TestChatMenu::channelItems() {
    QFETCH(QString, caption);
    QFETCH(QStringList, selected);
    QFETCH(bool, ticked);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, written);
    MenuFixture f;
    f.click(caption, selected, ticked);
    // A CTCP ping carries the time it was sent: compare its start only.
    QStringList got = f.h.sent;
    for (QString& line : got)
        if (line.startsWith("PRIVMSG amy :\x01PING")) line = "PRIVMSG amy :\x01PING";
    QCOMPARE(got, sent);
    QCOMPARE(f.h.chats.linesIn("#c"), written);
}

void TestChatMenu::password_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("Okay") << int(PasswordChoice::Okay) << "sesame"
                          << QStringList{"MODE #c +k sesame"}
                          << QStringList{"*** Trying to set Channel Password to sesame..."};
    // No Password Required sends the key learned from the 324 reply, "oldkey", and ignores the
    // field. Okay with an empty field sends nothing, and so does Cancel.
    QTest::newRow("No Password Required sends the key")
        << int(PasswordChoice::NoPassword) << "" << QStringList{"MODE #c -k oldkey"}
        << QStringList{"*** Trying to Remove Channel Password..."};
    QTest::newRow("Okay with empty field")
        << int(PasswordChoice::Okay) << "" << QStringList{} << QStringList{};
    QTest::newRow("Cancel") << int(PasswordChoice::Cancel) << "x" << QStringList{} << QStringList{};
}

// The 324 reply stores the channel key. The dialog sends nothing until the held callback is
// answered.
void TestChatMenu::password() {
    QFETCH(int, choice);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, written);
    MenuFixture f;
    f.h.recv(":irc.test 324 me #c +k oldkey");
    QCOMPARE(f.h.channel("#c")->key, QStringLiteral("oldkey"));
    f.h.sent.clear();
    f.h.chats.written.clear();
    f.click("Password...");
    QCOMPARE(f.host.asked, QStringList{"Enter Password for #c"});
    QVERIFY(f.h.sent.isEmpty());
    f.host.password(PasswordChoice(choice), typed);
    QCOMPARE(f.h.sent, sent);
    QCOMPARE(f.h.chats.linesIn("#c"), written);
}

void TestChatMenu::userLimit_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("Okay") << int(LimitChoice::Okay) << QStringList{"MODE #c +l 42"}
                          << QStringList{"*** Trying to set User Limit to 42..."};
    // The expected written line has no blank after "***".
    QTest::newRow("No User Limit") << int(LimitChoice::NoLimit) << QStringList{"MODE #c -l"}
                                   << QStringList{"***Trying to Remove User Limit."};
    QTest::newRow("Cancel") << int(LimitChoice::Cancel) << QStringList{} << QStringList{};
}

// The dialog opens at the limit given in the 324 reply, 25. The test answers 42.
void TestChatMenu::userLimit() {
    QFETCH(int, choice);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, written);
    MenuFixture f;
    f.h.recv(":irc.test 324 me #c +l 25");
    f.h.sent.clear();
    f.click("User Limit...");
    QCOMPARE(f.host.asked, QStringList{"Enter User Limit for #c at 25"});
    f.host.limit(LimitChoice(choice), 42);
    QCOMPARE(f.h.sent, sent);
    QCOMPARE(f.h.chats.linesIn("#c"), written);
}

void TestChatMenu::topicConvertsCodes() {
    MenuFixture f;
    f.click("Topic...");
    QCOMPARE(f.host.asked, QStringList{"Enter Topic for #c"});
    // The typed code in the topic becomes 0x02 in both the TOPIC line and the note written to the
    // chat.
    f.host.topic("\\\\bnews");
    QCOMPARE(f.h.sent, QStringList{"TOPIC #c :\x02news"});
    QCOMPARE(f.h.chats.linesIn("#c"), QStringList{"*** Trying to set Topic to: \x02news..."});
}

// Both dialogs are still held when #c closes, so their late answers send nothing.
void TestChatMenu::dialogAfterChatClosed() {
    MenuFixture f;
    f.click("Password...");
    f.click("Topic...");
    f.h.registry.closechannel("#c");
    f.host.password(PasswordChoice::Okay, "k");
    f.host.topic("t");
    QVERIFY(f.h.sent.isEmpty());
}

// Leading dots nest items under "Mine". A double blank splits "Two" into two commands, and each
// runs once whatever the selection. In "Hi", <nick> becomes the first selected nick, bob, and
// <channel> becomes #c.
void TestChatMenu::menuModRunsBothCommands() {
    MenuFixture f;
    f.menu =
        compileMenu({"Mine", ".Sub", "..Two:/join #a  /join #b", "..Hi:/msg <nick> hi <channel>"});
    f.click("Two", {"amy", "bob"});
    QCOMPARE(f.h.sent, (QStringList{"JOIN #a", "JOIN #b"}));
    f.h.sent.clear();
    f.click("Hi", {"bob", "amy"});
    QCOMPARE(f.h.sent, QStringList{"PRIVMSG bob :hi #c"});
}

// In a private chat (kind 2), Who Is and DCC Chat use the partner pal and ignore the selection.
// Give Ops sends nothing there.
void TestChatMenu::privateChatUsesPartner() {
    MenuFixture f;
    Tpickeritem* pal = f.h.registry.openprivate("pal", "p@h");
    QVERIFY(pal);
    f.actions.controlmenueitemselected(*pal, {2, {"ignored"}, false}, "Who Is");
    f.actions.controlmenueitemselected(*pal, {2, {}, false}, "Give Ops");
    f.actions.controlmenueitemselected(*pal, {2, {}, false}, "DCC Chat");
    QCOMPARE(f.h.sent, QStringList{"WHOIS pal"});
    QCOMPARE(f.dcc.chats, QStringList{"pal"});
}

QTEST_MAIN(TestChatMenu)
#include "tst_commands_chatmenu.moc"
