// The DCC pages and dialogs under the offscreen platform, with small fakes
// for the actions the core carries out.
#include "commands/dccactions.h"
#include "dcc/transfertable.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/recorders.h"
#include "ui/dcc/dccchatpage.h"
#include "ui/dcc/fileserverpage.h"
#include "ui/dcc/filespage.h"
#include "ui/dcc/folderview.h"
#include "ui/dcc/offerdialogs.h"
#include "ui/dcc/senddialog.h"
#include "ui/dcc/transferactions.h"
#include "ui/mainwindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

// Each private slot runs as one test case under QTest, and each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestUiDcc : public QObject {
    Q_OBJECT
private slots:
    void choicesEditTheSettings_data();
    void choicesEditTheSettings();
    void startChatOffersTheNick_data();
    void startChatOffersTheNick();
    void routerControlsEditTheSettings();
    void fileServerControlsEditTheSettings();
    void fileServerRefreshShowsTheCoreChanges();
    void toolButtonsCallTheActions_data();
    void toolButtonsCallTheActions();
    void openSelectedFile_data();
    void openSelectedFile();
    void filterPanelToggles();
    void sendDialogCountsAndRemembers();
    void sendDialogNeedsANick_data();
    void sendDialogNeedsANick();
    void chatRequestAnswersOnce_data();
    void chatRequestAnswersOnce();
    void fileOfferTexts_data();
    void fileOfferTexts();
    void resumeButtonFollowsTheFolder();
    void fileOfferAnswersOnce_data();
    void fileOfferAnswersOnce();
    void mainWindowAsksWithoutBlocking();
};

namespace {

// Finds a descendant by object name and logs the name when there is none, returning null in that
// case.
template <typename T> T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found) qWarning("no control named %s", name);
    return found;
}

// Keeps only the nicks passed to offerChat; the other actions do nothing.
struct OfferedChats : DccActions {
    QStringList nicks;
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString& nick) override { nicks << nick; }
    void sendToChat(Tpickeritem&, const QByteArray&) override {}
};

// Records each call as text: "removeSelected Sending 0,2".
struct RecordedTransferActions : TransferActions {
    // Mutable so that the const openablePath can log its call as well.
    mutable QStringList calls;
    QString openable;
    static QString pageName(TransferTable::Direction page) {
        return page == TransferTable::Sending ? QStringLiteral("Sending")
                                              : QStringLiteral("Receiving");
    }
    // Joins rows with commas in the order given, so the expected strings show the order in which
    // the page handed the rows over.
    static QString rowText(const QList<int>& rows) {
        QStringList text;
        for (int row : rows)
            text << QString::number(row);
        return text.join(u',');
    }
    void removeSelected(TransferTable::Direction page, const QList<int>& rows) override {
        calls << QStringLiteral("removeSelected ") + pageName(page) + u' ' + rowText(rows);
    }
    void removeDead(TransferTable::Direction page) override {
        calls << QStringLiteral("removeDead ") + pageName(page);
    }
    // Logs the rows asked about and returns openable; an empty value stands for a row with nothing
    // to open yet.
    QString openablePath(const QList<int>& rows) const override {
        calls << QStringLiteral("openablePath ") + rowText(rows);
        return openable;
    }
    void sendFiles(const QString& nick, const QStringList& files, const QString& folder) override {
        calls << QStringLiteral("sendFiles ") + nick + u' ' + files.join(u',') + u' ' + folder;
    }
};

// The Files page on two tables of four rows each.
struct Files {
    Settings settings;
    // Stand in for the transfers' tables, which the page only shows.
    QStandardItemModel sending{4, TransferTable::ColumnCount};
    QStandardItemModel receiving{4, TransferTable::ColumnCount};
    RecordedTransferActions actions;
    RecordingFrontEnd ui;
    // Built in start() rather than in the constructor, so a test can change settings first and the
    // page reads the changed values.
    std::unique_ptr<FilesPage> page;

