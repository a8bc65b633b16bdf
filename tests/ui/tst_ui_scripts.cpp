// The Scripting page under the offscreen platform, on a temporary program
// folder with hand-written script and object files.
#include "app/application.h"
#include "settings/inifile.h"
#include "support/recorders.h"
#include "support/scriptingfixture.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"
#include "ui/scripts/scriptingpage.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

// Qt Test class whose slots each run on their own ScriptingFixture, built in init and destroyed in
// cleanup, so every test starts from a fresh program folder and page.
class TestUiScripts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadShowsTicksAndDropsMissingObjects();
    void createNewScriptEmptiesTheList();
    void saveWritesTheScriptFile_data();
    void saveWritesTheScriptFile();
    void addPicksAnObject_data();
    void addPicksAnObject();
    void addTwiceMakesACopyWithCreationValues();
    void deleteKeepsTheObjectFile();
    void moveKeepsTickAndSelection_data();
    void moveKeepsTickAndSelection();
    void tickingRebuildsTheObjectList();
    void renameRewritesEveryScript();
    void renameErrorsChangeNothing_data();
    void renameErrorsChangeNothing();
    void programLoadsAndKeepsTheLastScript();

private:
    using Fixture = ScriptingFixture;
    // Owned by the test class: set by init before each test function and deleted and reset to null
    // by cleanup after it.
    Fixture* m_f = nullptr;
};

namespace {

// Greeting the test expects in a newly created auto-greet object; the angle-bracket words are
// stored literally, and the second-add test compares the copy's message against this text.
const QString GreetCreated = QStringLiteral(
    "Welcome to <channel>, <nick>!  Thanks for stopping by! If you have any questions about our "
    "channel, just ask <yournick>.");

} // namespace

// QtTest calls init before every test function, so no fixture state carries from one test to the
// next.
void TestUiScripts::init() {
    m_f = new Fixture;
}

// QtTest calls cleanup after every test function, also when a QVERIFY or QCOMPARE has returned
// early, so the fixture is always deleted and the pointer nulled before flushDeletes runs.
void TestUiScripts::cleanup() {
    delete m_f;
    m_f = nullptr;
    flushDeletes();
}

// Script entries read as tick,name: greet ticked, gone with no object file, op unticked. Loading
// must drop gone, keep greet and op with their ticks, and put only the ticked greet into the
// library, which is why it holds exactly one object of type channelautogreet.
void TestUiScripts::loadShowsTicksAndDropsMissingObjects() {
    Fixture& f = *m_f;
    f.object(QStringLiteral("greet"), QStringLiteral("channelautogreet"));
    f.object(QStringLiteral("op"), QStringLiteral("channelautoop"));
    f.script(QStringLiteral("main.sct"),
             {QStringLiteral("1,greet"), QStringLiteral("1,gone"), QStringLiteral("0,op")});
    f.press("ToolButton68");
    auto* dialog = openChild<QFileDialog>(&f.page, QStringLiteral("loadscriptdialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Load Script"));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("ZephlinIRC Script File (*.sct)")});
    // Both sides go through canonicalPath so the dialog's folder matches the scripts folder even
    // when the temporary root is reached through a symbolic link.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(f.root + "scripts").canonicalPath());
    chooseFile(dialog, f.scriptPath(QStringLiteral("main.sct")));
    QCOMPARE(f.label(), QStringLiteral("Current Script is: main.sct"));
    QCOMPARE(listTexts(f.list()), (QStringList{QStringLiteral("greet"), QStringLiteral("op")}));
    QCOMPARE(listTicks(f.list()), (QList<bool>{true, false}));
    QCOMPARE(f.library.objects().size(), size_t(1));
    QCOMPARE(f.library.objects()[0].typeName, QStringLiteral("channelautogreet"));
}

