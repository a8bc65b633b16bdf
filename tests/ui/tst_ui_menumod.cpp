// The "Menu Mod" settings page: its .mod files, its label, and the compile
// that hands the text to the chat menu of a logged-in client.
#include "support/chatmenuwindow.h"
#include "ui/menumods/menumodpage.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

namespace {

// The page beside the chat menu of a client in #c, wired as the program wires them.
struct ModPage : ChatMenuWindow {
    // Members are built in order: dir, then folder, then page, which takes folder, so this
    // declaration order must be kept.
    QTemporaryDir dir;
    // Ends with a slash so file names can be appended directly, as in folder + "party.mod".
    QString folder = dir.path() + QStringLiteral("/Menu Mods/");
    // The page gets the folder, the settings' modname by reference, and the compiled text, chat
    // menu and UI recorder from the ChatMenuWindow base, with the window as its parent.
    MenuModPage page{folder, h.settings.modname, compiled, menu, h.ui, &window};

    ModPage() {
        // QTemporaryDir creates only an empty directory, so the Menu Mods folder is made here.
        QDir().mkpath(folder);
        page.resize(640, 480);
        page.show();
    }
    void press(const char* button) {
        auto* b = page.findChild<QToolButton*>(QLatin1String(button));
        QVERIFY(b);
        b->click();
    }
    // Returns the first visible file dialog with this name; dialogs left hidden by earlier presses
    // are skipped. Returns null when none is visible.
    QFileDialog* dialog(const char* name) {
        for (QFileDialog* d : page.findChildren<QFileDialog*>(QLatin1String(name)))
            if (d->isVisible()) return d;
        return nullptr;
    }
    void choose(const char* name, const QString& path) {
        QFileDialog* d = dialog(name);
        QVERIFY(d);
        // The file is selected first and accept is then invoked as a slot, which acts like
        // pressing the dialog's OK button.
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    }
    void type(const QString& text) {
        // Sets the memo text without typing it; nothing is compiled until a button is pressed.
        page.findChild<QPlainTextEdit*>(QStringLiteral("menupile"))->setPlainText(text);
    }
    QString label() const { return page.findChild<QLabel*>(QStringLiteral("modlabel"))->text(); }
    // The custom entries as the chat menu shows them; empty without a custom part.
    QStringList custom() const {
        QStringList out;
        if (!menu.customRoot()) return out;
        out << menu.customRoot()->text() + QStringLiteral(":");
        for (QAction* a : menu.customRoot()->menu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // Picks a custom entry on #c with amy selected.
    void pick(const QString& caption) {
        UserList& users = *h.channel("#c")->nicklist;
        for (qsizetype row = 0; row < users.count(); ++row)
            users.memberAt(row)->selected = users.memberAt(row)->nick == QLatin1String("amy");
        menu.prepare(*h.channel("#c"));
        for (QAction* a : menu.customRoot()->menu()->actions())
            if (a->text() == caption) a->trigger();
    }
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Keys 0 to 3 hold the menu lines; key 0 is the menu caption and key 2 is empty.
const QByteArray PartyMod = "[MOD]\r\nmaxmod=3\r\n0=Party\r\n1=.Hello:/msg <nick> hi\r\n"
                            "2=\r\n3=.Op:/mode <channel> +o <nick>\r\n";

} // namespace

class TestUiMenuMod : public QObject {
    Q_OBJECT
private slots:
    void startUpWithoutFile();
    void startUpReadsNamedMod();
    void loadFillsMemoAndMenu();
    void saveWritesEveryLine();
    void saveAsksBeforeReplacingAnotherMod();
    void saveFailureKeepsName();
    void badLines_data();
    void badLines();
    void compileTakesEditedText();
    void compileAndViewHasNoChat();
};

// With modname left as constructed, the label names mod 1, every line is empty and no custom menu
// is built.
void TestUiMenuMod::startUpWithoutFile() {
    ModPage p;
    p.page.loadCurrent();
    QCOMPARE(p.label(), QStringLiteral("Current Menu Mod is :1"));
    QVERIFY(p.page.lines().join(QString()).isEmpty());
    QVERIFY(!p.menu.customRoot());
}

void TestUiMenuMod::startUpReadsNamedMod() {
    ModPage p;
    writeFile(p.folder + "party.mod", PartyMod);
    // The name is set before loadCurrent, which reads that file from the folder.
    p.h.settings.modname = QStringLiteral("party.mod");
    p.page.loadCurrent();
    QCOMPARE(p.label(), QStringLiteral("Current Menu Mod is :party.mod"));
    QCOMPARE(p.custom(), (QStringList{"Party:", "Hello", "Op"}));
}

void TestUiMenuMod::loadFillsMemoAndMenu() {
    ModPage p;
    writeFile(p.folder + "party.mod", PartyMod);
    // ToolButton73 opens the dialog named menuload, which starts in the mod folder.
    p.press("ToolButton73");
    QFileDialog* d = p.dialog("menuload");
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Load Menu Mod"));
    QCOMPARE(QDir(d->directory()).absolutePath(), QDir(p.folder).absolutePath());
    QVERIFY(d->nameFilters().join(u'|').contains(QLatin1String("*.mod")));
    // The shipped mod "1" has no ending.
    QVERIFY(d->nameFilters().contains(QLatin1String("All Files (*)")));
    p.choose("menuload", p.folder + "party.mod");
    // The empty key is skipped.
    QCOMPARE(p.page.lines(),
             (QStringList{"Party", ".Hello:/msg <nick> hi", ".Op:/mode <channel> +o <nick>"}));
    QCOMPARE(p.label(), QStringLiteral("Current Menu Mod is :party.mod"));
    QCOMPARE(p.h.settings.modname, QStringLiteral("party.mod"));
    // <channel> and <nick> are replaced by #c and the selected amy, and /mode is sent as MODE.
    p.pick("Op");
    QCOMPARE(p.h.sent, QStringList{"MODE #c +o amy"});
}

void TestUiMenuMod::saveWritesEveryLine() {
    ModPage p;
    // The four memo lines are saved as keys 0 to 3 with maxmod=3; the blank line is kept as "2=".
    p.type("Mine\n.A:/join #a\n\n.B:/join #b");
    p.press("ToolButton74");
    QFileDialog* d = p.dialog("menusave");
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Save Menu Mod"));
    QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
    p.choose("menusave", p.folder + "mine.mod");
    const QString text = readFile(p.folder + "mine.mod");
    QVERIFY2(text.contains("[MOD]"), qPrintable(text));
    QVERIFY2(text.contains("maxmod=3"), qPrintable(text));
    QVERIFY2(text.contains("2=\r\n"), qPrintable(text));
    QVERIFY2(text.contains("3=.B:/join #b"), qPrintable(text));
    QCOMPARE(p.label(), QStringLiteral("Current Menu Mod is :mine.mod"));
    QCOMPARE(p.h.settings.modname, QStringLiteral("mine.mod"));
    // Saving compiles too.
    QCOMPARE(p.custom(), (QStringList{"Mine:", "A", "B"}));
}

// The question is recorded first, and the queued answer is only given by answerPending, so each
// answer is queued after its save.
void TestUiMenuMod::saveAsksBeforeReplacingAnotherMod() {
    ModPage p;
    writeFile(p.folder + "party.mod", PartyMod);
    p.type("Mine\n.A:/join #a");
    p.press("ToolButton74");
    p.choose("menusave", p.folder + "party.mod");
    QCOMPARE(p.h.ui.questions,
             QStringList{"party.mod already exists.  Do you want to replace it?"});
    p.h.ui.answers.enqueue(false);
    p.h.ui.answerPending();
    // Answering no leaves the file byte-identical and modname still 1.
    QCOMPARE(readFile(p.folder + "party.mod").toUtf8(), PartyMod);
    QCOMPARE(p.h.settings.modname, QStringLiteral("1"));

    p.press("ToolButton74");
    p.choose("menusave", p.folder + "party.mod");
    p.h.ui.answers.enqueue(true);
    p.h.ui.answerPending();
    QVERIFY(readFile(p.folder + "party.mod").contains("0=Mine"));
    QCOMPARE(p.h.settings.modname, QStringLiteral("party.mod"));

    // The mod in use is saved again without a question.
    p.h.ui.questions.clear();
    p.type("Mine\n.A:/join #z");
    p.press("ToolButton74");
    p.choose("menusave", p.folder + "party.mod");
    QVERIFY(p.h.ui.questions.isEmpty());
    QVERIFY(readFile(p.folder + "party.mod").contains("1=.A:/join #z"));
}

void TestUiMenuMod::saveFailureKeepsName() {
    ModPage p;
    p.type("Mine\n.A:/join #a");
    // saveTo returns false when the folder does not exist and reports one message naming only the
    // file.
    QVERIFY(!p.page.saveTo(p.folder + "no such folder/mine.mod"));
    QCOMPARE(p.h.ui.messages.size(), 1);
    QCOMPARE(p.h.ui.messages.first().text, QStringLiteral("Can't write the Menu Mod mine.mod"));
    QCOMPARE(p.label(), QStringLiteral("Current Menu Mod is :1"));
    QCOMPARE(p.h.settings.modname, QStringLiteral("1"));
}

void TestUiMenuMod::badLines_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("shown");
    // A three-dot line with no parent at that depth is dropped, and the following one-dot line B
    // still attaches to Tools.
    QTest::newRow("orphan ends the attaching")
        << "Tools\n.A:/join #a\n...Deep:/join #d\n.B:/join #b" << QStringList{"Tools:", "A", "B"};
    QTest::newRow("dotted first line: no custom menu") << ".Tools\n.A:/join #a" << QStringList{};
    QTest::newRow("separator first line: no custom menu") << "-\n.A:/join #a" << QStringList{};
    QTest::newRow("blank memo: no custom menu") << "  \n\n" << QStringList{};
}

// Each replaces a custom menu compiled before it.
void TestUiMenuMod::badLines() {
    QFETCH(QString, memo);
    QFETCH(QStringList, shown);
    ModPage p;
    // Old is compiled first, so each row shows that its memo replaces or removes the existing
    // custom menu.
    p.type("Old\n.X:/join #x");
    p.press("ToolButton43");
    QCOMPARE(p.custom(), (QStringList{"Old:", "X"}));
    p.type(memo);
    p.press("ToolButton43");
    QCOMPARE(p.custom(), shown);
    // None of these inputs produce a message to the user.
    QVERIFY(p.h.ui.messages.isEmpty());
}

void TestUiMenuMod::compileTakesEditedText() {
    ModPage p;
    p.type("Mine\n.Go:/join #one");
    p.press("ToolButton43");
    p.pick("Go");
    QCOMPARE(p.h.sent, QStringList{"JOIN #one"});
    // An edit counts only once compiled.
    p.type("Mine\n.Go:/join #two  /msg <nick> come");
    p.h.sent.clear();
    p.pick("Go");
    QCOMPARE(p.h.sent, QStringList{"JOIN #one"});
    p.press("ToolButton43");
    p.h.sent.clear();
    p.pick("Go");
    // Commands separated by two spaces run in turn, so one pick sends JOIN #two and then a PRIVMSG
    // to amy.
    QCOMPARE(p.h.sent, (QStringList{"JOIN #two", "PRIVMSG amy :come"}));
}

void TestUiMenuMod::compileAndViewHasNoChat() {
    ModPage p;
    // The menu is prepared for #c first, so the test shows that the view button drops that chat:
    // the tag becomes -1.
    p.menu.prepare(*p.h.channel("#c"));
    p.type("Mine\n.Go:/join #one");
    p.press("ToolButton75");
    QTRY_VERIFY(p.menu.menu()->isVisible());
    QCOMPARE(p.menu.tag(), -1);
    QCOMPARE(p.custom(), (QStringList{"Mine:", "Go"}));
    p.menu.customRoot()->menu()->actions().first()->trigger();
    p.menu.item("Give Ops")->trigger();
    // With no chat, neither the custom entry nor Give Ops sends anything.
    QVERIFY(p.h.sent.isEmpty());
    p.menu.menu()->hide();
}

QTEST_MAIN(TestUiMenuMod)
#include "tst_ui_menumod.moc"
