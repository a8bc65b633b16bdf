// The Scripting page and the object dialogs under the offscreen platform,
// on a temporary program folder with hand-written script and object files.
#include "app/application.h"
#include "scripts/scriptlibrary.h"
#include "settings/inifile.h"
#include "support/recorders.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"
#include "ui/scripts/objectdialog.h"
#include "ui/scripts/scriptingpage.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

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
    void dialogFilledAndWrittenBack_data();
    void dialogFilledAndWrittenBack();
    void cancelLeavesTheFile_data();
    void cancelLeavesTheFile();
    void unknownTypeOpensNoDialog();
    void choiceWritesItsCode_data();
    void choiceWritesItsCode();
    void listAddRefusesDuplicatesAndCommas_data();
    void listAddRefusesDuplicatesAndCommas();
    void listTakesAtMost101Entries();
    void listDeleteRemovesTheSelectedEntry();
    void entryBoxCaptionAndCancel_data();
    void entryBoxCaptionAndCancel();
    void memoStopsAt500AndSwallowsEnter();
    void wordsAreOnePerLine();
    void findFillsTheFileToSend();
    void programLoadsAndKeepsTheLastScript();

private:
    // The program folder, the library on it and the page.
    struct Fixture;
    Fixture* m_f = nullptr;
};

namespace {

const QString GreetCreated = QStringLiteral(
    "Welcome to <channel>, <nick>!  Thanks for stopping by! If you have any questions about our "
    "channel, just ask <yournick>.");

template <typename T> T* openChild(QObject* parent, const QString& name) {
    // Closed dialogs linger until their deferred deletion; only the shown one counts.
    for (T* found : parent->findChildren<T*>(name))
        if (found->isVisible()) return found;
    return nullptr;
}

// Picks the file as the user would and presses the dialog's accepting button.
void chooseFile(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString iniValue(const QString& path, const QString& key) {
    IniFile ini;
    ini.load(path);
    return ini.value(QStringLiteral("DATA"), key, QStringLiteral("(missing)"));
}

QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QList<bool> listTicks(const QListWidget* list) {
    QList<bool> ticks;
    for (int row = 0; row < list->count(); ++row)
        ticks << (list->item(row)->checkState() == Qt::Checked);
    return ticks;
}

} // namespace

struct TestUiScripts::Fixture {
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    ScriptLibrary library{root};
    RecordingFrontEnd frontEnd;
    ScriptingPage page{library, &frontEnd};

