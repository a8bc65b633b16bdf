// The theme editor page: each editor changes its field and the preview, the
// use panel moves defaults, the dialogs open without blocking; and the
// "Send Theme" dialog.
#include "chattext/palette.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/recorders.h"
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"
#include "ui/chattext/tchattext.h"
#include "ui/mainwindow.h"
#include "ui/themes/sendthemedialog.h"
#include "ui/themes/themeeditorpage.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

using namespace zephlin;

namespace {
// Members are built in declaration order, so the page gets the themes folder path before the
// constructor body installs the shipped themes into it; tests that need a theme call edittheme
// afterwards.
struct EditorFixture {
    QTemporaryDir dir;
    QString themes = dir.path() + u'/';
    QStringList uses = defaultthemeuses();
    RecordingFrontEnd ui;
    ThemeEditorPage page{themes, uses, ui};

    EditorFixture() {
        installshippedthemes(themes);
        // A fixed size keeps the grabs and pixel positions in the preview tests the same on every
        // run.
        page.resize(900, 500);
    }
    template <typename T> T* child(const char* name) {
        return page.findChild<T*>(QString::fromLatin1(name));
    }
    // The button is found by its caption, and the first match is clicked; QFAIL marks the test
    // failed when no caption matches.
    void click(const QString& text) {
        for (QPushButton* button : page.findChildren<QPushButton*>())
            if (button->text() == text) return button->click();
        QFAIL(qPrintable("no button " + text));
    }
    QStringList uselist() {
        QStringList items;
        auto* list = child<QListWidget>("uselist");
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // A use is added the way a user adds it: open the "What uses this Theme?" editor, pick the
    // kind by combo index (0 is Channel Default, 3 is Channel), type the argument and press "Add
    // It".
    void addUse(int kind, const QString& argument = QString()) {
        page.editProperty("What uses this Theme?");
        child<QComboBox>("ComboBox2")->setCurrentIndex(kind);
        child<QLineEdit>("Edit3")->setText(argument);
        click("Add It");
    }
};

// The pixel two in from the top left corner lies on the preview's background, so it reads the
// background colour.
QRgb previewcorner(Tchattext* preview) {
    return preview->grab().toImage().pixel(2, 2);
}
} // namespace

class TestUiThemeEditor : public QObject {
    Q_OBJECT
private slots:
    void chooserHasEveryProperty();
    void editors_data();
    void editors();
    void paletteAndSampleTakeTheColour();
    void entryAndListPreview_data();
    void entryAndListPreview();
    void separatorsSelectNothing();
    void useKindShowsTheArgumentBox_data();
    void useKindShowsTheArgumentBox();
    void channelDefaultMovesAndStays();
    void saveWritesIntoTheThemesFolder_data();
    void saveWritesIntoTheThemesFolder();
    void saveAsksBeforeReplacingAnotherTheme_data();
    void saveAsksBeforeReplacingAnotherTheme();
    void dialogsOpenWithoutBlocking();
    void deleteAsksAboutThePicture();
    void sendThemeDialog_data();
    void sendThemeDialog();
    void editorRender();
    void settingsPageOpensTheRecentTheme_data();
    void settingsPageOpensTheRecentTheme();
};

void TestUiThemeEditor::chooserHasEveryProperty() {
    EditorFixture f;
    auto* chooser = f.child<QComboBox>("ComboBox3");
    QStringList labels;
    for (int i = 0; i < chooser->count(); ++i)
        if (!chooser->itemText(i).startsWith('-')) labels << chooser->itemText(i);
    QCOMPARE(labels.size(), 49);
    QCOMPARE(labels.first(), QStringLiteral("What uses this Theme?"));
    QCOMPARE(labels.last(), QStringLiteral("Text Entry BackColor"));
    QVERIFY(labels.contains("Ignore Mirc Undln."));
    QVERIFY(labels.contains("List Slime Text Color"));
}

// Each kind of editor, worked as the user works it, sets its own field.
void TestUiThemeEditor::editors_data() {
    // An action is a verb with an optional argument ("slider 20"); value is the field's expected
    // text, except "<font>", which editors() swaps for the font picked in the list.
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("author") << "Author"
                            << "text Sam"
                            << "Author"
                            << "Sam";
    QTest::newRow("font size") << "Other Font Size"
                               << "slider 20"
                               << "othersize"
                               << "20";
    // Asking for 60 is expected to read back 24 for this size.
    QTest::newRow("font size above the range") << "You Font Size"
                                               << "slider 60"
                                               << "yousize"
                                               << "24";
    QTest::newRow("right margin") << "Right Margin"
                                  << "margin 700"
                                  << "textscalex2"
                                  << "700";
    QTest::newRow("top margin") << "Top Margin"
                                << "margin 120"
                                << "textscaley1"
                                << "120";
    // Checking "ddn" first makes the later check of "ddy" a real toggle whatever the theme held
    // before.
    QTest::newRow("yes") << "Server Bold"
                         << "yes"
                         << "serverbold"
                         << "true";
    QTest::newRow("ignore mIRC colour") << "Ignore Mirc Textcolor"
                                        << "yes"
                                        << "ignoremirctextcolor"
                                        << "true";
    QTest::newRow("font") << "List Font"
                          << "font"
                          << "nicklistfont"
                          << "<font>";
}

void TestUiThemeEditor::editors() {
    QFETCH(QString, property);
    QFETCH(QString, action);
    QFETCH(QString, field);
    QFETCH(QString, value);
    EditorFixture f;
    f.page.edittheme("Daylight");
    f.page.editProperty(property);
    // Every property shows a help text, and a text longer than 20 characters is taken as proof
    // that it was filled in.
    QVERIFY(f.child<QLabel>("tiptext")->text().size() > 20);
    // section(' ', 1) keeps the word after the verb, so "margin 700" gives "700"; for "yes" and
    // "font" it is empty.
    const QString argument = action.section(' ', 1);
    QString expected = value;
    if (action.startsWith("text")) {
        auto* edit = f.child<QLineEdit>("Edit4");
        edit->setText(argument);
        // setText emits no editingFinished, and the page takes the text on that signal, so the
        // test emits it by hand.
        emit edit->editingFinished();
    } else if (action.startsWith("slider")) {
        f.child<QSlider>("fontsizeslider")->setValue(argument.toInt());
    } else if (action.startsWith("margin")) {
        f.child<QSlider>("marginslider")->setValue(argument.toInt());
    } else if (action == "yes") {
        f.child<QRadioButton>("ddn")->setChecked(true);
        f.child<QRadioButton>("ddy")->setChecked(true);
    } else if (action == "font") {
        auto* list = f.child<QListWidget>("fontlist");
        QVERIFY(list->count() > 0);
        // The last font in the list is picked, and its text becomes the expected value.
        list->setCurrentRow(list->count() - 1);
        expected = list->item(list->count() - 1)->text();
    }
    const theme& t = f.page.currenttheme();
    // Every field is turned into text under the name the data rows use, so one comparison serves
    // all rows; an unknown name makes at() throw.
    const std::map<QString, QString> fields{
        {"Author", t.Author},
        {"othersize", QString::number(t.othersize)},
        {"yousize", QString::number(t.yousize)},
        {"textscalex2", QString::number(t.textscalex2)},
        {"textscaley1", QString::number(t.textscaley1)},
        {"serverbold", t.serverbold ? "true" : "false"},
        {"ignoremirctextcolor", t.ignoremirctextcolor ? "true" : "false"},
        {"nicklistfont", t.nicklistfont}};
    QCOMPARE(fields.at(field), expected);
}

// Entry line and user list colours show in the preview beside the text.
void TestUiThemeEditor::entryAndListPreview_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("part");
    QTest::newRow("entry back") << "Text Entry BackColor"
                                << "entry";
    QTest::newRow("list back") << "List BackColor"
                               << "list";
    QTest::newRow("list op back") << "List Op BackColor"
                                  << "op";
}