// The three-object script fills the library with its two ticked objects; ToolButton72 starts a new
// script that empties the label's name, the list and the library, while main.sct on disk is not
// rewritten. maxobject is the last entry index, so three entries give 2.
void TestUiScripts::createNewScriptEmptiesTheList() {
    Fixture& f = *m_f;
    f.threeObjects();
    QCOMPARE(f.library.objects().size(), size_t(2));
    f.press("ToolButton72");
    QCOMPARE(f.label(), QStringLiteral("Current Script is: NewScript"));
    QCOMPARE(f.list()->count(), 0);
    QVERIFY(f.library.objects().empty());
    // The script file itself is left as it was.
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("main.sct")), QStringLiteral("maxobject")),
             QStringLiteral("2"));
}

// Each row gives whether a new script is made first, the name the save dialog should propose, the
// name chosen, whether that file exists beforehand, and the answer to the replace question: -1
// expects no question, 0 keeps the old file, 1 replaces it.
void TestUiScripts::saveWritesTheScriptFile_data() {
    QTest::addColumn<bool>("createFirst");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<int>("answer"); // -1: no question expected, else the answer given
    QTest::newRow("new name") << false << "main.sct"
                              << "other.sct" << false << -1;
    QTest::newRow("name without extension") << false << "main.sct"
                                            << "other" << false << -1;
    // Saving back over the loaded script raises no question even though the file exists.
    QTest::newRow("the loaded script") << false << "main.sct"
                                       << "main.sct" << true << -1;
    QTest::newRow("another script, replaced") << false << "main.sct"
                                              << "other.sct" << true << 1;
    QTest::newRow("another script, kept") << false << "main.sct"
                                          << "other.sct" << true << 0;
    // A new script saved over the loaded main.sct is asked about, and answer 0 keeps main.sct
    // unchanged.
    QTest::newRow("new script over the loaded one") << true << "NewScript.sct"
                                                    << "main.sct" << true << 0;
    QTest::newRow("new script, own name") << true << "NewScript.sct"
                                          << "NewScript.sct" << false << -1;
}

void TestUiScripts::saveWritesTheScriptFile() {
    QFETCH(bool, createFirst);
    QFETCH(QString, proposed);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QFETCH(int, answer);
    Fixture& f = *m_f;
    f.threeObjects();
    // Follows the dialog's default suffix: a typed "other" is expected to land in other.sct, while
    // "main.sct" is used as it is.
    const QString fileName = target.endsWith(QLatin1String(".sct")) ? target : target + ".sct";
    const QString path = f.scriptPath(fileName);
    // main.sct already comes from threeObjects; any other target that must exist gets a single
    // "1,voice" entry so an unwanted overwrite would show in the comparison.
    if (targetExists && fileName != QLatin1String("main.sct"))
        f.script(fileName, {QStringLiteral("1,voice")});
    // Snapshot used to show the file is untouched until the question is answered and stays so when
    // the answer is to keep it.
    const QString before = readText(path);
    // For a new script one object, late, is written, added to the library and the page refreshed,
    // so the list holds only late and the unticking below applies to it.
    if (createFirst) {
        f.press("ToolButton72");
        f.object(QStringLiteral("late"), QStringLiteral("channelautoop"));
        f.library.addObject(QStringLiteral("late"));
        f.page.refresh();
    }
    // Unticking row 0 before saving shows the file records the list's current ticks: greet is
    // saved as "0,greet" and late as "0,late".
    f.list()->item(0)->setCheckState(Qt::Unchecked);
    f.press("ToolButton69");
    auto* dialog = openChild<QFileDialog>(&f.page, QStringLiteral("savescriptdialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Script"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("sct"));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("ZephlinIRC Script File (*.sct)")});
    // The proposed name follows the current script: main.sct when that is loaded, NewScript.sct
    // after ToolButton72.
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), proposed);
    chooseFile(dialog, f.root + QStringLiteral("scripts/") + target);
    // Without a question the save completes inside chooseFile. With one, the question text names
    // the file, the file is still as before, and after the answer is queued answerPending is
    // expected to return 1.
    if (answer < 0) {
        QVERIFY(f.frontEnd.questions.isEmpty());
    } else {
        QCOMPARE(f.frontEnd.questions,
                 QStringList{fileName + " already exists.  Do you want to replace it?"});
        QCOMPARE(readText(path), before); // nothing written before the answer
        f.frontEnd.answers.enqueue(answer == 1);
        QCOMPARE(f.frontEnd.answerPending(), 1);
    }
    // Keeping the old file leaves the file and the label as they were, so the label still names
    // NewScript or main.sct.
    if (answer == 0) {
        QCOMPARE(readText(path), before);
        QCOMPARE(f.label(), createFirst ? QStringLiteral("Current Script is: NewScript")
                                        : QStringLiteral("Current Script is: main.sct"));
        return;
    }
    QCOMPARE(f.label(), QStringLiteral("Current Script is: ") + fileName);
    // The new script has a single entry, so its last index and maxobject are 0, and entry 0 is the
    // unticked late.
    if (createFirst) {
        QCOMPARE(iniValue(path, QStringLiteral("maxobject")), QStringLiteral("0"));
        QCOMPARE(iniValue(path, QStringLiteral("0")), QStringLiteral("0,late"));
        return;
    }
    // Three entries give indices 0 to 2: greet unticked by the test, op unticked as loaded, and
    // voice ticked.
    QCOMPARE(iniValue(path, QStringLiteral("maxobject")), QStringLiteral("2"));
    QCOMPARE(iniValue(path, QStringLiteral("0")), QStringLiteral("0,greet"));
    QCOMPARE(iniValue(path, QStringLiteral("1")), QStringLiteral("0,op"));
    QCOMPARE(iniValue(path, QStringLiteral("2")), QStringLiteral("1,voice"));
}