    Fixture() { QDir().mkpath(root + QStringLiteral("scripts/objects")); }
    QString objectPath(const QString& name) const {
        return root + QStringLiteral("scripts/objects/") + name + QStringLiteral(".obj");
    }
    QString scriptPath(const QString& name) const {
        return root + QStringLiteral("scripts/") + name;
    }
    void write(const QString& path, const QString& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    void object(const QString& name, const QString& type, const QString& keys = {}) {
        write(objectPath(name), QStringLiteral("[DATA]\ntype=") + type + u'\n' + keys);
    }
    void script(const QString& name, const QStringList& entries) {
        QString text =
            QStringLiteral("[DATA]\nmaxobject=") + QString::number(entries.size() - 1) + u'\n';
        for (int i = 0; i < entries.size(); ++i)
            text += QString::number(i) + u'=' + entries[i] + u'\n';
        write(scriptPath(name), text);
    }
    // Three objects, the middle one unticked, loaded as the current script.
    void threeObjects() {
        object(QStringLiteral("greet"), QStringLiteral("channelautogreet"),
               QStringLiteral("channel=#a\n"));
        object(QStringLiteral("op"), QStringLiteral("channelautoop"),
               QStringLiteral("channel=#b\n"));
        object(QStringLiteral("voice"), QStringLiteral("channelautovoice"),
               QStringLiteral("channel=#c\n"));
        script(QStringLiteral("main.sct"),
               {QStringLiteral("1,greet"), QStringLiteral("0,op"), QStringLiteral("1,voice")});
        library.LoadScript(QStringLiteral("main.sct"));
        page.refresh();
    }
    QListWidget* list() { return page.findChild<QListWidget*>(QStringLiteral("objectlistbox")); }
    QString label() { return page.findChild<QLabel*>(QStringLiteral("Label44"))->text(); }
    void press(const char* button) {
        auto* found = page.findChild<QToolButton*>(QLatin1String(button));
        QVERIFY2(found, button);
        found->click();
    }
    QStringList engineChannels() {
        QStringList channels;
        for (const ScriptObjectItem& item : library.objects())
            std::visit([&](const auto& object) { channels << object.channel; }, item.object);
        return channels;
    }
    // Selects the row, presses "Edit Object" and gives the dialog shown.
    ObjectDialog* edit(int row) {
        list()->setCurrentRow(row);
        press("ToolButton61");
        return openChild<ObjectDialog>(&page, QStringLiteral("objectdialog"));
    }
    // One object "obj" of type in main.sct, loaded, and its dialog opened.
    ObjectDialog* editOneObject(const QString& type, const QString& content) {
        object(QStringLiteral("obj"), type, content);
        script(QStringLiteral("main.sct"), {QStringLiteral("0,obj")});
        library.LoadScript(QStringLiteral("main.sct"));
        page.refresh();
        return edit(0);
    }
};

void TestUiScripts::init() {
    m_f = new Fixture;
}

void TestUiScripts::cleanup() {
    delete m_f;
    m_f = nullptr;
    flushDeletes();
}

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
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(f.root + "scripts").canonicalPath());
    chooseFile(dialog, f.scriptPath(QStringLiteral("main.sct")));
    QCOMPARE(f.label(), QStringLiteral("Current Script is: main.sct"));
    QCOMPARE(listTexts(f.list()), (QStringList{QStringLiteral("greet"), QStringLiteral("op")}));
    QCOMPARE(listTicks(f.list()), (QList<bool>{true, false}));
    QCOMPARE(f.library.objects().size(), size_t(1));
    QCOMPARE(f.library.objects()[0].typeName, QStringLiteral("channelautogreet"));
}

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
    QTest::newRow("the loaded script") << false << "main.sct"
                                       << "main.sct" << true << -1;
    QTest::newRow("another script, replaced") << false << "main.sct"
                                              << "other.sct" << true << 1;
    QTest::newRow("another script, kept") << false << "main.sct"
                                          << "other.sct" << true << 0;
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
    const QString fileName = target.endsWith(QLatin1String(".sct")) ? target : target + ".sct";
    const QString path = f.scriptPath(fileName);
    if (targetExists && fileName != QLatin1String("main.sct"))
        f.script(fileName, {QStringLiteral("1,voice")});
    const QString before = readText(path);
    if (createFirst) {
        f.press("ToolButton72");
        f.object(QStringLiteral("late"), QStringLiteral("channelautoop"));
        f.library.addObject(QStringLiteral("late"));
        f.page.refresh();
    }
    f.list()->item(0)->setCheckState(Qt::Unchecked);
    f.press("ToolButton69");
    auto* dialog = openChild<QFileDialog>(&f.page, QStringLiteral("savescriptdialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Script"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("sct"));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("ZephlinIRC Script File (*.sct)")});
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), proposed);
    chooseFile(dialog, f.root + QStringLiteral("scripts/") + target);
    if (answer < 0) {
        QVERIFY(f.frontEnd.questions.isEmpty());
    } else {
        QCOMPARE(f.frontEnd.questions,
                 QStringList{fileName + " already exists.  Do you want to replace it?"});
        QCOMPARE(readText(path), before); // nothing written before the answer
        f.frontEnd.answers.enqueue(answer == 1);
        QCOMPARE(f.frontEnd.answerPending(), 1);
    }
    if (answer == 0) {
        QCOMPARE(readText(path), before);
        QCOMPARE(f.label(), createFirst ? QStringLiteral("Current Script is: NewScript")
                                        : QStringLiteral("Current Script is: main.sct"));
        return;
    }
    QCOMPARE(f.label(), QStringLiteral("Current Script is: ") + fileName);
    if (createFirst) {
        QCOMPARE(iniValue(path, QStringLiteral("maxobject")), QStringLiteral("0"));
        QCOMPARE(iniValue(path, QStringLiteral("0")), QStringLiteral("0,late"));
        return;
    }
    QCOMPARE(iniValue(path, QStringLiteral("maxobject")), QStringLiteral("2"));
    QCOMPARE(iniValue(path, QStringLiteral("0")), QStringLiteral("0,greet"));
    QCOMPARE(iniValue(path, QStringLiteral("1")), QStringLiteral("0,op"));
    QCOMPARE(iniValue(path, QStringLiteral("2")), QStringLiteral("1,voice"));
}

