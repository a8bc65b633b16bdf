// The main window under the offscreen platform: real widgets, driven as a user would.
#include "chats/chatregistry.h"
#include "net/serverconnection.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/connectionharness.h"
#include "support/dispatchharness.h"
#include "support/scriptedserver.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace zephlin;

// Every slot builds its own Settings, ServerList and MainWindow (or a DispatchHarness) on the
// stack, so no switch, status entry or connection carries over from one test to the next.
class TestUiMainWindow : public QObject {
    Q_OBJECT
private slots:
    void headerRowsShowTheirPages();
    void statusListKeepsEveryText();
    void statusListDropsDownTwentyRows();
    void controlsEditTheSettingsModel();
    void connectButtonLogsInToTheSelectedServer();
    void chatSwitchesStartFromTheSettings_data();
    void chatSwitchesStartFromTheSettings();
    void hideSwitchHidesTrafficInChatsOpenedLater();
    void autoLogSwitchLogsChatsOpenedLater();
};

namespace {
// Looks up a descendant by object name through findChild and returns null when none matches; the
// warning names the missing control so a later failure can be traced to it.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found) qWarning("no control named %s", name);
    return found;
}
} // namespace

// The registry is built against this window and settings.chats, its picker rows are created by
// pickersetup, and only then is it attached to the window, so the picker already holds its five
// rows when the window is shown.
void TestUiMainWindow::headerRowsShowTheirPages() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    ChatRegistry chats(window, settings.chats, QString());
    chats.pickersetup();
    window.attachChats(chats, QString(), nullptr, {});
    window.show();
    auto* picker = child<TPickerpanel>(&window, "picker");
    QVERIFY(picker && child<QWidget>(&window, "masterpanel"));
    QStringList rows;
    for (int i = 0; i < chats.rowCount(); ++i)
        rows << chats.row(i)->caption;
    // The panels list below is indexed by these same row numbers, so the captions and panel names
    // must stay in the same order.
    QCOMPARE(rows, (QStringList{"Settings", "Public Chat", "Private Chat", "DCC Chat", "Files"}));
    const QStringList panels{"settingspanel", "channelpanel", "privatechatpanel", "dccchatpanel",
                             "filepanel"};
    // Collects, in list order, the names of the listed panels that are visible; comparing the
    // result with a one-element list proves that exactly one panel is showing.
    const auto shownPanels = [&] {
        QStringList shown;
        for (const QString& name : panels)
            if (child<QWidget>(&window, qPrintable(name))->isVisible()) shown << name;
        return shown;
    };
    // Clicks the centre of each row rectangle from the last row to the first (rows 4, 3, 2, 1, 0
    // for five rows); after each click only the panel at that same index may be visible.
    for (int row = int(chats.rowCount()) - 1; row >= 0; --row) {
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rowRect(row).center());
        QCOMPARE(shownPanels(), QStringList{panels[row]});
    }
    // selectPickerTop must leave the Settings page as the only panel shown.
    window.selectPickerTop();
    QCOMPARE(shownPanels(), QStringList{QStringLiteral("settingspanel")});
}

// Each setStatus call adds an entry, including the empty string, so four calls leave four entries
// and the current text is the last one set.
void TestUiMainWindow::statusListKeepsEveryText() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    for (const char* text : {"Welcome to ZephlinIRC!", "", "Looking up x...", "Disconnected."})
        window.setStatus(QString::fromLatin1(text));
    auto* statuslist = child<QComboBox>(&window, "statuslist");
    QCOMPARE(statuslist->count(), 4);
    QCOMPARE(statuslist->currentText(), QStringLiteral("Disconnected."));
    // The nickname text is shown unchanged in the label named Panel6.
    window.showNicknamePanel(QStringLiteral("Your Nickname is: zeph"));
    QCOMPARE(child<QLabel>(&window, "Panel6")->text(), QStringLiteral("Your Nickname is: zeph"));
}