void TestUiThemeEditor::entryAndListPreview() {
    QFETCH(QString, property);
    QFETCH(QString, part);
    EditorFixture f;
    f.page.edittheme("Daylight");
    f.page.show();
    // Grabs are only checked once the window has been exposed and painted.
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    f.page.editProperty(property);
    const QRgb chosen = qRgb(12, 200, 34);
    // setcolour goes to the property opened just before it.
    f.page.setcolour(chosen);
    QImage shot;
    QPoint at;
    if (part == "entry") {
        auto* entry = f.child<QLineEdit>("entrypreview");
        shot = entry->grab().toImage();
        // Six pixels in from the right edge, at half height, lies on the entry line's background
        // rather than on its text.
        at = QPoint(shot.width() - 6, shot.height() / 2);
    } else {
        auto* list = f.child<QListWidget>("listpreview");
        shot = list->viewport()->grab().toImage();
        // The op colour is read near the right edge of the first item's row; the list background
        // is read three pixels above the bottom, below the items.
        at = part == "op"
                 ? QPoint(shot.width() - 4, list->visualItemRect(list->item(0)).center().y())
                 : QPoint(shot.width() / 2, shot.height() - 3);
    }
    QCOMPARE(shot.pixel(at), chosen);
}

// Left click on the palette, "Mix"'s dialog and a right click in the preview
// all end in the chosen colour field and the preview.
void TestUiThemeEditor::paletteAndSampleTakeTheColour() {
    EditorFixture f;
    f.page.edittheme("Daylight");
    f.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    f.page.editProperty("BackColor");
    QWidget* palette = f.child<QWidget>("Image1");
    // The palette is grabbed before the click, so the expected colour is the pixel the user saw
    // under the pointer at (200, 30).
    const QImage picture = palette->grab().toImage();
    const QPoint point(200, 30);
    QTest::mouseClick(palette, Qt::LeftButton, {}, point);
    const QRgb taken = picture.pixel(point);
    QCOMPARE(f.page.currenttheme().backcolor, themeFromColour(taken));
    QCOMPARE(previewcorner(f.page.preview()), taken);

    f.page.editProperty("Link Color");
    f.page.setcolour(qRgb(1, 2, 3));
    QCOMPARE(colourFromTheme(f.page.currenttheme().linkcolor), qRgb(1, 2, 3));
    // Setting the link colour leaves the background chosen earlier in place.
    QCOMPARE(f.page.currenttheme().backcolor, themeFromColour(taken));

    // "Mix" opens a QColorDialog as a child without blocking; accepting it gives its colour to the
    // open property, here Link Color.
    f.click("Mix");
    auto* dialog = f.page.findChild<QColorDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
    QCOMPARE(colourFromTheme(f.page.currenttheme().linkcolor), qRgb(10, 20, 30));
}