void TestUiScripts::addPicksAnObject_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("okay") << "okay" << QStringList{QStringLiteral("op")};
    QTest::newRow("double-click") << "double" << QStringList{QStringLiteral("op")};
    QTest::newRow("cancel") << "cancel" << QStringList{};
    QTest::newRow("okay without a pick") << "none" << QStringList{};
}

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

void TestUiScripts::addTwiceMakesACopyWithCreationValues() {
    Fixture& f = *m_f;
    f.object(QStringLiteral("greet"), QStringLiteral("channelautogreet"),
             QStringLiteral("channel=#mine\nmessage=my own words\nsendto=1\nsendnicklist=bob,\n"
                            "sendas=3\n"));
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
    QCOMPARE(iniValue(copy, QStringLiteral("channel")), QString());
    QCOMPARE(iniValue(copy, QStringLiteral("message")), GreetCreated);
    QCOMPARE(iniValue(copy, QStringLiteral("sendto")), QStringLiteral("0"));
    QCOMPARE(iniValue(copy, QStringLiteral("sendas")), QStringLiteral("0"));
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("greet")), QStringLiteral("message")),
             QStringLiteral("my own words"));
}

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
    QTest::newRow("down") << 0 << QByteArray("ToolButton65") << QStringList{o, g, v}
                          << QList<bool>{false, true, true} << 1 << QStringList{a, c};
    QTest::newRow("up") << 2 << QByteArray("ToolButton66") << QStringList{g, v, o}
                        << QList<bool>{true, true, false} << 1 << QStringList{a, c};
    QTest::newRow("last past greet") << 2 << QByteArray("ToolButton66") << QStringList{g, v, o}
                                     << QList<bool>{true, true, false} << 1 << QStringList{a, c};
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
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QVERIFY(f.frontEnd.messages.isEmpty());
    QCOMPARE(listTexts(f.list()),
             (QStringList{QStringLiteral("hello"), QStringLiteral("op"), QStringLiteral("voice")}));
    QCOMPARE(listTicks(f.list()), (QList<bool>{true, false, true}));
    QCOMPARE(f.list()->currentRow(), 0);
    QVERIFY(!QFile::exists(f.objectPath(QStringLiteral("greet"))));
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("hello")), QStringLiteral("channel")),
             QStringLiteral("#a"));
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("main.sct")), QStringLiteral("0")),
             QStringLiteral("1,hello"));
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("second.sct")), QStringLiteral("0")),
             QStringLiteral("0,hello"));
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("second.sct")), QStringLiteral("1")),
             QStringLiteral("1,op"));
    QCOMPARE(f.engineChannels(), (QStringList{QStringLiteral("#a"), QStringLiteral("#c")}));
}

void TestUiScripts::renameErrorsChangeNothing_data() {
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "op"
                           << "That Script Object Name is already exists.  Select another Name.";
    QTest::newRow("folder") << "../greet2"
                            << "Invalid Name.  Select another Name.";
    QTest::newRow("blank") << "   " << QString();
}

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