// The window is shown and exposed before the popup opens, because the dropdown height is measured
// from the visible popup view.
void TestUiMainWindow::statusListDropsDownTwentyRows() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Fifty entries is more than twenty, so the popup height is capped rather than fitted to the
    // contents.
    for (int i = 0; i < 50; ++i)
        window.setStatus(QStringLiteral("status %1").arg(i));
    auto* statuslist = child<QComboBox>(&window, "statuslist");
    statuslist->showPopup();
    QAbstractItemView* rows = statuslist->view();
    // Polls with the event loop running until the popup view becomes visible.
    QTRY_VERIFY(rows->isVisible());
    const int rowheight = rows->sizeHintForRow(0);
    QVERIFY(rowheight > 0);
    // Integer division accepts any viewport between 20 rows and just under 21; with a 16-pixel
    // row, heights from 320 to 335 pass.
    QCOMPARE(rows->viewport()->height() / rowheight, 20);
    statuslist->hidePopup();
}

// The controls write straight into the Settings object the window was built with, so each value is
// checked right after the input, with no apply step.
void TestUiMainWindow::controlsEditTheSettingsModel() {
    Settings settings;
    // Two nicks are preset so the test can show that a newly added nick goes to the front of the
    // list.
    settings.user.nicks = {QStringLiteral("b"), QStringLiteral("c")};
    ServerList servers;
    MainWindow window(settings, servers);
    window.show();
    QTest::keyClicks(child<QLineEdit>(&window, "nametext"), QStringLiteral("Zed Zephlin"));
    QCOMPARE(settings.user.name, QStringLiteral("Zed Zephlin"));
    QTest::keyClicks(child<QLineEdit>(&window, "Edit14"), QStringLiteral("lunch"));
    QCOMPARE(settings.messages.away, QStringLiteral("lunch"));
    auto* invisible = child<QCheckBox>(&window, "CheckBox10");
    QCOMPARE(invisible->text(), QStringLiteral("Invisible"));
    invisible->click();
    QVERIFY(settings.messages.invisible);
    // One click on CheckBox6 must turn quitEnabled on while awayEnabled stays off.
    child<QCheckBox>(&window, "CheckBox6")->click();
    QVERIFY(settings.messages.quitEnabled);
    QVERIFY(!settings.messages.awayEnabled);

    auto* newNick = child<QLineEdit>(&window, "newnicktext");
    QTest::keyClicks(newNick, QStringLiteral("a"));
    // Return commits the typed nick; it is inserted before the existing ones, giving a, b, c in
    // both the settings and the list box.
    QTest::keyClick(newNick, Qt::Key_Return);
    QCOMPARE(settings.user.nicks, (QStringList{"a", "b", "c"}));
    auto* list = child<QListWidget>(&window, "mynicklistbox");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("a"));
}

