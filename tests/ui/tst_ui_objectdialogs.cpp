// The object dialogs opened from the Scripting page under the offscreen
// platform: each type's fields read from and written back to its file.
#include "support/scriptingfixture.h"
#include "ui/scripts/objectdialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace zephlin;

// init and cleanup give each test and each data row a fresh ScriptingFixture, so object files,
// scripts and open dialogs never carry over from one row to the next.
class TestUiObjectDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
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

private:
    using Fixture = ScriptingFixture;
    // Owned by the test: it is created in init, deleted in cleanup and null between tests.
    Fixture* m_f = nullptr;
};

void TestUiObjectDialogs::init() {
    m_f = new Fixture;
}

void TestUiObjectDialogs::cleanup() {
    delete m_f;
    m_f = nullptr;
    // The fixture is deleted before flushDeletes is called, so the next test starts after both.
    flushDeletes();
}

// Columns: the object type, the key lines written to its file, the expected dialog title, the list
// widget to check (empty for none), the entries that list should show, and a key whose value must
// read back unchanged after saving.
void TestUiObjectDialogs::dialogFilledAndWrittenBack_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<QStringList>("listShown");
    QTest::addColumn<QString>("keptKey");
    QTest::addColumn<QString>("keptValue");
    // A trailing comma ends a list without adding an empty entry: ann,bob, shows two names.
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
    // No list widget is checked here, because the words are shown in a plain text edit.
    QTest::newRow("on-text") << "channelautoontext"
                             << "channel=#x\nmessage=<word>!\nwordlist=foo,bar,\n"
                                "messageoption=5\n"
                             << "Auto Text Responder" << QString() << QStringList{} << "wordlist"
                             << "foo,bar,";
}

// The object file, a script that names it, LoadScript and a page refresh must all happen before
// the dialog opens. Saving then has to update both the file and the engine.
void TestUiObjectDialogs::dialogFilledAndWrittenBack() {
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
    // The signal is emitted directly rather than with a mouse double-click, with row 0 already
    // current.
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
    // OK closes the dialog after saving.
    QVERIFY(!dialog->isVisible());
    const QString path = f.objectPath(QStringLiteral("obj"));
    QCOMPARE(iniValue(path, QStringLiteral("type")), type);
    QCOMPARE(iniValue(path, QStringLiteral("channel")), QStringLiteral("#new"));
    // The untouched key comes back the same, trailing comma included, so saving writes every field
    // rather than only the edited one.
    QCOMPARE(iniValue(path, keptKey), keptValue);
    // The engine reports the new channel after saving, without another LoadScript.
    QCOMPARE(f.engineChannels(), QStringList{QStringLiteral("#new")});
}

void TestUiObjectDialogs::cancelLeavesTheFile_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("greet") << "channelautogreet";
    QTest::newRow("auto-op") << "channelautoop";
    QTest::newRow("auto-protect") << "channelautoprotect";
    QTest::newRow("auto-send") << "channelautosend";
    QTest::newRow("on-text") << "channelautoontext";
}

void TestUiObjectDialogs::cancelLeavesTheFile() {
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
    // Cancel leaves the file text unchanged and the engine still on #x.
    QCOMPARE(readText(f.objectPath(QStringLiteral("obj"))), before);
    QCOMPARE(f.engineChannels(), QStringList{QStringLiteral("#x")});
}

void TestUiObjectDialogs::unknownTypeOpensNoDialog() {
    Fixture& f = *m_f;
    // Two ways to fail: a type with no dialog, and an object whose file is removed after the list
    // was built.
    f.object(QStringLiteral("odd"), QStringLiteral("channelautodance"));
    f.object(QStringLiteral("gone"), QStringLiteral("channelautoop"));
    f.script(QStringLiteral("main.sct"), {QStringLiteral("1,odd"), QStringLiteral("1,gone")});
    f.library.LoadScript(QStringLiteral("main.sct"));
    f.page.refresh();
    // The file is removed after refresh, so row 1 still exists but has nothing to read.
    QFile::remove(f.objectPath(QStringLiteral("gone")));
    QVERIFY(!f.edit(0));
    QVERIFY(!f.edit(1));
    // Neither failure leaves a dialog behind as a child of the page.
    QVERIFY(f.page.findChildren<ObjectDialog*>().isEmpty());
}