void TestUiScripts::dialogFilledAndWrittenBack_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QStringList>("listShown");
    QTest::addColumn<QString>("keptKey");
    QTest::addColumn<QString>("keptValue");
    QTest::newRow("greet") << "channelautogreet"
                           << "channel=#x\nmessage=hi <nick>\nsendto=1\nsendnicklist=ann,bob,\n"
                              "sendas=2\n"
                           << "Channel Auto-Greeter"
                           << "sendnicklist" << QStringList{"ann", "bob"} << "message"
                           << "hi <nick>";
    QTest::newRow("farewell") << "channelautofarewell"
                              << "channel=#x\nmessage=bye\nsendto=0\nsendnicklist=\nsendas=4\n"
                              << "Channel Auto-Farewell"
                              << "sendnicklist" << QStringList{} << "sendas"
                              << "4";
    QTest::newRow("auto-op") << "channelautoop"
                             << "channel=#x\naddresslist=*!*@*.isp.example,\n"
                             << "Channel Auto-Op List"
                             << "addresslist" << QStringList{"*!*@*.isp.example"} << "addresslist"
                             << "*!*@*.isp.example,";
    QTest::newRow("auto-voice") << "channelautovoice"
                                << "channel=#x\naddresslist=a!b@c,d!e@f,\n"
                                << "Channel Auto-Voice List"
                                << "addresslist" << QStringList{"a!b@c", "d!e@f"} << "addresslist"
                                << "a!b@c,d!e@f,";
    QTest::newRow("auto-protect") << "channelautoprotect"
                                  << "channel=#x\nnicklist=me,\nresponse=2\nkickmsg=go <nick>\n"
                                  << "Channel Auto-Protect List"
                                  << "nicklist" << QStringList{"me"} << "kickmsg"
                                  << "go <nick>";
    QTest::newRow("auto-send") << "channelautosend"
                               << "channel=#x\nfile=/srv/list.txt\nnicklist=ann,\n"
                                  "keyword=!list\nuseroption=1\n"
                               << "Channel Auto-File Sender"
                               << "nicklist" << QStringList{"ann"} << "keyword"
                               << "!list";
    QTest::newRow("on-text") << "channelautoontext"
                             << "channel=#x\nmessage=<word>!\nwordlist=foo,bar,\n"
                                "messageoption=5\n"
                             << "Auto Text Responder" << QString() << QStringList{} << "wordlist"
                             << "foo,bar,";
}

void TestUiScripts::dialogFilledAndWrittenBack() {
    QFETCH(QString, type);
    QFETCH(QString, keys);
    QFETCH(QString, caption);
    QFETCH(QString, listKey);
    QFETCH(QStringList, listShown);
    QFETCH(QString, keptKey);
    QFETCH(QString, keptValue);
    Fixture& f = *m_f;
    f.object(QStringLiteral("obj"), type, keys);
    f.script(QStringLiteral("main.sct"), {QStringLiteral("1,obj")});
    f.library.LoadScript(QStringLiteral("main.sct"));
    f.page.refresh();
    // A double-click opens the dialog as the button does.
    f.list()->setCurrentRow(0);
    emit f.list()->itemDoubleClicked(f.list()->item(0));
    auto* dialog = openChild<ObjectDialog>(&f.page, QStringLiteral("objectdialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), caption);
    auto* channel = dialog->findChild<QLineEdit*>(QStringLiteral("channel"));
    QCOMPARE(channel->text(), QStringLiteral("#x"));
    QCOMPARE(channel->placeholderText(), QStringLiteral("Enter 'All' if this is for all Channels"));
    if (!listKey.isEmpty())
        QCOMPARE(listTexts(dialog->findChild<QListWidget*>(listKey)), listShown);
    channel->setText(QStringLiteral("#new"));
    dialog->findChild<QPushButton*>(QStringLiteral("okaybutton"))->click();
    QVERIFY(!dialog->isVisible());
    const QString path = f.objectPath(QStringLiteral("obj"));
    QCOMPARE(iniValue(path, QStringLiteral("type")), type);
    QCOMPARE(iniValue(path, QStringLiteral("channel")), QStringLiteral("#new"));
    QCOMPARE(iniValue(path, keptKey), keptValue);
    QCOMPARE(f.engineChannels(), QStringList{QStringLiteral("#new")});
}

void TestUiScripts::cancelLeavesTheFile_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("greet") << "channelautogreet";
    QTest::newRow("auto-op") << "channelautoop";
    QTest::newRow("auto-protect") << "channelautoprotect";
    QTest::newRow("auto-send") << "channelautosend";
    QTest::newRow("on-text") << "channelautoontext";
}

void TestUiScripts::cancelLeavesTheFile() {
    QFETCH(QString, type);
    Fixture& f = *m_f;
    f.object(QStringLiteral("obj"), type, QStringLiteral("channel=#x\n"));
    f.script(QStringLiteral("main.sct"), {QStringLiteral("1,obj")});
    f.library.LoadScript(QStringLiteral("main.sct"));
    f.page.refresh();
    const QString before = readText(f.objectPath(QStringLiteral("obj")));
    ObjectDialog* dialog = f.edit(0);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("channel"))->setText(QStringLiteral("#new"));
    dialog->findChild<QPushButton*>(QStringLiteral("cancelbutton"))->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(readText(f.objectPath(QStringLiteral("obj"))), before);
    QCOMPARE(f.engineChannels(), QStringList{QStringLiteral("#x")});
}