// Follows the whole path from a parsed server list, through the server tree and the Connect
// button, to a real socket on ScriptedServer and back to the status list.
void TestUiMainWindow::connectButtonLogsInToTheSelectedServer() {
    ScriptedServer server;
    Settings settings;
    settings.user.nicks = {QStringLiteral("uiuser")};
    ServerList servers;
    // Tab depth gives the nesting: a folder Local holding an entry Scripted, whose host is the
    // loopback address and whose port is the scripted server's listening port.
    QVERIFY(servers.parse(QStringLiteral("SERVER LIST\n\tLocal\n\t\tScripted\n\t\t\tHOST: "
                                         "127.0.0.1\n\t\t\tPORT: %1\n")
                              .arg(server.port())));
    // This selection is made before the window is built, so the tree opens on this node; the first
    // Connect click below treats it as a folder.
    servers.select(servers.nodeAt(1));
    MainWindow window(settings, servers);
    RecordingChatEvents events;
    RecordingRawData raw;
    RecordingTeardown teardown;
    TableResolver resolver;
    // TableResolver records each host it is asked for in asked, which the test uses to check
    // whether a lookup started.
    ConnectionServices services{&window, &events, &raw, &teardown, &resolver, &settings, &servers};
    ServerConnection connection(services);
    connection.setDefaultNick(QStringLiteral("uiuser"));
    connection.ident().setPort(0);
    // The Connect and Disconnect buttons below act on the connection given here.
    window.attach(&connection);
    window.show();

    auto* tree = child<QTreeWidget>(&window, "servertree");
    auto* connectButton = child<QPushButton>(&window, "connectbuttonconnect");
    auto* disconnectButton = child<QPushButton>(&window, "connectbuttondisconnect");
    // A folder is selected: Connect does nothing.
    connectButton->click();
    QVERIFY(resolver.asked.isEmpty());
    QVERIFY(!connection.lookupPending());
    QVERIFY(connectButton->isEnabled());
    QVERIFY(!disconnectButton->isEnabled());
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QStringLiteral("Scripted"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->setCurrentItem(found.first());
    connectButton->click();
    QVERIFY(server.waitForClient());
    QCOMPARE(server.waitForLine(QStringLiteral("NICK")), QStringLiteral("NICK uiuser"));
    // The folder's click made no connection of its own.
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(resolver.asked, QStringList{"127.0.0.1"});
    // While connected the buttons swap: Connect is disabled and Disconnect is enabled.
    QVERIFY(!connectButton->isEnabled());
    QVERIFY(disconnectButton->isEnabled());
    server.sendWelcome(QStringLiteral("uiuser"));
    auto* statuslist = child<QComboBox>(&window, "statuslist");
    // The welcome comes back over the socket, so the status is polled until it reads Ready.
    QTRY_COMPARE(statuslist->currentText(), QStringLiteral("Ready."));
    // After the welcome, the message-of-the-day view must hold some text; the view is read through
    // its plainText property.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("motdview"))
                 ->property("plainText")
                 .toString()
                 .isEmpty());

    // Disconnect sends QUIT, sets the status to Disconnected and swaps the buttons back.
    disconnectButton->click();
    QCOMPARE(server.waitForLine(QStringLiteral("QUIT")), QStringLiteral("QUIT"));
    QCOMPARE(statuslist->currentText(), QStringLiteral("Disconnected."));
    QVERIFY(connectButton->isEnabled());
    QVERIFY(!disconnectButton->isEnabled());
    // The server just used is recorded first in the recent list, described as entry name, a dash,
    // then folder name.
    QCOMPARE(settings.recent.at(0).description, QStringLiteral("Scripted - Local"));
}

void TestUiMainWindow::chatSwitchesStartFromTheSettings_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("flag"); // 0 ignoretraffic, 1 autolog, 2 timestamps
    // Each row pairs the object name of a tool button with its tooltip text.
    QTest::newRow("hide traffic") << "ToolButton4"
                                  << "Hide All Channel Joins/Parts/Quits" << 0;
    QTest::newRow("auto-log") << "ToolButton7"
                              << "Auto-Log all Chats" << 1;
    QTest::newRow("time stamps") << "timestampsbutton"
                                 << "Time Stamps before Chat Lines" << 2;
}

void TestUiMainWindow::chatSwitchesStartFromTheSettings() {
    QFETCH(QString, button);
    QFETCH(QString, hint);
    QFETCH(int, flag);
    // The test is run with all three switches off and then with all three on. The button must
    // start in the same state as settings.chats, and one click must flip only its own switch: for
    // the auto-log row with down true, the flags end as true, false, true.
    for (const bool down : {false, true}) {
        Settings settings;
        settings.chats.autolog = settings.chats.ignoretraffic = settings.chats.timestamps = down;
        ServerList servers;
        MainWindow window(settings, servers);
        window.show();
        auto* toggle = child<QToolButton>(&window, qPrintable(button));
        QVERIFY(toggle && toggle->isVisible() && toggle->isCheckable());
        QCOMPARE(toggle->toolTip(), hint);
        QCOMPARE(toggle->isChecked(), down);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->isChecked(), !down);
        // The switches are copied after the click, so the comparison checks what the click wrote
        // into the settings.
        const ChatSwitches after = settings.chats;
        const QList<bool> flags{after.ignoretraffic, after.autolog, after.timestamps};
        for (int i = 0; i < flags.size(); ++i)
            QCOMPARE(flags[i], i == flag ? !down : down);
    }
}