void TestUiThemeEditor::separatorsSelectNothing() {
    EditorFixture f;
    f.page.editProperty("Author");
    const QString tip = f.child<QLabel>("tiptext")->text();
    // Choosing a separator opens no property, so the tip text stays as it was.
    f.page.editProperty("--------------------");
    QCOMPARE(f.child<QLabel>("tiptext")->text(), tip);
}

void TestUiThemeEditor::useKindShowsTheArgumentBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    // Kinds 0 and 2 are defaults and take no argument; kinds 3 to 5 show the argument box with
    // their own caption.
    QTest::newRow("Channel Default") << 0 << false << "";
    QTest::newRow("DCC Chat Default") << 2 << false << "";
    QTest::newRow("Channel") << 3 << true << "Chan. Name (ex. #Zephlin)";
    QTest::newRow("Private Chat") << 4 << true << "User Nickname";
    QTest::newRow("DCC Chat") << 5 << true << "User Nickname";
}

void TestUiThemeEditor::useKindShowsTheArgumentBox() {
    QFETCH(int, kind);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    EditorFixture f;
    f.page.show();
    // isVisible is only true for shown widgets, so the page has to be shown and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    f.page.editProperty("What uses this Theme?");
    f.child<QComboBox>("ComboBox2")->setCurrentIndex(kind);
    QCOMPARE(f.child<QLineEdit>("Edit3")->isVisible(), shown);
    if (shown) QVERIFY(f.page.findChildren<QLabel*>().size() > 0);
    if (shown) {
        bool found = false;
        for (QLabel* label : f.page.findChildren<QLabel*>())
            found = found || (label->text() == caption && label->isVisible());
        QVERIFY(found);
    }
}