    // Column 1 of each row holds a path, "/out/n" for sending and "/in/n" for receiving.
    Files() {
        for (int i = 0; i < 4; ++i) {
            sending.setItem(i, 1, new QStandardItem(QStringLiteral("/out/%1").arg(i)));
            receiving.setItem(i, 1, new QStandardItem(QStringLiteral("/in/%1").arg(i)));
        }
    }
    // Wires both tables, the recorded actions and the recording front end into the page, then
    // shows it.
    void start() {
        page = std::make_unique<FilesPage>(settings);
        page->attach(sending, receiving, &actions, &ui);
        page->resize(800, 600);
        page->show();
    }
    // Switches to the matching tab (1 for Sending, 0 for Receiving), clears any earlier selection,
    // then selects whole rows; an empty list leaves nothing selected.
    void select(TransferTable::Direction direction, const QList<int>& rows) {
        QTableView* view = page->view(direction);
        page->tabs()->setCurrentIndex(direction == TransferTable::Sending ? 1 : 0);
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Fills the file with size bytes of 'z' and is true only when every byte was written.
bool writeFile(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(QByteArray(size, 'z')) == size;
}

// Clicks a folder in a folder tree, as the user would.
void chooseFolder(FolderView* tree, const QString& path) {
    // The tree's model is used as a QFileSystemModel so that a path can be turned into an index;
    // the cleaned path then becomes the current index, as a click would make it.
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    tree->setCurrentIndex(model->index(QDir::cleanPath(path)));
}

// Item texts in list order.
QStringList listed(QListWidget* list) {
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

} // namespace

// Each row starts from a stored value that differs from the chosen one, so the click must really
// change the setting.
void TestUiDcc::choicesEditTheSettings_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stored"); // the value the page starts from
    QTest::addColumn<int>("chosen");
    QTest::newRow("chat: Ignore it") << "RadioButton7" << 2 << 0;
    QTest::newRow("chat: Prompt") << "RadioButton8" << 0 << 2;
    QTest::newRow("chat: Accept without Prompt") << "RadioButton6" << 0 << 1;
    QTest::newRow("file: Get File without Prompt") << "RadioButton5" << 2 << 0;
    QTest::newRow("file: Prompt") << "RadioButton3" << 0 << 1;
    QTest::newRow("file: Ignore It") << "RadioButton4" << 0 << 2;
}

void TestUiDcc::choicesEditTheSettings() {
    QFETCH(QString, button);
    QFETCH(int, stored);
    QFETCH(int, chosen);
    Settings settings;
    settings.dcc.chatinboundaction = stored;
    settings.dcc.fileinboundaction = stored;
    DccChatPage chatPage(settings);
    FilesPage filesPage(settings);
    // The button's object name decides the page: if the chat page has no such radio button, the
    // files page is used; both pages edit the same settings.
    const bool chat = chatPage.findChild<QRadioButton*>(button) != nullptr;
    QWidget* page = chat ? static_cast<QWidget*>(&chatPage) : &filesPage;
    // Indexed by [chat][value]: for chat, 0, 1 and 2 are RadioButton7, 6 and 8; for files they are
    // RadioButton5, 3 and 4.
    const char* storedButton[2][3] = {{"RadioButton5", "RadioButton3", "RadioButton4"},
                                      {"RadioButton7", "RadioButton6", "RadioButton8"}};
    // In the "chat: Prompt" row the stored 0 maps to storedButton[1][0], RadioButton7, which has
    // to start checked.
    QVERIFY(child<QRadioButton>(page, storedButton[chat][stored])->isChecked());
    auto* radio = child<QRadioButton>(page, qPrintable(button));
    QVERIFY(radio);
    radio->click();
    QCOMPARE(chat ? settings.dcc.chatinboundaction : settings.dcc.fileinboundaction, chosen);
    // Only one kind of setting changes; the other keeps its stored value.
    QCOMPARE(chat ? settings.dcc.fileinboundaction : settings.dcc.chatinboundaction, stored);
}

// Blanks around a nick are trimmed, and an empty or all-blank entry offers nothing.
void TestUiDcc::startChatOffersTheNick_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("nick") << "bob" << QStringList{"bob"};
    QTest::newRow("blanks trimmed") << "  bob  " << QStringList{"bob"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks") << "   " << QStringList{};
}

void TestUiDcc::startChatOffersTheNick() {
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    Settings settings;
    DccChatPage page(settings);
    OfferedChats dcc;
    auto* edit = child<QLineEdit>(&page, "Edit19");
    auto* button = child<QPushButton>(&page, "Button14");
    QCOMPARE(button->text(), QStringLiteral("Do"));
    QTest::keyClicks(edit, typed);
    button->click(); // not attached yet: nothing to offer through
    QVERIFY(dcc.nicks.isEmpty());
    page.attach(&dcc);
    button->click();
    QCOMPARE(dcc.nicks, offered);
    // Return in the edit offers the nick just as the button does, so the expected list is doubled.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dcc.nicks, offered + offered);
}

// The router controls write straight into settings.dcc; the two port spins keep the first port
// from passing the last one.
void TestUiDcc::routerControlsEditTheSettings() {
    Settings settings;
    settings.dcc.portfirst = 2000;
    settings.dcc.portlast = 3000;
    DccChatPage page(settings);
    auto* passive = child<QCheckBox>(&page, "passiveoffers");
    auto* address = child<QLineEdit>(&page, "offeraddress");
    auto* first = child<QSpinBox>(&page, "portfirst");
    auto* last = child<QSpinBox>(&page, "portlast");
    QVERIFY(passive && address && first && last);
    QCOMPARE(first->value(), 2000);
    QCOMPARE(last->value(), 3000);
    passive->click();
    QVERIFY(settings.dcc.passive);
    // The address is stored as it is typed, with no key to confirm it.
    QTest::keyClicks(address, QStringLiteral("203.0.113.5"));
    QCOMPARE(settings.dcc.offeraddress, QStringLiteral("203.0.113.5"));

    // Typed as a user types: the number counts once it is finished.
    const auto typeInto = [](QSpinBox* spin, const QString& text) {
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    };
    typeInto(first, QStringLiteral("2500"));
    QCOMPARE(settings.dcc.portfirst, 2500);
    QCOMPARE(settings.dcc.portlast, 3000);
    // The other end follows, so first never passes last.
    typeInto(last, QStringLiteral("1100"));
    QCOMPARE(settings.dcc.portlast, 1100);
    QCOMPARE(settings.dcc.portfirst, 1100);
    QCOMPARE(first->value(), 1100);
    // 4000 is above the last port of 1100, so last is pushed up to 4000.
    typeInto(first, QStringLiteral("4000"));
    QCOMPARE(settings.dcc.portfirst, 4000);
    QCOMPARE(settings.dcc.portlast, 4000);
    // Only the first spin's upper bound and the last spin's lower bound are checked here.
    QCOMPARE(first->maximum(), 65535);
    QCOMPARE(last->minimum(), 1);
}

void TestUiDcc::fileServerControlsEditTheSettings() {
    QTemporaryDir home;
    const QString folder = home.path() + u'/';
    // Makes a folder named "sub.txt", so the greeting list has to leave out a folder even when its
    // name ends in .txt.
    QVERIFY(QDir(folder).mkpath(QStringLiteral("fileserver/sub.txt")));
    // notes.doc should be left out of the greeting list, and A.TXT is listed, so matching .txt
    // ignores case.
    for (const char* name : {"b.txt", "A.TXT", "notes.doc"})
        QVERIFY(writeFile(folder + QStringLiteral("fileserver/") + QLatin1String(name), 3));
    Settings settings;
    settings.fileServer.root = QStringLiteral("/srv/share");
    FileServerPage page(settings);
    // The page looks for greetings in the fileserver/ folder under this folder.
    page.setProgramFolder(folder);
    QVERIFY(child<QRadioButton>(&page, "RadioButton2")->isChecked());
    auto* users = child<QSlider>(&page, "TrackBar2");
    auto* gets = child<QSlider>(&page, "TrackBar3");
    QCOMPARE(users->minimum(), 1);
    QCOMPARE(users->maximum(), 20);
    QCOMPARE(gets->maximum(), 20);
    // The two labels show the user and get limits as numbers, here 5 and 3 before any change.
    QCOMPARE(child<QLabel>(&page, "Label36")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLabel>(&page, "Label37")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(&page, "Edit22")->text(), QStringLiteral("/srv/share"));
    QCOMPARE(child<QLineEdit>(&page, "Edit23")->text(), QStringLiteral("!FileServe"));
    bool noteShown = false;
    for (QLabel* label : page.findChildren<QLabel*>())
        noteShown = noteShown ||
                    label->text() == QStringLiteral("Users will be allowed to access this Folder "
                                                    "and its subfolders.  No folders above this "
                                                    "Root Folder can be accessed by users.");
    QVERIFY(noteShown);

    child<QRadioButton>(&page, "RadioButton1")->click();
    QVERIFY(settings.fileServer.on);
    users->setFocus();
    // End moves the slider to its maximum, 20, and Home below moves the other to its minimum, 1;
    // each label follows its slider.
    QTest::keyClick(users, Qt::Key_End);
    QCOMPARE(settings.fileServer.maxUsers, 20);
    QCOMPARE(child<QLabel>(&page, "Label36")->text(), QStringLiteral("20"));
    gets->setFocus();
    QTest::keyClick(gets, Qt::Key_Home);
    QCOMPARE(settings.fileServer.maxGets, 1);
    QCOMPARE(child<QLabel>(&page, "Label37")->text(), QStringLiteral("1"));
    auto* root = child<QLineEdit>(&page, "Edit22");
    root->clear();
    QTest::keyClicks(root, QStringLiteral("/home/me/pub"));
    QCOMPARE(settings.fileServer.root, QStringLiteral("/home/me/pub"));
    auto* trigger = child<QLineEdit>(&page, "Edit23");
    trigger->clear();
    QTest::keyClicks(trigger, QStringLiteral("!files"));
    QCOMPARE(settings.fileServer.trigger, QStringLiteral("!files"));

    // Only the text files of fileserver/, not folders or other files.
    auto* greet = child<QListWidget>(&page, "greet");
    QCOMPARE(listed(greet), (QStringList{"A.TXT", "b.txt"}));
    // Row 1 is "b.txt"; only the file name is stored as the greeting.
    greet->setCurrentRow(1);
    QCOMPARE(settings.fileServer.greeting, QStringLiteral("b.txt"));
    child<QRadioButton>(&page, "RadioButton2")->click();
    QVERIFY(!settings.fileServer.on);
}

// refresh() reads the settings and the fileserver folder again, so changes made outside the page
// show up.
void TestUiDcc::fileServerRefreshShowsTheCoreChanges() {
    QTemporaryDir home;
    const QString folder = home.path() + u'/';
    QVERIFY(QDir(folder).mkpath(QStringLiteral("fileserver")));
    QVERIFY(writeFile(folder + QStringLiteral("fileserver/hello.txt"), 3));
    Settings settings;
    settings.fileServer.on = true;
    settings.fileServer.greeting = QStringLiteral("hello.txt");
    FileServerPage page(settings);
    page.setProgramFolder(folder);
    QVERIFY(child<QRadioButton>(&page, "RadioButton1")->isChecked());
    // The stored greeting is already selected when the page opens.
    QListWidgetItem* chosen = child<QListWidget>(&page, "greet")->currentItem();
    QVERIFY(chosen);
    QCOMPARE(chosen->text(), QStringLiteral("hello.txt"));
    QCOMPARE(settings.fileServer.greeting, QStringLiteral("hello.txt"));
    // The core switches the server off at a disconnect.
    settings.fileServer.on = false;
    page.refresh();
    QVERIFY(child<QRadioButton>(&page, "RadioButton2")->isChecked());
    QVERIFY(!settings.fileServer.on);
    // A greeting whose file went is not chosen any more.
    QVERIFY(QFile::remove(folder + QStringLiteral("fileserver/hello.txt")));
    // Once its file is gone, the list is empty and the stored greeting is cleared.
    page.refresh();
    QCOMPARE(child<QListWidget>(&page, "greet")->count(), 0);
    QVERIFY(settings.fileServer.greeting.isEmpty());
}

// The page column holds a TransferTable::Direction as an int; the rows cover removing the
// selection, removing with nothing selected, and removing dead transfers, which does not depend on
// the selection.
void TestUiDcc::toolButtonsCallTheActions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page"); // TransferTable::Direction
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("calls");
    const int s = TransferTable::Sending;
    const int r = TransferTable::Receiving;
    QTest::newRow("remove sending")
        << "ToolButton28" << s << QList<int>{2, 0} << QStringList{"removeSelected Sending 0,2"};
    QTest::newRow("remove receiving")
        << "ToolButton45" << r << QList<int>{3} << QStringList{"removeSelected Receiving 3"};
    QTest::newRow("remove with nothing selected")
        << "ToolButton28" << s << QList<int>{} << QStringList{};
    QTest::newRow("dead sending") << "ToolButton11" << s << QList<int>{1}
                                  << QStringList{"removeDead Sending"};
    QTest::newRow("dead receiving")
        << "ToolButton47" << r << QList<int>{} << QStringList{"removeDead Receiving"};
}