// A click changes what chats opened afterwards start with; chats already
// open keep their switches.
void TestUiMainWindow::hideSwitchHidesTrafficInChatsOpenedLater() {
    DispatchHarness h;
    MainWindow window(h.settings, h.servers);
    window.show();
    // #old is joined before the click, so it keeps the traffic display it started with.
    h.joined("#old", "me");
    QTest::mouseClick(child<QToolButton>(&window, "ToolButton4"), Qt::LeftButton);
    QVERIFY(h.settings.chats.ignoretraffic);
    h.joined("#new", "me");
    QVERIFY(!h.channel("#old")->hidejoins);
    // A channel opened after the click takes all three hide flags: joins, parts and quits.
    QVERIFY(h.channel("#new")->hidejoins && h.channel("#new")->hideparts &&
            h.channel("#new")->hidequits);
    // The same JOIN and PART go to both channels, and only #old shows lines for them.
    for (const char* channel : {"#old", "#new"}) {
        h.recv(QStringLiteral(":bob!b@h JOIN :%1").arg(QLatin1String(channel)));
        h.recv(QStringLiteral(":bob!b@h PART %1").arg(QLatin1String(channel)));
    }
    QCOMPARE(h.chats.linesIn("#old"), (QStringList{"*** bob (b@h) has Joined the Channel.",
                                                   "*** bob has Left the Channel."}));
    QCOMPARE(h.chats.linesIn("#new"), QStringList{});
    // Up again: the next chat shows its traffic.
    QTest::mouseClick(child<QToolButton>(&window, "ToolButton4"), Qt::LeftButton);
    QVERIFY(!h.settings.chats.ignoretraffic);
    // After the switch is turned off again, #third is opened and shows its join.
    h.joined("#third", "me");
    h.recv(QStringLiteral(":amy!a@h JOIN :#third"));
    QCOMPARE(h.chats.linesIn("#third"), QStringList{"*** amy (a@h) has Joined the Channel."});
}

void TestUiMainWindow::autoLogSwitchLogsChatsOpenedLater() {
    // The temporary directory is the log folder passed to ChatRegistry, so log files land there
    // and are removed with it.
    QTemporaryDir logs;
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    ChatRegistry chats(window, settings.chats, logs.path());
    chats.pickersetup();
    window.attachChats(chats, QString(), nullptr, {});
    window.show();
    chats.openchannel(QStringLiteral("#old"));
    QTest::mouseClick(child<QToolButton>(&window, "ToolButton7"), Qt::LeftButton);
    QVERIFY(settings.chats.autolog);
    // #old was opened before the click, so it is not logging.
    QVERIFY(!chats.findchannel("#old")->logging());
    chats.openchannel(QStringLiteral("#new"));
    Tpickeritem* logged = chats.findchannel("#new");
    QVERIFY(logged->logging());
    // Opening #new while auto-log is on puts the full path of its log file, the channel name plus
    // .txt, into the status list.
    QCOMPARE(window.statusList()->currentText(),
             QStringLiteral("Now Logging #new as ") + logs.filePath("#new.txt"));
    chats.writeChatLine(logged, QStringLiteral("<bob> hi"), 1);
    // A line written to the unlogged #old must not create a file; this is checked at the end.
    chats.writeChatLine(chats.findchannel("#old"), QStringLiteral("<bob> unlogged"), 1);
    // Closing every chat ends the log of #new, so its terminating line is in the file before the
    // file is read.
    chats.closeallchats();
    QFile file(logs.filePath("#new.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines are split on CRLF; the start banner is at index 0, the written chat line at 2 and the
    // termination line at 4.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QVERIFY(lines[0].startsWith("Logging Started for Channel #new at "));
    QCOMPARE(lines[2], QStringLiteral("<bob> hi"));
    QVERIFY(lines[4].startsWith("Log Terminated. "));
    QVERIFY(!QFile::exists(logs.filePath("#old.txt")));
}

QTEST_MAIN(TestUiMainWindow)
#include "tst_ui_mainwindow.moc"
