// The main window under the offscreen platform: real widgets, driven as a user would.
#include "chats/chatregistry.h"
#include "net/serverconnection.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/connectionharness.h"
#include "support/scriptedserver.h"
#include "ui/chats/tpickerpanel.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace zephlin;

class TestUiMainWindow : public QObject {
    Q_OBJECT
private slots:
    void headerRowsShowTheirPages();
    void statusListKeepsEveryText();
    void statusListDropsDownTwentyRows();
    void controlsEditTheSettingsModel();
    void connectButtonLogsInToTheSelectedServer();
};

namespace {
template <typename T> T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found) qWarning("no control named %s", name);
    return found;
}
} // namespace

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
    QCOMPARE(rows, (QStringList{"Settings", "Public Chat", "Private Chat", "DCC Chat", "Files"}));
    const QStringList panels{"settingspanel", "channelpanel", "privatechatpanel", "dccchatpanel",
                             "filepanel"};
    const auto shownPanels = [&] {
        QStringList shown;
        for (const QString& name : panels)
            if (child<QWidget>(&window, qPrintable(name))->isVisible()) shown << name;
        return shown;
    };
    for (int row = int(chats.rowCount()) - 1; row >= 0; --row) {
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rowRect(row).center());
        QCOMPARE(shownPanels(), QStringList{panels[row]});
    }
    window.selectPickerTop();
    QCOMPARE(shownPanels(), QStringList{QStringLiteral("settingspanel")});
}

void TestUiMainWindow::statusListKeepsEveryText() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    for (const char* text : {"Welcome to ZephlinIRC!", "", "Looking up x...", "Disconnected."})
        window.setStatus(QString::fromLatin1(text));
    auto* statuslist = child<QComboBox>(&window, "statuslist");
    QCOMPARE(statuslist->count(), 4);
    QCOMPARE(statuslist->currentText(), QStringLiteral("Disconnected."));
    window.showNicknamePanel(QStringLiteral("Your Nickname is: zeph"));
    QCOMPARE(child<QLabel>(&window, "Panel6")->text(), QStringLiteral("Your Nickname is: zeph"));
}

void TestUiMainWindow::statusListDropsDownTwentyRows() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 50; ++i)
        window.setStatus(QStringLiteral("status %1").arg(i));
    auto* statuslist = child<QComboBox>(&window, "statuslist");
    statuslist->showPopup();
    QAbstractItemView* rows = statuslist->view();
    QTRY_VERIFY(rows->isVisible());
    const int rowheight = rows->sizeHintForRow(0);
    QVERIFY(rowheight > 0);
    QCOMPARE(rows->viewport()->height() / rowheight, 20);
    statuslist->hidePopup();
}

void TestUiMainWindow::controlsEditTheSettingsModel() {
    Settings settings;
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
    child<QCheckBox>(&window, "CheckBox6")->click();
    QVERIFY(settings.messages.quitEnabled);
    QVERIFY(!settings.messages.awayEnabled);

    auto* newNick = child<QLineEdit>(&window, "newnicktext");
    QTest::keyClicks(newNick, QStringLiteral("a"));
    QTest::keyClick(newNick, Qt::Key_Return);
    QCOMPARE(settings.user.nicks, (QStringList{"a", "b", "c"}));
    auto* list = child<QListWidget>(&window, "mynicklistbox");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("a"));
}

void TestUiMainWindow::connectButtonLogsInToTheSelectedServer() {
    ScriptedServer server;
    Settings settings;
    settings.user.nicks = {QStringLiteral("uiuser")};
    ServerList servers;
    QVERIFY(servers.parse(QStringLiteral("SERVER LIST\n\tLocal\n\t\tScripted\n\t\t\tHOST: "
                                         "127.0.0.1\n\t\t\tPORT: %1\n")
                              .arg(server.port())));
    servers.select(servers.nodeAt(1));
    MainWindow window(settings, servers);
    RecordingChatEvents events;
    RecordingRawData raw;
    RecordingTeardown teardown;
    TableResolver resolver;
    ConnectionServices services{&window, &events, &raw, &teardown, &resolver, &settings, &servers};
    ServerConnection connection(services);
    connection.setDefaultNick(QStringLiteral("uiuser"));
    connection.ident().setPort(0);
    window.attach(&connection);
    window.show();

    auto* tree = child<QTreeWidget>(&window, "servertree");
    auto* connectButton = child<QPushButton>(&window, "connectbuttonconnect");
    auto* disconnectButton = child<QPushButton>(&window, "connectbuttondisconnect");
    // A folder is selected: Connect does nothing.
    connectButton->click();
    QVERIFY(!server.waitForClient(300));
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QStringLiteral("Scripted"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->setCurrentItem(found.first());
    connectButton->click();
    QVERIFY(server.waitForClient());
    QCOMPARE(server.waitForLine(QStringLiteral("NICK")), QStringLiteral("NICK uiuser"));
    QVERIFY(!connectButton->isEnabled());
    QVERIFY(disconnectButton->isEnabled());
    server.sendWelcome(QStringLiteral("uiuser"));
    auto* statuslist = child<QComboBox>(&window, "statuslist");
    QTRY_COMPARE(statuslist->currentText(), QStringLiteral("Ready."));
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("motdview"))
                 ->property("plainText")
                 .toString()
                 .isEmpty());

    disconnectButton->click();
    QCOMPARE(server.waitForLine(QStringLiteral("QUIT")), QStringLiteral("QUIT"));
    QCOMPARE(statuslist->currentText(), QStringLiteral("Disconnected."));
    QVERIFY(connectButton->isEnabled());
    QVERIFY(!disconnectButton->isEnabled());
    QCOMPARE(settings.recent.at(0).description, QStringLiteral("Scripted - Local"));
}

QTEST_MAIN(TestUiMainWindow)
#include "tst_ui_mainwindow.moc"
