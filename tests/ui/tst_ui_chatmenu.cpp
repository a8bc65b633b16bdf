// The chat popup menu as shown: its ticks, its custom part and its dialogs.
#include "support/chatmenuwindow.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace zephlin;

namespace {
// Checks the chat popup menu through ChatMenuWindow. Its h takes server lines through recv and
// records the lines the menu sends in h.sent, and menu.prepare must run for a channel before its
// ticks are read or its items triggered. MenuWindow.compile turns memo lines into a custom menu
// and installs it. In the memo, leading dots nest an entry under the caption above it, as Example
// shows. The tests check where the custom part stands, that compiling again replaces it, that
// ticks follow channel modes, that items and dialogs send MODE and JOIN lines, and that render
// writes a picture.
struct MenuWindow : ChatMenuWindow {
    // Keeps the result in compiled, then hands it to the menu.
    void compile(const QStringList& memo) {
        compiled = compileMenu(memo);
        menu.setCustomMenu(compiled);
    }
};

// Lists a menu's captions, with "-" for each separator.
QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// "Friends" is the top caption. One dot makes a top entry, two dots put "Modes" under "Channel",
// ".-" is a separator, and "Both" holds two commands split by two spaces, sending JOIN #a and then
// JOIN #b.
const QStringList Example{"Friends",  ".Greet:/msg <nick> hello",
                          ".Channel", "..Modes:/mode <channel>",
                          ".-",       ".Both:/join #a  /join #b"};
} // namespace

class TestChatMenuWidget : public QObject {
    Q_OBJECT
private slots:
    void customMenuAtItsPlace();
    void recompileReplacesCustomPart();
    void ticksFollowModes();
    void tickedSecretRemovesIt();
    void passwordDialogSendsKey();
    void customEntryRunsCommands();
    void render();
};

void TestChatMenuWidget::customMenuAtItsPlace() {
    MenuWindow w;
    w.compile(Example);
    const QStringList top = captions(w.menu.menu());
    // The custom caption stands at ChatMenu::CustomPosition, and the fixed entries continue to
    // "Leave" at the end.
    QCOMPARE(top.indexOf("Friends"), ChatMenu::CustomPosition);
    QCOMPARE(top.last(), QStringLiteral("Leave"));
    QMenu* root = w.menu.customRoot()->menu();
    QCOMPARE(captions(root), (QStringList{"Greet", "Channel", "-", "Both"}));
    QCOMPARE(captions(root->actions()[1]->menu()), QStringList{"Modes"});
}

void TestChatMenuWidget::recompileReplacesCustomPart() {
    MenuWindow w;
    w.compile(Example);
    const qsizetype before = w.menu.menu()->actions().size();
    // The action count stays the same, so the custom part is replaced, not added.
    w.compile({"Other", ".X:/x"});
    QCOMPARE(w.menu.menu()->actions().size(), before);
    QVERIFY(!captions(w.menu.menu()).contains("Friends"));
    // A memo with no top caption gives no custom root, and the menu loses that one action.
    w.compile({".bad"});
    QVERIFY(!w.menu.customRoot());
    QCOMPARE(w.menu.menu()->actions().size(), before - 1);
}

void TestChatMenuWidget::ticksFollowModes() {
    MenuWindow w;
    // A 324 reply sets the channel's modes to +sn before the menu is prepared.
    w.h.recv(":irc.test 324 me #c +sn");
    w.menu.prepare(*w.h.channel("#c"));
    QVERIFY(w.menu.item("Secret")->isChecked());
    QVERIFY(w.menu.item("No Outside Messages")->isChecked());
    QVERIFY(!w.menu.item("Moderated")->isChecked());
    // A MODE line changes the modes. The ticks change only after prepare runs again.
    w.h.recv(":op!o@h MODE #c -s+m");
    w.menu.prepare(*w.h.channel("#c"));
    QVERIFY(!w.menu.item("Secret")->isChecked());
    QVERIFY(w.menu.item("Moderated")->isChecked());
}

void TestChatMenuWidget::tickedSecretRemovesIt() {
    MenuWindow w;
    w.h.recv(":irc.test 324 me #c +s");
    // Clears what the 324 handling may have sent, so only the trigger's line is compared.
    w.h.sent.clear();
    w.menu.prepare(*w.h.channel("#c"));
    // Triggering a ticked mode turns it off: "MODE #c -s".
    w.menu.item("Secret")->trigger();
    QCOMPARE(w.h.sent, QStringList{"MODE #c -s"});
}

void TestChatMenuWidget::passwordDialogSendsKey() {
    MenuWindow w;
    // Key "oldkey" is set. "No Password Required" later removes it by naming the old key in "-k
    // oldkey".
    w.h.recv(":irc.test 324 me #c +k oldkey");
    w.h.sent.clear();
    w.menu.prepare(*w.h.channel("#c"));
    w.menu.item("Password...")->trigger();
    // The dialog is found by its object name among the window's children.
    auto* dialog = w.window.findChild<QDialog*>("passwordform");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter Password for #c"));
    // Opening the dialog sends nothing.
    QVERIFY(w.h.sent.isEmpty());
    QPushButton* none = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "No Password Required") none = button;
    QVERIFY(none);
    none->click();
    QCOMPARE(w.h.sent, QStringList{"MODE #c -k oldkey"});
}

void TestChatMenuWidget::customEntryRunsCommands() {
    MenuWindow w;
    w.compile(Example);
    w.menu.prepare(*w.h.channel("#c"));
    QMenu* root = w.menu.customRoot()->menu();
    // Index 3 is "Both", whose two commands become two JOIN lines.
    root->actions()[3]->trigger();
    QCOMPARE(w.h.sent, (QStringList{"JOIN #a", "JOIN #b"}));
}

// Writes the menu with a compiled mod to $ZEPHLIN_RENDER_DIR/chatmenu.png.
void TestChatMenuWidget::render() {
    // Without this variable set, the test is skipped.
    const QString dir = qEnvironmentVariable("ZEPHLIN_RENDER_DIR");
    if (dir.isEmpty()) QSKIP("ZEPHLIN_RENDER_DIR not set");
    MenuWindow w;
    w.compile(Example);
    w.menu.prepare(*w.h.channel("#c"));
    QMenu* menu = w.menu.menu();
    menu->popup(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    QMenu* root = w.menu.customRoot()->menu();
    // Marks the custom entry active, then pops its submenu beside the main menu, level with that
    // entry's top.
    menu->setActiveAction(w.menu.customRoot());
    root->popup(menu->geometry().topRight() +
                QPoint(0, menu->actionGeometry(w.menu.customRoot()).top()));
    QTRY_VERIFY(root->isVisible());
    // Width is the sum of both menus. Height is whichever reaches lower: the main menu, or the
    // submenu from its offset down.
    const QSize size(
        menu->width() + root->width(),
        std::max(menu->height(), root->height() + menu->actionGeometry(w.menu.customRoot()).top()));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, menu->grab());
    painter.drawPixmap(menu->width(), menu->actionGeometry(w.menu.customRoot()).top(),
                       root->grab());
    painter.end();
    const QString path = dir + "/chatmenu.png";
    QVERIFY(image.save(path));
    qInfo("wrote %s", qPrintable(path));
}

QTEST_MAIN(TestChatMenuWidget)
#include "tst_ui_chatmenu.moc"