// Rows name how the add dialog is closed, by okay, double-click, cancel, or okay with no row
// chosen, and what the script list must show afterwards.
void TestUiScripts::addPicksAnObject_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("okay") << "okay" << QStringList{QStringLiteral("op")};
    QTest::newRow("double-click") << "double" << QStringList{QStringLiteral("op")};
    QTest::newRow("cancel") << "cancel" << QStringList{};
    QTest::newRow("okay without a pick") << "none" << QStringList{};
}

// With greet and op as object files the add dialog lists both; choosing row 1 (op) by okay or
// double-click adds op unticked to the empty list, while cancel or okay with no current row adds
// nothing, and the dialog is hidden in every row.
void TestUiScripts::addPicksAnObject() {
    QFETCH(QString, how);
    QFETCH(QStringList, listed);
    Fixture& f = *m_f;
    f.object(QStringLiteral("greet"), QStringLiteral("channelautogreet"));
    f.object(QStringLiteral("op"), QStringLiteral("channelautoop"));
    f.press("ToolButton30");
    auto* dialog = openChild<AddObjectDialog>(&f.page, QStringLiteral("addobjectdialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Add Scripting Object"));
    QVERIFY(dialog->findChildren<QLabel*>().value(0));
    QCOMPARE(dialog->findChildren<QLabel*>().value(0)->text(),
             QStringLiteral("Select a Scripting Object to be added your Script"));
    auto* files = dialog->findChild<QListWidget*>(QStringLiteral("objectfiles"));
    QCOMPARE(listTexts(files), (QStringList{QStringLiteral("greet"), QStringLiteral("op")}));
    if (how != "none") files->setCurrentRow(1);
    // The double-click is driven by emitting the list's signal, which reaches the dialog's
    // connected handler without needing mouse positions.
    if (how == "double")
        emit files->itemDoubleClicked(files->item(1));
    else
        dialog
            ->findChild<QPushButton*>(how == "cancel" ? QStringLiteral("cancelbutton")
                                                      : QStringLiteral("okaybutton"))
            ->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(listTexts(f.list()), listed);
    if (!listed.isEmpty()) QCOMPARE(f.list()->item(0)->checkState(), Qt::Unchecked);
}