void TestUiScripts::unknownTypeOpensNoDialog() {
    Fixture& f = *m_f;
    f.object(QStringLiteral("odd"), QStringLiteral("channelautodance"));
    f.object(QStringLiteral("gone"), QStringLiteral("channelautoop"));
    f.script(QStringLiteral("main.sct"), {QStringLiteral("1,odd"), QStringLiteral("1,gone")});
    f.library.LoadScript(QStringLiteral("main.sct"));
    f.page.refresh();
    QFile::remove(f.objectPath(QStringLiteral("gone")));
    QVERIFY(!f.edit(0));
    QVERIFY(!f.edit(1));
    QVERIFY(f.page.findChildren<ObjectDialog*>().isEmpty());
}

void TestUiScripts::choiceWritesItsCode_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");   // button checked on opening, or empty
    QTest::addColumn<QString>("clicked"); // button clicked, or empty
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("written");
    QTest::newRow("greet to list") << "channelautogreet"
                                   << "sendto"
                                   << "0"
                                   << "sendto0"
                                   << "sendto1"
                                   << "Nicks on the following list only"
                                   << "1";
    QTest::newRow("greet as channel action") << "channelautogreet"
                                             << "sendas"
                                             << "0"
                                             << "sendas0"
                                             << "sendas4"
                                             << "Channel Action"
                                             << "4";
    QTest::newRow("farewell as notice") << "channelautofarewell"
                                        << "sendas"
                                        << "3"
                                        << "sendas3"
                                        << "sendas1"
                                        << "Private Notice"
                                        << "1";
    QTest::newRow("protect ban-kick") << "channelautoprotect"
                                      << "response"
                                      << "0"
                                      << "response0"
                                      << "response2"
                                      << "Ban-Kick"
                                      << "2";
    QTest::newRow("send to all") << "channelautosend"
                                 << "useroption"
                                 << "1"
                                 << "useroption1"
                                 << "useroption0"
                                 << "All Users"
                                 << "0";
    QTest::newRow("on-text raw") << "channelautoontext"
                                 << "messageoption"
                                 << "0"
                                 << "messageoption0"
                                 << "messageoption5"
                                 << "Raw Server Command"
                                 << "5";
    QTest::newRow("unknown code kept") << "channelautogreet"
                                       << "sendas"
                                       << "7"
                                       << ""
                                       << ""
                                       << ""
                                       << "7";
    QTest::newRow("missing key kept") << "channelautoprotect"
                                      << "response"
                                      << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "x";
}