void TestUiDcc::toolButtonsCallTheActions() {
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, calls);
    Files files;
    files.start();
    files.select(TransferTable::Direction(page), selected);
    auto* tool = child<QToolButton>(files.page.get(), qPrintable(button));
    QVERIFY(tool);
    tool->click();
    QCOMPARE(files.actions.calls, calls);
}

// "selected" is used only for the button rows; the double click picks row 2 itself.
void TestUiDcc::openSelectedFile_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QList<int>>("selected"); // for the button
    QTest::addColumn<QString>("openable");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("opened");
    // The rows 3 and 1 arrive as "1,3", and the path the actions return is what the front end
    // opens.
    QTest::newRow("button") << false << QList<int>{3, 1} << "/in/1"
                            << QStringList{"openablePath 1,3"} << QStringList{"/in/1"};
    QTest::newRow("double click") << true << QList<int>{} << "/in/2"
                                  << QStringList{"openablePath 2"} << QStringList{"/in/2"};
    // The actions are asked, but an empty path means nothing is opened.
    QTest::newRow("nothing done yet") << false << QList<int>{0} << ""
                                      << QStringList{"openablePath 0"} << QStringList{};
    // With nothing selected the actions are never asked.
    QTest::newRow("nothing selected") << false << QList<int>{} << "/in/1" << QStringList{}
                                      << QStringList{};
}