void TestUiThemeEditor::channelDefaultMovesAndStays() {
    EditorFixture f;
    f.page.edittheme("Midnight");
    f.addUse(0);
    // The argument is given with spaces on both sides, and the list is expected to show "Channel
    // #zeph" without them.
    f.addUse(3, " #zeph ");
    QCOMPARE(f.uselist(), (QStringList{"Channel Default", "Channel #zeph"}));
    // Once Midnight is the channel default, a channel with no use of its own resolves to
    // "midnight".
    QCOMPARE(themeForChannel(f.uses, "#other"), QStringLiteral("midnight"));
    auto* list = f.child<QListWidget>("uselist");
    list->setCurrentRow(0);
    // Deleting the default row is expected to leave the list unchanged.
    f.click("Delete Use"); // a default stays
    QCOMPARE(f.uselist(), (QStringList{"Channel Default", "Channel #zeph"}));
    list->setCurrentRow(1);
    f.click("Delete Use");
    QCOMPARE(f.uselist(), QStringList{"Channel Default"});
    // Uses are shown per theme, so opening Daylight shows its own defaults from
    // defaultthemeuses().
    f.page.edittheme("Daylight");
    QCOMPARE(f.uselist(), (QStringList{"Private Default", "DCC Default"}));
}

void TestUiThemeEditor::saveWritesIntoTheThemesFolder_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("name"); // empty: nothing saved
    // "cool.zth" saves as cool and "warm" as warm; the file in another folder is still saved as
    // "cold" inside the themes folder.
    QTest::newRow("with the ending") << "cool.zth"
                                     << "cool";
    QTest::newRow("without") << "warm"
                             << "warm";
    QTest::newRow("another folder") << "/tmp/elsewhere/cold.zth"
                                    << "cold";
}

void TestUiThemeEditor::saveWritesIntoTheThemesFolder() {
    QFETCH(QString, chosen);
    QFETCH(QString, name);
    EditorFixture f;
    f.page.edittheme("Daylight");
    f.page.editProperty("Author");
    auto* edit = f.child<QLineEdit>("Edit4");
    edit->setText("Ann");
    emit edit->editingFinished();
    const QString path = chosen.startsWith('/') ? chosen : f.themes + chosen;
    f.page.savethemeas(path);
    // Nothing may be written in the other folder: only the base name of the pick is kept.
    QVERIFY(!QFile::exists("/tmp/elsewhere/cold.zth"));
    QCOMPARE(loadtheme(f.themes, name).record.Author, QStringLiteral("Ann"));
    QCOMPARE(f.child<QLabel>("themecaption")->text(), "Theme:" + name);
}

// Through the Save dialog: Qt's own overwrite box would block in exec(), so
// the page asks later, and only about a file other than the edited theme's.
void TestUiThemeEditor::saveAsksBeforeReplacingAnotherTheme_data() {
    QTest::addColumn<QString>("edited");
    // A chosen name starting with "/" is placed under a second temporary folder, so the themes
    // folder gains no file of that name.
    QTest::addColumn<QString>("chosen"); // in the themes folder unless it starts with "/"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("author"); // Midnight's author afterwards
    QTest::newRow("another theme replaced") << "Daylight"
                                            << "Midnight.zth" << true << true << "Ann";
    QTest::newRow("another theme kept") << "Daylight"
                                        << "Midnight.zth" << true << false << "";
    // The pick sits in another folder, but the save still lands on the Midnight.zth already in the
    // themes folder, so the question is asked; declining keeps Midnight's author.
    QTest::newRow("picked in another folder") << "Daylight"
                                              << "/Midnight.zth" << true << false << "";
    QTest::newRow("the edited theme not asked") << "Midnight"
                                                << "Midnight.zth" << false << false << "Ann";
    // NewTheme1.zth is written by the test before saving, so even a new theme is asked about it;
    // declining keeps those bytes.
    QTest::newRow("new theme over a file of its name") << "NewTheme1"
                                                       << "NewTheme1.zth" << true << false << "";
}