// greet's file carries user values; adding greet twice lists it as greet and then greet1, both
// unticked, where greet1 is a new file holding the type's creation values instead of greet's
// settings, and greet's own file keeps its message.
void TestUiScripts::addTwiceMakesACopyWithCreationValues() {
    Fixture& f = *m_f;
    f.object(QStringLiteral("greet"), QStringLiteral("channelautogreet"),
             QStringLiteral("channel=#mine\nmessage=my own words\nsendto=1\nsendnicklist=bob,\n"
                            "sendas=3\n"));
    // Each pass opens a fresh dialog and calls okay directly; flushDeletes runs after each pass,
    // before the next lookup of a dialog with the same object name.
    for (int time = 0; time < 2; ++time) {
        f.press("ToolButton30");
        auto* dialog = openChild<AddObjectDialog>(&f.page, QStringLiteral("addobjectdialog"));
        QVERIFY(dialog);
        auto* files = dialog->findChild<QListWidget*>(QStringLiteral("objectfiles"));
        files->setCurrentRow(0);
        dialog->okay();
        flushDeletes();
    }
    QCOMPARE(listTexts(f.list()), (QStringList{QStringLiteral("greet"), QStringLiteral("greet1")}));
    QCOMPARE(listTicks(f.list()), (QList<bool>{false, false}));
    const QString copy = f.objectPath(QStringLiteral("greet1"));
    QCOMPARE(iniValue(copy, QStringLiteral("type")), QStringLiteral("channelautogreet"));
    // Creation values for this type: an empty channel, the default greeting, and sendto and sendas
    // both 0.
    QCOMPARE(iniValue(copy, QStringLiteral("channel")), QString());
    QCOMPARE(iniValue(copy, QStringLiteral("message")), GreetCreated);
    QCOMPARE(iniValue(copy, QStringLiteral("sendto")), QStringLiteral("0"));
    QCOMPARE(iniValue(copy, QStringLiteral("sendas")), QStringLiteral("0"));
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("greet")), QStringLiteral("message")),
             QStringLiteral("my own words"));
}

// Deleting row 0 removes the ticked greet from the list and from the engine, leaving only voice's
// #c, yet greet's object file stays on disk and the selection stays on row 0, which is now op.
void TestUiScripts::deleteKeepsTheObjectFile() {
    Fixture& f = *m_f;
    f.threeObjects();
    f.list()->setCurrentRow(0);
    f.press("ToolButton62");
    QCOMPARE(listTexts(f.list()), (QStringList{QStringLiteral("op"), QStringLiteral("voice")}));
    QCOMPARE(f.engineChannels(), QStringList{QStringLiteral("#c")});
    QVERIFY(QFile::exists(f.objectPath(QStringLiteral("greet"))));
    QCOMPARE(f.list()->currentRow(), 0);
}

// threeObjects starts with greet ticked, op unticked and voice ticked, giving engine channels #a
// and #c. Each row moves one item with ToolButton65 (down) or ToolButton66 (up) and gives the
// expected order, ticks, selected row and engine channels.
void TestUiScripts::moveKeepsTickAndSelection_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("engine");
    const QString g = QStringLiteral("greet"), o = QStringLiteral("op"),
                  v = QStringLiteral("voice");
    const QString a = QStringLiteral("#a"), c = QStringLiteral("#c");
    // Moving greet down swaps it with op; its tick moves with it and the selection follows it to
    // row 1, while the engine keeps #a before #c because greet still comes before voice.
    QTest::newRow("down") << 0 << QByteArray("ToolButton65") << QStringList{o, g, v}
                          << QList<bool>{false, true, true} << 1 << QStringList{a, c};
    QTest::newRow("up") << 2 << QByteArray("ToolButton66") << QStringList{g, v, o}
                        << QList<bool>{true, true, false} << 1 << QStringList{a, c};
    QTest::newRow("last past greet") << 2 << QByteArray("ToolButton66") << QStringList{g, v, o}
                                     << QList<bool>{true, true, false} << 1 << QStringList{a, c};
    // Moving the last row down, or the first row up below, changes nothing, and the selection
    // stays where it was.
    QTest::newRow("down at the end") << 2 << QByteArray("ToolButton65") << QStringList{g, o, v}
                                     << QList<bool>{true, false, true} << 2 << QStringList{a, c};
    QTest::newRow("up at the top") << 0 << QByteArray("ToolButton66") << QStringList{g, o, v}
                                   << QList<bool>{true, false, true} << 0 << QStringList{a, c};
}