void TestUiScripts::choiceWritesItsCode() {
    QFETCH(QString, type);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, clicked);
    QFETCH(QString, caption);
    QFETCH(QString, written);
    Fixture& f = *m_f;
    ObjectDialog* dialog =
        f.editOneObject(type, stored.isEmpty() ? QString() : key + u'=' + stored + u'\n');
    QVERIFY(dialog);
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->objectName().startsWith(key))
            QCOMPARE(radio->isChecked(), radio->objectName() == shown);
    if (!clicked.isEmpty()) {
        auto* radio = dialog->findChild<QRadioButton*>(clicked);
        QCOMPARE(radio->text(), caption);
        radio->click();
    }
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), key), written);
}

void TestUiScripts::listAddRefusesDuplicatesAndCommas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("new") << " carol " << QStringList{"ann", "bob", "carol"};
    QTest::newRow("duplicate") << "bob" << QStringList{"ann", "bob"};
    QTest::newRow("duplicate in other case") << "BOB" << QStringList{"ann", "bob"};
    QTest::newRow("empty") << "   " << QStringList{"ann", "bob"};
    QTest::newRow("comma") << "dan,eve" << QStringList{"ann", "bob"};
}

void TestUiScripts::listAddRefusesDuplicatesAndCommas() {
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    Fixture& f = *m_f;
    ObjectDialog* dialog = f.editOneObject(QStringLiteral("channelautogreet"),
                                           QStringLiteral("sendnicklist=ann,bob,\n"));
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("addbutton"))->click();
    auto* box = openChild<QInputDialog>(dialog, QStringLiteral("entrybox"));
    QVERIFY(box);
    box->setTextValue(text);
    box->accept();
    QCOMPARE(listTexts(dialog->findChild<QListWidget*>(QStringLiteral("sendnicklist"))), shown);
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("sendnicklist")),
             shown.join(u',') + u',');
}

void TestUiScripts::listTakesAtMost101Entries() {
    Fixture& f = *m_f;
    QString value;
    for (int n = 0; n < 150; ++n)
        value += QStringLiteral("n%1,").arg(n);
    ObjectDialog* dialog = f.editOneObject(QStringLiteral("channelautoprotect"),
                                           QStringLiteral("nicklist=") + value + u'\n');
    QVERIFY(dialog);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("nicklist"));
    QCOMPARE(list->count(), 101);
    QCOMPARE(list->item(100)->text(), QStringLiteral("n100"));
    // A full list takes no more, so nothing is lost when the file is read again.
    QVERIFY(!dialog->addListEntry(QStringLiteral("late")));
    QCOMPARE(list->count(), 101);
    delete list->takeItem(0);
    QVERIFY(dialog->addListEntry(QStringLiteral("late")));
    QCOMPARE(list->count(), 101);
}

void TestUiScripts::listDeleteRemovesTheSelectedEntry() {
    Fixture& f = *m_f;
    ObjectDialog* dialog = f.editOneObject(QStringLiteral("channelautoop"),
                                           QStringLiteral("addresslist=a!b@c,d!e@f,g!h@i,\n"));
    QVERIFY(dialog);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("addresslist"));
    list->setCurrentRow(1);
    dialog->findChild<QPushButton*>(QStringLiteral("deletebutton"))->click();
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("addresslist")),
             QStringLiteral("a!b@c,g!h@i,"));
}

void TestUiScripts::entryBoxCaptionAndCancel_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QString>("caption");
    QTest::newRow("greet") << "channelautogreet"
                           << "sendnicklist"
                           << "Enter Nickname";
    QTest::newRow("farewell") << "channelautofarewell"
                              << "sendnicklist"
                              << "Enter Nickname";
    QTest::newRow("auto-op") << "channelautoop"
                             << "addresslist"
                             << "Enter Address";
    QTest::newRow("auto-voice") << "channelautovoice"
                                << "addresslist"
                                << "Enter Address";
    QTest::newRow("auto-protect") << "channelautoprotect"
                                  << "nicklist"
                                  << "Enter Nickname";
    QTest::newRow("auto-send") << "channelautosend"
                               << "nicklist"
                               << "Enter Nickname";
}