void TestUiObjectDialogs::choiceWritesItsCode_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");   // button checked on opening, or empty
    QTest::addColumn<QString>("clicked"); // button clicked, or empty
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("written");
    // Radio buttons are named after the key plus the code they store, so clicking sendto1 writes
    // 1.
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
    // A stored code with no matching radio leaves every radio unchecked and is written back as it
    // was.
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

void TestUiObjectDialogs::choiceWritesItsCode() {
    QFETCH(QString, type);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, clicked);
    QFETCH(QString, caption);
    QFETCH(QString, written);
    Fixture& f = *m_f;
    // An empty stored value writes no key line; otherwise a single line such as sendas=0 is
    // written.
    ObjectDialog* dialog =
        f.editOneObject(type, stored.isEmpty() ? QString() : key + u'=' + stored + u'\n');
    QVERIFY(dialog);
    // Only radios whose names start with the key are checked; of those, only the one named in
    // shown may be checked, and none when shown is empty.
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        if (radio->objectName().startsWith(key))
            QCOMPARE(radio->isChecked(), radio->objectName() == shown);
    if (!clicked.isEmpty()) {
        auto* radio = dialog->findChild<QRadioButton*>(clicked);
        QCOMPARE(radio->text(), caption);
        radio->click();
    }
    // okay() saves as the OK button does.
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), key), written);
}

void TestUiObjectDialogs::listAddRefusesDuplicatesAndCommas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // Added text is trimmed, duplicates are matched without regard to case, and blank or
    // comma-holding text is refused.
    QTest::newRow("new") << " carol " << QStringList{"ann", "bob", "carol"};
    QTest::newRow("duplicate") << "bob" << QStringList{"ann", "bob"};
    QTest::newRow("duplicate in other case") << "BOB" << QStringList{"ann", "bob"};
    QTest::newRow("empty") << "   " << QStringList{"ann", "bob"};
    QTest::newRow("comma") << "dan,eve" << QStringList{"ann", "bob"};
}

void TestUiObjectDialogs::listAddRefusesDuplicatesAndCommas() {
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
    // The list is written joined by commas with a trailing comma, so the new row writes
    // ann,bob,carol,.
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("sendnicklist")),
             shown.join(u',') + u',');
}

void TestUiObjectDialogs::listTakesAtMost101Entries() {
    Fixture& f = *m_f;
    QString value;
    // Builds 150 names, n0 to n149; only the first 101 (n0 to n100) are loaded.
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
    // After one entry is deleted there is room for one more, and the count returns to 101.
    QVERIFY(dialog->addListEntry(QStringLiteral("late")));
    QCOMPARE(list->count(), 101);
}

void TestUiObjectDialogs::listDeleteRemovesTheSelectedEntry() {
    Fixture& f = *m_f;
    ObjectDialog* dialog = f.editOneObject(QStringLiteral("channelautoop"),
                                           QStringLiteral("addresslist=a!b@c,d!e@f,g!h@i,\n"));
    QVERIFY(dialog);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("addresslist"));
    // Row 1 is d!e@f, so the file keeps the first and third addresses.
    list->setCurrentRow(1);
    dialog->findChild<QPushButton*>(QStringLiteral("deletebutton"))->click();
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("addresslist")),
             QStringLiteral("a!b@c,g!h@i,"));
}