void TestUiDcc::openSelectedFile() {
    QFETCH(bool, doubleClick);
    QFETCH(QList<int>, selected);
    QFETCH(QString, openable);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, opened);
    Files files;
    files.actions.openable = openable;
    files.start();
    files.select(TransferTable::Receiving, selected);
    if (doubleClick) {
        // Its first click selects the row, which is the one looked at.
        QTableView* view = files.page->view(TransferTable::Receiving);
        // Aims at the middle of row 2, column 1.
        const QPoint at = view->visualRect(view->model()->index(2, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    } else {
        child<QToolButton>(files.page.get(), "ToolButton80")->click();
    }
    QCOMPARE(files.actions.calls, calls);
    // Lists the paths the recording front end was asked to open.
    QCOMPARE(files.ui.openedFiles, opened);
}

// The filter list shows settings.dcc.filters one per line and is hidden until the toggle is
// checked; each edit writes the lines back into the settings.
void TestUiDcc::filterPanelToggles() {
    Files files;
    files.settings.dcc.filters = QStringList{QStringLiteral("*.mid /music")};
    files.start();
    auto* toggle = child<QToolButton>(files.page.get(), "ToolButton82");
    auto* list = child<QPlainTextEdit>(files.page.get(), "filterlist");
    QVERIFY(toggle->isCheckable());
    QCOMPARE(list->toPlainText(), QStringLiteral("*.mid /music"));
    QVERIFY(!list->isVisible());
    toggle->click();
    QVERIFY(toggle->isChecked());
    QVERIFY(list->isVisible());
    const QString help = child<QLabel>(files.page.get(), "filterhelp")->text();
    QVERIFY(help.contains(QLatin1String("one filter per line")));
    QVERIFY(help.contains(QLatin1String("*.wav /home/me/sound")));
    // The cursor goes to the end first, so Return starts a new line after the existing filter.
    list->moveCursor(QTextCursor::End);
    QTest::keyClick(list->viewport(), Qt::Key_Return);
    QTest::keyClicks(list->viewport(), QStringLiteral("*.wav /home/me/sound"));
    QCOMPARE(files.settings.dcc.filters, (QStringList{"*.mid /music", "*.wav /home/me/sound"}));
    list->clear();
    // An empty edit gives an empty list, not a list holding one empty line.
    QCOMPARE(files.settings.dcc.filters, QStringList{});
    toggle->click();
    QVERIFY(!toggle->isChecked());
    QVERIFY(!list->isVisible());
}

// The send dialog lists only the files directly in its folder, counts the selection, and on send
// trims the nick, calls sendFiles and remembers the nick and the folder.
void TestUiDcc::sendDialogCountsAndRemembers() {
    QTemporaryDir dir;
    // Cleaned and ending in one slash, which is the form dialog->folder() is compared in.
    const QString folder = QDir::cleanPath(dir.path()) + u'/';
    for (const char* name : {"b.txt", "a.wav", "c.zip"})
        QVERIFY(writeFile(folder + QLatin1String(name), 1));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
    QVERIFY(writeFile(folder + QStringLiteral("sub/d.bin"), 1));
    Files files;
    files.settings.dcc.sendfolder = folder;
    files.settings.dcc.sendnick = QStringLiteral("amy");
    files.start();
    files.page->tabs()->setCurrentIndex(1);
    child<QToolButton>(files.page.get(), "ToolButton6")->click();
    auto* dialog = files.page->findChild<SendFilesDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Files for DCC Send"));
    QCOMPARE(dialog->folder(), folder);
    QCOMPARE(child<QLineEdit>(dialog, "sendnick")->text(), QStringLiteral("amy"));
    auto* list = child<QListWidget>(dialog, "filelist");
    auto* count = child<QLabel>(dialog, "filecount");
    QCOMPARE(listed(list), (QStringList{"a.wav", "b.txt", "c.zip"}));
    QCOMPARE(count->text(), QStringLiteral("0 files selected."));
    // Selecting rows 0 and 2 makes the label read "2 files selected.".
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    QCOMPARE(count->text(), QStringLiteral("2 files selected."));

    // Another folder: its files, none selected.
    chooseFolder(child<FolderView>(dialog, "foldertree"), folder + QStringLiteral("sub"));
    QCOMPARE(dialog->folder(), folder + QStringLiteral("sub/"));
    QCOMPARE(listed(list), QStringList{"d.bin"});
    QCOMPARE(count->text(), QStringLiteral("0 files selected."));
    chooseFolder(child<FolderView>(dialog, "foldertree"), folder);
    // Rows 1 and 2 are b.txt and c.zip, which gives the call "sendFiles bob b.txt,c.zip" followed
    // by the folder.
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    auto* nick = child<QLineEdit>(dialog, "sendnick");
    nick->clear();
    QTest::keyClicks(nick, QStringLiteral(" bob "));
    child<QPushButton>(dialog, "sendbutton")->click();
    QCOMPARE(files.actions.calls, QStringList{"sendFiles bob b.txt,c.zip " + folder});
    QVERIFY(!dialog->isVisible());
    QCOMPARE(files.settings.dcc.sendnick, QStringLiteral("bob"));
    QCOMPARE(files.settings.dcc.sendfolder, folder);

    // Opened again: the remembered folder and nick.
    files.settings.dcc.sendfolder = folder + QStringLiteral("sub/");
    SendFilesDialog* again = files.page->openSendDialog();
    QVERIFY(again->isVisible());
    QCOMPARE(again->folder(), folder + QStringLiteral("sub/"));
    QCOMPARE(child<QLineEdit>(again, "sendnick")->text(), QStringLiteral("bob"));
    QCOMPARE(listed(child<QListWidget>(again, "filelist")), QStringList{"d.bin"});
}

void TestUiDcc::sendDialogNeedsANick_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("empty nick") << "" << false;
    QTest::newRow("blank nick") << "   " << false;
    QTest::newRow("cancel") << "bob" << true;
}