void TestUiScripts::moveKeepsTickAndSelection() {
    QFETCH(int, row);
    QFETCH(QByteArray, button);
    QFETCH(QStringList, order);
    QFETCH(QList<bool>, ticks);
    QFETCH(int, selected);
    QFETCH(QStringList, engine);
    Fixture& f = *m_f;
    f.threeObjects();
    f.list()->setCurrentRow(row);
    f.press(button.constData());
    QCOMPARE(listTexts(f.list()), order);
    QCOMPARE(listTicks(f.list()), ticks);
    QCOMPARE(f.list()->currentRow(), selected);
    QCOMPARE(f.engineChannels(), engine);
}

// Ticking op inserts #b between #a and #c, so engine order follows list order; unticking greet
// drops #a; moving voice up from row 2 above op turns the engine order into #c, #b.
void TestUiScripts::tickingRebuildsTheObjectList() {
    Fixture& f = *m_f;
    f.threeObjects();
    f.list()->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(f.engineChannels(),
             (QStringList{QStringLiteral("#a"), QStringLiteral("#b"), QStringLiteral("#c")}));
    f.list()->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(f.engineChannels(), (QStringList{QStringLiteral("#b"), QStringLiteral("#c")}));
    // Reordering changes the engine's order.
    f.list()->setCurrentRow(2);
    f.press("ToolButton66");
    QCOMPARE(f.engineChannels(), (QStringList{QStringLiteral("#c"), QStringLiteral("#b")}));
}

// second.sct names greet in upper case; renaming greet to "  hello " must trim the name to hello,
// move the object to a hello file and rewrite every script that mentions it, the upper-case entry
// included, keeping each entry's tick and the other entries.
void TestUiScripts::renameRewritesEveryScript() {
    Fixture& f = *m_f;
    f.threeObjects();
    f.script(QStringLiteral("second.sct"), {QStringLiteral("0,GREET"), QStringLiteral("1,op")});
    f.list()->setCurrentRow(0);
    f.press("ToolButton71");
    auto* dialog = openChild<RenameObjectDialog>(&f.page, QStringLiteral("renamedialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Rename Script Object"));
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    QVERIFY(labels.contains(QStringLiteral("Selected Object Name is: greet")));
    QVERIFY(labels.contains(QStringLiteral(
        "The Name you enter is used as a Filename for this Script Object.  Use only the "
        "characters 0-9 and A-Z for the Name.  Don't add the .obj extension.")));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("newname"));
    name->setText(QStringLiteral("  hello "));
    // Return in the name field confirms the dialog just as the okay button does.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QVERIFY(f.frontEnd.messages.isEmpty());
    QCOMPARE(listTexts(f.list()),
             (QStringList{QStringLiteral("hello"), QStringLiteral("op"), QStringLiteral("voice")}));
    QCOMPARE(listTicks(f.list()), (QList<bool>{true, false, true}));
    QCOMPARE(f.list()->currentRow(), 0);
    // The greet file is gone, and the hello file keeps greet's settings such as channel #a.
    QVERIFY(!QFile::exists(f.objectPath(QStringLiteral("greet"))));
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("hello")), QStringLiteral("channel")),
             QStringLiteral("#a"));
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("main.sct")), QStringLiteral("0")),
             QStringLiteral("1,hello"));
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("second.sct")), QStringLiteral("0")),
             QStringLiteral("0,hello"));
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("second.sct")), QStringLiteral("1")),
             QStringLiteral("1,op"));
    // The engine is unchanged, because the renamed hello is still ticked and still ahead of voice.
    QCOMPARE(f.engineChannels(), (QStringList{QStringLiteral("#a"), QStringLiteral("#c")}));
}

// Rows: a name another object already uses, a name that leaves the objects folder, and a blank
// name, which is refused with no message at all.
void TestUiScripts::renameErrorsChangeNothing_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "op"
                           << "That Script Object Name is already exists.  Select another Name.";
    QTest::newRow("folder") << "../greet2"
                            << "Invalid Name.  Select another Name.";
    QTest::newRow("blank") << "   " << QString();
}