void TestUiThemeEditor::saveAsksBeforeReplacingAnotherTheme() {
    QFETCH(QString, edited);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    QFETCH(bool, replace);
    QFETCH(QString, author);
    EditorFixture f;
    QTemporaryDir other;
    // Midnight's shipped author must differ from "Ann", or a saved theme could not be told from a
    // kept one.
    const QString before = loadtheme(f.themes, "Midnight").record.Author;
    QVERIFY(before != "Ann");
    // A file with known bytes stands in the folder under NewTheme1's name; every row checks at the
    // end that it was not rewritten.
    const QByteArray newTheme = "[THEMEDATA]\nAuthor=Old\n";
    QFile file(f.themes + "NewTheme1.zth");
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(newTheme) > 0);
    file.close();
    f.page.edittheme(edited);
    f.page.editProperty("Author");
    auto* edit = f.child<QLineEdit>("Edit4");
    edit->setText("Ann");
    emit edit->editingFinished();
    f.page.show();
    f.click("Save this Theme");
    auto* save = f.page.findChild<QFileDialog*>("savetheme");
    QVERIFY(save && save->isVisible());
    // With Qt's own confirmation off, the file dialog never opens a modal box of its own.
    QVERIFY(save->testOption(QFileDialog::DontConfirmOverwrite));
    const bool elsewhere = chosen.startsWith('/');
    const QString target = elsewhere ? other.path() + chosen : f.themes + chosen;
    // Qt would ask about this file as well.
    if (elsewhere) QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    save->selectFile(target);
    QMetaObject::invokeMethod(save, "accept");
    // The name is the file's base name without ".zth": ".../Midnight.zth" gives "Midnight".
    const QString name = themenamefromfile(target);
    QCOMPARE(f.ui.questions, asked ? QStringList{name + ".zth already exists.  Do you want to "
                                                        "replace it?"}
                                   : QStringList());
    // The answer is queued and then handed to the pending question; when nothing was asked it is
    // never used.
    f.ui.answers.enqueue(replace);
    f.ui.answerPending();
    // Saving goes ahead unless a question was asked and declined; the caption then shows the
    // chosen name, otherwise the edited theme's.
    const bool saved = !asked || replace;
    QCOMPARE(f.child<QLabel>("themecaption")->text(), "Theme:" + (saved ? name : edited));
    QCOMPARE(loadtheme(f.themes, "Midnight").record.Author, author.isEmpty() ? before : author);
    QFile kept(f.themes + "NewTheme1.zth");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), newTheme);
}

// The dialogs are open() and return at once; the page keeps working.
void TestUiThemeEditor::dialogsOpenWithoutBlocking() {
    EditorFixture f;
    f.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    f.click("Save this Theme");
    auto* save = f.page.findChild<QFileDialog*>("savetheme");
    QVERIFY(save && save->isVisible());
    // The Save dialog starts in the themes folder.
    QCOMPARE(save->directory().absolutePath(), QDir(f.themes).absolutePath());
    save->reject();
    f.click("Edit a Theme");
    auto* open = f.page.findChild<QFileDialog*>("opentheme");
    QVERIFY(open && open->isVisible());
    // Emitting fileSelected loads the theme while the dialog is still open, as an accepted pick
    // would.
    emit open->fileSelected(f.themes + "Midnight.zth");
    QCOMPARE(f.page.currenttheme().name, QStringLiteral("Midnight"));
    open->reject();
    f.click("New");
    // "New" only asks; the current theme stays Midnight until the yes is delivered, and only then
    // becomes NewTheme1.
    QCOMPARE(f.ui.questions, QStringList{"Create a New Theme?"});
    QCOMPARE(f.page.currenttheme().name, QStringLiteral("Midnight"));
    f.ui.answers.enqueue(true);
    QCOMPARE(f.ui.answerPending(), 1);
    QCOMPARE(f.page.currenttheme().name, QStringLiteral("NewTheme1"));
}

void TestUiThemeEditor::deleteAsksAboutThePicture() {
    EditorFixture f;
    QImage(8, 8, QImage::Format_RGB32).save(f.themes + "stars.bmp", "BMP");
    theme record = newtheme1();
    // The theme is saved with a tiled background picture, so deleting it leads to a second
    // question about that picture.
    record.tileon = true;
    record.tilename = "stars.bmp";
    QVERIFY(savetheme(f.themes, "Starry", record));
    f.page.edittheme("Starry");
    f.click("Delete this Theme");
    f.ui.answers.enqueue(true);
    f.ui.answers.enqueue(true);
    // Both questions are answered yes, in order: first the theme file is deleted, then its
    // picture, and one "Theme Deleted" message is shown.
    QCOMPARE(f.ui.answerPending(), 2);
    QCOMPARE(f.ui.questions,
             (QStringList{"Are you sure you want to DELETE this theme?",
                          "You have just deleted the Starry.zth file for this theme.  Do you "
                          "want to delete it's Background Picture (stars.bmp) too?"}));
    QVERIFY(!QFile::exists(f.themes + "Starry.zth"));
    QVERIFY(!QFile::exists(f.themes + "stars.bmp"));
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages.first().text, QStringLiteral("Theme Deleted"));
}