// Sending with an empty or all-blank nick does nothing and leaves the dialog open, and Cancel
// closes it; in none of these cases is a nick or folder stored.
void TestUiDcc::sendDialogNeedsANick() {
    QFETCH(QString, nick);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.wav")), 1));
    Files files;
    files.settings.dcc.sendfolder = dir.path();
    files.start();
    SendFilesDialog* dialog = files.page->openSendDialog();
    child<QListWidget>(dialog, "filelist")->item(0)->setSelected(true);
    QTest::keyClicks(child<QLineEdit>(dialog, "sendnick"), nick);
    child<QPushButton>(dialog, cancel ? "cancelbutton" : "sendbutton")->click();
    QCOMPARE(dialog->isVisible(), !cancel);
    QCOMPARE(files.actions.calls, QStringList{});
    QVERIFY(files.settings.dcc.sendnick.isEmpty());
    // The folder was set without a trailing slash and is still exactly that, so nothing was
    // written back.
    QCOMPARE(files.settings.dcc.sendfolder, dir.path());
}

// Closing the window and pressing Escape both answer Reject.
void TestUiDcc::chatRequestAnswersOnce_data() {
    QTest::addColumn<QString>("button"); // "close" closes the window
    QTest::addColumn<int>("answer");
    QTest::newRow("Accept") << "acceptbutton" << int(DccChatAnswer::Accept);
    QTest::newRow("Reject") << "rejectbutton" << int(DccChatAnswer::Reject);
    QTest::newRow("Ignore this User") << "ignorebutton" << int(DccChatAnswer::IgnoreUser);
    QTest::newRow("closed") << "close" << int(DccChatAnswer::Reject);
    QTest::newRow("escape") << "escape" << int(DccChatAnswer::Reject);
}