// Each bad name must keep the dialog open for another try, show at most the one expected message,
// and leave the list, greet's file and main.sct exactly as before; cancel then closes the dialog.
void TestUiScripts::renameErrorsChangeNothing() {
    QFETCH(QString, newName);
    QFETCH(QString, message);
    Fixture& f = *m_f;
    f.threeObjects();
    const QString before = readText(f.scriptPath(QStringLiteral("main.sct")));
    f.list()->setCurrentRow(0);
    f.press("ToolButton71");
    auto* dialog = openChild<RenameObjectDialog>(&f.page, QStringLiteral("renamedialog"));
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("newname"))->setText(newName);
    dialog->findChild<QPushButton*>(QStringLiteral("okaybutton"))->click();
    QVERIFY(dialog->isVisible()); // another name can be tried
    if (message.isEmpty()) {
        QVERIFY(f.frontEnd.messages.isEmpty());
    } else {
        QCOMPARE(f.frontEnd.messages.size(), 1);
        QCOMPARE(f.frontEnd.messages[0].text, message);
    }
    QCOMPARE(f.list()->item(0)->text(), QStringLiteral("greet"));
    QVERIFY(QFile::exists(f.objectPath(QStringLiteral("greet"))));
    QCOMPARE(readText(f.scriptPath(QStringLiteral("main.sct"))), before);
    dialog->findChild<QPushButton*>(QStringLiteral("cancelbutton"))->click();
    QVERIFY(!dialog->isVisible());
}

// The program as started: SCRIPTS "last" names the script shown on the
// Scripting tab, and the script saved last is named there at exit.
void TestUiScripts::programLoadsAndKeepsTheLastScript() {
    Fixture& f = *m_f;
    f.threeObjects();
    // The settings name the last script without its extension; starting the program must load
    // main.sct with its three entries and their ticks.
    f.write(f.root + QStringLiteral("zephlin.ini"), QStringLiteral("[SCRIPTS]\nlast=main\n"));
    CommandLine line;
    line.home = f.root;
    line.identPort = 0;
    Application app(line);
    QVERIFY(app.start(f.root));
    QTabWidget* tabs = app.window()->connectionPage()->tabs();
    QStringList tabTexts;
    for (int tab = 0; tab < tabs->count(); ++tab)
        tabTexts << tabs->tabText(tab);
    QVERIFY(tabTexts.contains(QStringLiteral("Scripting")));
    ScriptingPage* page = app.window()->connectionPage()->scriptingPage();
    QVERIFY(page);
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("Label44"))->text(),
             QStringLiteral("Current Script is: main.sct"));
    auto* list = page->findChild<QListWidget*>(QStringLiteral("objectlistbox"));
    QCOMPARE(listTexts(list),
             (QStringList{QStringLiteral("greet"), QStringLiteral("op"), QStringLiteral("voice")}));
    QCOMPARE(listTicks(list), (QList<bool>{true, false, true}));
    // Saving as later.v2.sct, a name with a further dot, and closing the main window must record
    // "later.v2" as the last script, so only the final .sct is removed.
    page->findChild<QToolButton*>(QStringLiteral("ToolButton69"))->click();
    auto* dialog = openChild<QFileDialog>(page, QStringLiteral("savescriptdialog"));
    QVERIFY(dialog);
    chooseFile(dialog, f.scriptPath(QStringLiteral("later.v2.sct")));
    app.window()->close();
    // Entry 2 is the ticked voice, so the saved file holds the list that was loaded at start.
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("later.v2.sct")), QStringLiteral("2")),
             QStringLiteral("1,voice"));
    IniFile ini;
    ini.load(f.root + QStringLiteral("zephlin.ini"));
    QCOMPARE(ini.value(QStringLiteral("SCRIPTS"), QStringLiteral("last")),
             QStringLiteral("later.v2"));
}

// QTEST_MAIN supplies main for this test class; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestUiScripts)
#include "tst_ui_scripts.moc"