void TestUiThemeEditor::sendThemeDialog_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("Send") << "Send" << true;
    QTest::newRow("Cancel") << "Cancel" << false;
}

void TestUiThemeEditor::sendThemeDialog() {
    QFETCH(QString, button);
    QFETCH(bool, confirmed);
    QWidget owner;
    std::optional<bool> answer;
    // sendThemeDialogs(&owner) returns a callable; calling it shows the dialog as a child of
    // `owner`, and the callback gets true for Send and false for Cancel.
    sendThemeDialogs (&owner)("bob", "Midnight", [&](bool send) { answer = send; });
    auto* dialog = owner.findChild<QDialog*>("Tsendthemeform");
    QVERIFY(dialog && dialog->isVisible());
    // The dialog does not block, so no answer exists until a button is pressed.
    QVERIFY(!answer);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Send Theme"));
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts, (QStringList{"You are about to send this Theme to the Nickname listed "
                                 "below.  ZephlinIRC Themes can only be used by other "
                                 "ZephlinIRC v2.00+ users.",
                                 "Sending to: bob", "Theme Name: Midnight"}));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == button) QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(answer, std::optional<bool>(confirmed));
}

// tools/render-themeeditor.sh keeps the picture.
void TestUiThemeEditor::editorRender() {
    EditorFixture f;
    f.page.edittheme("Midnight");
    f.page.editProperty("Other Font Color");
    f.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    QTest::mouseClick(f.child<QPushButton>("viewmargins") ? f.child<QPushButton>("viewmargins")
                                                          : nullptr,
                      Qt::LeftButton);
    const QImage shot = f.page.grab().toImage();
    const QImage preview = f.page.preview()->grab().toImage();
    // The preview shows the theme's background.
    QCOMPARE(preview.pixel(preview.width() / 2, preview.height() - 3),
             colourFromTheme(f.page.currenttheme().backcolor));
    // The page picture is written to a file only when ZEPHLIN_RENDER_DIR is set; otherwise the
    // test only checks pixels.
    const QString keep = qEnvironmentVariable("ZEPHLIN_RENDER_DIR");
    if (!keep.isEmpty()) {
        const QString file = keep + "/theme-editor.png";
        QVERIFY(shot.save(file));
        qInfo("wrote %s", qPrintable(file));
    }
}

void TestUiThemeEditor::settingsPageOpensTheRecentTheme_data() {
    QTest::addColumn<QString>("recent");
    QTest::addColumn<QString>("opened");
    // recent holds a theme's lower-case name; a name that is missing, reaches outside the themes
    // folder or is still "0" opens NewTheme1 instead.
    QTest::newRow("saved theme") << "midnight"
                                 << "Midnight";
    QTest::newRow("missing theme") << "gone"
                                   << "NewTheme1";
    QTest::newRow("path outside") << "../midnight"
                                  << "NewTheme1";
    QTest::newRow("the start value") << "0"
                                     << "NewTheme1";
}

void TestUiThemeEditor::settingsPageOpensTheRecentTheme() {
    QFETCH(QString, recent);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    const QString themes = dir.path() + "/themes/";
    QVERIFY(QDir(dir.path()).mkdir("themes"));
    QVERIFY(installshippedthemes(themes));
    // A copy of Midnight one level above the themes folder gives "../midnight" a real file to
    // reach.
    QVERIFY(QFile::copy(themes + "Midnight.zth", dir.path() + "/midnight.zth"));
    Settings settings;
    settings.display.recent = recent;
    ServerList servers;
    MainWindow window(settings, servers);
    QStringList uses = defaultthemeuses();
    // attachThemes builds the editor page, adds it as a tab of the main window and opens the
    // recent theme.
    ThemeEditorPage* page = window.attachThemes(themes, uses);
    QCOMPARE(page->currenttheme().name, opened);
    QVERIFY(window.findChild<QTabWidget*>()->indexOf(page) >= 0);
    page->edittheme("Daylight");
    // Opening a theme writes its lower-case name back to display.recent.
    QCOMPARE(settings.display.recent, QStringLiteral("daylight"));
}

QTEST_MAIN(TestUiThemeEditor)
#include "tst_ui_themeeditor.moc"