// The callback gets exactly one answer however the dialog ends, and opening and closing it again
// adds none.
void TestUiDcc::chatRequestAnswersOnce() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    QList<DccChatAnswer> answers;
    DccChatRequestDialog dialog(QStringLiteral("<b>bob</b>"),
                                [&answers](DccChatAnswer a) { answers << a; });
    dialog.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("DCC Chat Request"));
    auto* text = child<QLabel>(&dialog, "requesttext");
    QCOMPARE(text->text(), QStringLiteral("<b>bob</b> has requested a DCC Chat"));
    // Plain text, so the nick's "<b>" tags are shown literally instead of being rendered.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QStringList captions;
    for (const char* name : {"acceptbutton", "rejectbutton", "ignorebutton"})
        captions << child<QPushButton>(&dialog, name)->text();
    QCOMPARE(captions, (QStringList{"Accept", "Reject", "Ignore this User"}));
    QVERIFY(answers.isEmpty());
    if (button == QLatin1String("close"))
        dialog.close();
    else if (button == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        child<QPushButton>(&dialog, qPrintable(button))->click();
    QCOMPARE(answers, QList<DccChatAnswer>{DccChatAnswer(answer)});
    QVERIFY(!dialog.isVisible());
    // A second ending does not answer again.
    dialog.open();
    dialog.close();
    QCOMPARE(answers.size(), 1);
}