void TestUiScripts::entryBoxCaptionAndCancel() {
    QFETCH(QString, type);
    QFETCH(QString, listKey);
    QFETCH(QString, caption);
    Fixture& f = *m_f;
    ObjectDialog* dialog = f.editOneObject(type, listKey + QStringLiteral("=one,\n"));
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("addbutton"))->click();
    auto* box = openChild<QInputDialog>(dialog, QStringLiteral("entrybox"));
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), caption);
    QCOMPARE(box->labelText(), caption);
    box->setTextValue(QStringLiteral("two"));
    box->reject();
    QCOMPARE(listTexts(dialog->findChild<QListWidget*>(listKey)), QStringList{"one"});
}

void TestUiScripts::memoStopsAt500AndSwallowsEnter() {
    Fixture& f = *m_f;
    ObjectDialog* dialog =
        f.editOneObject(QStringLiteral("channelautogreet"), QStringLiteral("message=hello\n"));
    QVERIFY(dialog);
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("message"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("hello"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Enter);
    QVERIFY(dialog->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("hello"));
    QTest::keyClicks(memo, QStringLiteral(" you"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("hello you"));
    // Pasted text: line breaks become spaces, and the end is cut at 500.
    memo->insertPlainText(QStringLiteral("\nline two\n") + QString(600, u'z'));
    const QString expected = (QStringLiteral("hello you line two ") + QString(600, u'z')).left(500);
    QCOMPARE(memo->toPlainText(), expected);
    QTest::keyClicks(memo, QStringLiteral("more"));
    QCOMPARE(memo->toPlainText().size(), 500);
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("message")), expected);
}

void TestUiScripts::wordsAreOnePerLine() {
    Fixture& f = *m_f;
    ObjectDialog* dialog =
        f.editOneObject(QStringLiteral("channelautoontext"), QStringLiteral("wordlist=foo,bar,\n"));
    QVERIFY(dialog);
    auto* words = dialog->findChild<QPlainTextEdit*>(QStringLiteral("wordlist"));
    QCOMPARE(words->toPlainText(), QStringLiteral("foo\nbar"));
    words->setPlainText(QStringLiteral("foo\n\n  baz qux \na,b\n"));
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("wordlist")),
             QStringLiteral("foo,baz qux,ab,"));
}

void TestUiScripts::findFillsTheFileToSend() {
    Fixture& f = *m_f;
    const QString offered = f.root + QStringLiteral("list.txt");
    f.write(offered, QStringLiteral("files\n"));
    ObjectDialog* dialog = f.editOneObject(QStringLiteral("channelautosend"),
                                           QStringLiteral("file=\nkeyword=!list\n"));
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("findbutton"))->click();
    auto* find = openChild<QFileDialog>(dialog, QStringLiteral("findfiledialog"));
    QVERIFY(find);
    QCOMPARE(find->windowTitle(), QStringLiteral("Find File for AutoSend"));
    chooseFile(find, offered);
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("file"))->text(), offered);
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("file")), offered);
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("keyword")),
             QStringLiteral("!list"));
}

// The program as started: SCRIPTS "last" names the script shown on the
// Scripting tab, and the script saved last is named there at exit.
void TestUiScripts::programLoadsAndKeepsTheLastScript() {
    Fixture& f = *m_f;
    f.threeObjects();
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
    page->findChild<QToolButton*>(QStringLiteral("ToolButton69"))->click();
    auto* dialog = openChild<QFileDialog>(page, QStringLiteral("savescriptdialog"));
    QVERIFY(dialog);
    chooseFile(dialog, f.scriptPath(QStringLiteral("later.v2.sct")));
    app.window()->close();
    QCOMPARE(iniValue(f.scriptPath(QStringLiteral("later.v2.sct")), QStringLiteral("2")),
             QStringLiteral("1,voice"));
    IniFile ini;
    ini.load(f.root + QStringLiteral("zephlin.ini"));
    QCOMPARE(ini.value(QStringLiteral("SCRIPTS"), QStringLiteral("last")),
             QStringLiteral("later.v2"));
}

QTEST_MAIN(TestUiScripts)
#include "tst_ui_scripts.moc"