void TestUiObjectDialogs::entryBoxCaptionAndCancel_data() {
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

void TestUiObjectDialogs::entryBoxCaptionAndCancel() {
    QFETCH(QString, type);
    QFETCH(QString, listKey);
    QFETCH(QString, caption);
    Fixture& f = *m_f;
    ObjectDialog* dialog = f.editOneObject(type, listKey + QStringLiteral("=one,\n"));
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("addbutton"))->click();
    auto* box = openChild<QInputDialog>(dialog, QStringLiteral("entrybox"));
    QVERIFY(box);
    // Both the title and the label of the entry box carry the caption of the list's type.
    QCOMPARE(box->windowTitle(), caption);
    QCOMPARE(box->labelText(), caption);
    box->setTextValue(QStringLiteral("two"));
    // Rejecting the box adds nothing, even though text was typed.
    box->reject();
    QCOMPARE(listTexts(dialog->findChild<QListWidget*>(listKey)), QStringList{"one"});
}

void TestUiObjectDialogs::memoStopsAt500AndSwallowsEnter() {
    Fixture& f = *m_f;
    ObjectDialog* dialog =
        f.editOneObject(QStringLiteral("channelautogreet"), QStringLiteral("message=hello\n"));
    QVERIFY(dialog);
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("message"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("hello"));
    memo->moveCursor(QTextCursor::End);
    // Neither Return nor Enter adds a line or closes the dialog.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Enter);
    QVERIFY(dialog->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("hello"));
    QTest::keyClicks(memo, QStringLiteral(" you"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("hello you"));
    // Pasted text: line breaks become spaces, and the end is cut at 500.
    memo->insertPlainText(QStringLiteral("\nline two\n") + QString(600, u'z'));
    // "hello you line two " is 19 characters, so the cut at 500 keeps 481 of the z's.
    const QString expected = (QStringLiteral("hello you line two ") + QString(600, u'z')).left(500);
    QCOMPARE(memo->toPlainText(), expected);
    QTest::keyClicks(memo, QStringLiteral("more"));
    // Typing into a full memo adds nothing.
    QCOMPARE(memo->toPlainText().size(), 500);
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("message")), expected);
}

void TestUiObjectDialogs::wordsAreOnePerLine() {
    Fixture& f = *m_f;
    ObjectDialog* dialog =
        f.editOneObject(QStringLiteral("channelautoontext"), QStringLiteral("wordlist=foo,bar,\n"));
    QVERIFY(dialog);
    auto* words = dialog->findChild<QPlainTextEdit*>(QStringLiteral("wordlist"));
    QCOMPARE(words->toPlainText(), QStringLiteral("foo\nbar"));
    // Blank lines are dropped, each line is trimmed, and commas inside a word are removed, giving
    // foo, baz qux and ab.
    words->setPlainText(QStringLiteral("foo\n\n  baz qux \na,b\n"));
    dialog->okay();
    // Each word is written with a trailing comma, the same form the dialog read as foo,bar,.
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("wordlist")),
             QStringLiteral("foo,baz qux,ab,"));
}

void TestUiObjectDialogs::findFillsTheFileToSend() {
    Fixture& f = *m_f;
    const QString offered = f.root + QStringLiteral("list.txt");
    f.write(offered, QStringLiteral("files\n"));
    ObjectDialog* dialog = f.editOneObject(QStringLiteral("channelautosend"),
                                           QStringLiteral("file=\nkeyword=!list\n"));
    QVERIFY(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("findbutton"))->click();
    // The Find button opens a file dialog named findfiledialog as a child of the object dialog.
    auto* find = openChild<QFileDialog>(dialog, QStringLiteral("findfiledialog"));
    QVERIFY(find);
    QCOMPARE(find->windowTitle(), QStringLiteral("Find File for AutoSend"));
    chooseFile(find, offered);
    // The chosen full path fills the file line edit and is saved as given, while the keyword stays
    // unchanged.
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("file"))->text(), offered);
    dialog->okay();
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("file")), offered);
    QCOMPARE(iniValue(f.objectPath(QStringLiteral("obj")), QStringLiteral("keyword")),
             QStringLiteral("!list"));
}

QTEST_MAIN(TestUiObjectDialogs)
#include "tst_ui_objectdialogs.moc"