void TestUiDcc::fileOfferTexts_data() {
    QTest::addColumn<bool>("theme");
    QTest::newRow("file") << false;
    QTest::newRow("theme") << true;
}

void TestUiDcc::fileOfferTexts() {
    QFETCH(bool, theme);
    QTemporaryDir dir;
    // Multiplying in qint64 gives 5 * 1024^3 = 5368709120 bytes, a value too big for a 32-bit int,
    // which the size label shows in full.
    FileOfferQuestion offer{QStringLiteral("amy"), QStringLiteral("my song.wav"),
                            qint64(5) * 1024 * 1024 * 1024, dir.path() + u'/', theme};
    int answers = 0;
    FileOfferDialog dialog(offer, [&answers](const FileOfferAnswer&) { ++answers; });
    dialog.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Receiving File"));
    QCOMPARE(child<QLabel>(&dialog, "offertext")->text(), QStringLiteral("amy wants to send you"));
    QCOMPARE(child<QLabel>(&dialog, "filename")->text(), QStringLiteral("Filename: my song.wav"));
    QCOMPARE(child<QLabel>(&dialog, "filesize")->text(), QStringLiteral("Size: 5368709120"));
    // A peer's nick and file name are shown as typed, never as markup.
    for (const char* name : {"offertext", "filename"})
        QCOMPARE(child<QLabel>(&dialog, name)->textFormat(), Qt::PlainText);
    // The theme note exists only when the offer is marked as a theme.
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("themenote"));
    QCOMPARE(note != nullptr, theme);
    if (note)
        QCOMPARE(
            note->text(),
            QStringLiteral("This is a Theme file and should be placed in the 'Themes' folder."));
    QStringList captions;
    for (const char* name : {"acceptbutton", "resumebutton", "rejectbutton", "ignorebutton"})
        captions << child<QPushButton>(&dialog, name)->text();
    QCOMPARE(captions, (QStringList{"Accept", "Resume", "Reject", "Ignore"}));
    // The cleaned folder ends in exactly one slash.
    QCOMPARE(dialog.folder(), QDir::cleanPath(dir.path()) + u'/');
    QCOMPARE(child<FolderView>(&dialog, "savelocation")->folder(), dialog.folder());
    // Building and opening the dialog gives no answer yet.
    QCOMPARE(answers, 0);
}

// Resume is offered only when the chosen folder holds a file of that name smaller than the offer:
// 1000 of 5000 bytes enables it and shows the byte count; a full 5000-byte copy or no file at all
// disables it.
void TestUiDcc::resumeButtonFollowsTheFolder() {
    QTemporaryDir dir;
    const QString root = QDir::cleanPath(dir.path()) + u'/';
    for (const char* sub : {"partial", "none", "whole"})
        QVERIFY(QDir(root).mkdir(QLatin1String(sub)));
    QVERIFY(writeFile(root + QStringLiteral("partial/file.bin"), 1000));
    QVERIFY(writeFile(root + QStringLiteral("whole/file.bin"), 5000));
    FileOfferQuestion offer{QStringLiteral("amy"), QStringLiteral("file.bin"), 5000,
                            root + QStringLiteral("partial/"), false};
    QList<FileOfferAnswer> answers;
    FileOfferDialog dialog(offer, [&answers](const FileOfferAnswer& a) { answers << a; });
    dialog.open();
    QPushButton* resume = child<QPushButton>(&dialog, "resumebutton");
    QVERIFY(resume->isEnabled());
    QCOMPARE(resume->text(), QStringLiteral("Resume from 1000 bytes."));
    auto* tree = child<FolderView>(&dialog, "savelocation");
    const struct {
        const char* folder;
        bool enabled;
        const char* caption;
    } steps[] = {{"none", false, "Resume"},
                 {"whole", false, "Resume"},
                 {"partial", true, "Resume from 1000 bytes."}};
    for (const auto& step : steps) {
        chooseFolder(tree, root + QLatin1String(step.folder));
        QCOMPARE(dialog.folder(), root + QLatin1String(step.folder) + u'/');
        QCOMPARE(resume->isEnabled(), step.enabled);
        QCOMPARE(resume->text(), QLatin1String(step.caption));
    }
    // The Resume answer carries the folder chosen last, with its trailing slash.
    resume->click();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].choice, FileOfferChoice::Resume);
    QCOMPARE(answers[0].folder, root + QStringLiteral("partial/"));
}

void TestUiDcc::fileOfferAnswersOnce_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("choice");
    QTest::newRow("Accept") << "acceptbutton" << int(FileOfferChoice::Accept);
    QTest::newRow("Reject") << "rejectbutton" << int(FileOfferChoice::Reject);
    QTest::newRow("Ignore") << "ignorebutton" << int(FileOfferChoice::IgnoreUser);
    // Closing the dialog answers Reject.
    QTest::newRow("closed") << "close" << int(FileOfferChoice::Reject);
}

// Every way of ending the dialog answers once, with the folder chosen in the tree at that moment.
void TestUiDcc::fileOfferAnswersOnce() {
    QFETCH(QString, button);
    QFETCH(int, choice);
    QTemporaryDir dir;
    const QString root = QDir::cleanPath(dir.path()) + u'/';
    QVERIFY(QDir(root).mkdir(QStringLiteral("other")));
    FileOfferQuestion offer{QStringLiteral("amy"), QStringLiteral("f.txt"), 10, root, false};
    QList<FileOfferAnswer> answers;
    FileOfferDialog dialog(offer, [&answers](const FileOfferAnswer& a) { answers << a; });
    dialog.open();
    chooseFolder(child<FolderView>(&dialog, "savelocation"), root + QStringLiteral("other"));
    if (button == QLatin1String("close"))
        dialog.close();
    else
        child<QPushButton>(&dialog, qPrintable(button))->click();
    QCOMPARE(answers.size(), 1);
    QCOMPARE(int(answers[0].choice), choice);
    QCOMPARE(answers[0].folder, root + QStringLiteral("other/"));
    dialog.open();
    dialog.close();
    QCOMPARE(answers.size(), 1);
}

// The window's questions open and return at once; the answer comes on a click.
void TestUiDcc::mainWindowAsksWithoutBlocking() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    window.show();
    QVERIFY(window.findChild<DccChatPage*>(QStringLiteral("dccchatpanel")));
    QVERIFY(window.findChild<FilesPage*>(QStringLiteral("filepanel")));
    OfferedChats dcc;
    // Attaching reaches the chat page inside the window, so its Edit19 and Button14 offer through
    // dcc.
    window.attachDcc(&dcc);
    QTest::keyClicks(child<QLineEdit>(&window, "Edit19"), QStringLiteral("zed"));
    child<QPushButton>(&window, "Button14")->click();
    QCOMPARE(dcc.nicks, QStringList{"zed"});

    QList<DccChatAnswer> chatAnswers;
    // askDccChat returns at once with the dialog open; the answer comes only when a button is
    // clicked.
    window.askDccChat(QStringLiteral("bob"), [&](DccChatAnswer a) { chatAnswers << a; });
    auto* request = window.findChild<DccChatRequestDialog*>();
    QVERIFY(request && request->isVisible());
    QVERIFY(chatAnswers.isEmpty());
    child<QPushButton>(request, "acceptbutton")->click();
    QCOMPARE(chatAnswers, QList<DccChatAnswer>{DccChatAnswer::Accept});

    QTemporaryDir dir;
    QList<FileOfferAnswer> fileAnswers;
    // The folder is passed with no trailing slash and comes back cleaned, ending in one slash.
    window.askFileOffer({QStringLiteral("amy"), QStringLiteral("a.txt"), 3, dir.path(), false},
                        [&](const FileOfferAnswer& a) { fileAnswers << a; });
    auto* offer = window.findChild<FileOfferDialog*>();
    QVERIFY(offer && offer->isVisible());
    QVERIFY(fileAnswers.isEmpty());
    // Closing the offer answers Reject, as in fileOfferAnswersOnce.
    offer->close();
    QCOMPARE(fileAnswers.size(), 1);
    QCOMPARE(fileAnswers[0].choice, FileOfferChoice::Reject);
    QCOMPARE(fileAnswers[0].folder, QDir::cleanPath(dir.path()) + u'/');
}

QTEST_MAIN(TestUiDcc)
#include "tst_ui_dcc.moc"
