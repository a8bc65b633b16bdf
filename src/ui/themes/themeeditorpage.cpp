/*
 * Edits one theme record in memory and previews it live. The property combo box picks a
 * ThemeProperty, and editProperty shows the stacked page that matches that property's editor kind.
 * loadeditor then copies the field's value into that page with m_loading set, so the setters
 * ignore the signals raised by that copy. User edits go through setint, setbool, setstring and
 * setcolour. These write into m_theme through the property's member pointer, and updatepreview
 * restyles the chat preview, margin frame, nick list and entry line. Themes are opened, saved and
 * deleted by name in the themes folder, and the yes/no questions are answered later through the
 * front end.
 */
#include "ui/themes/themeeditorpage.h"

#include "chattext/palette.h"
#include "core/frontend.h"
#include "themes/themeuse.h"
#include "ui/chattext/tchattext.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zephlin {

// The palette picture: a spectrum over the width, light to dark down the
// height, a grey strip below. A click or drag takes the pixel under it.
class PalettePicture : public QWidget {
public:
    // The image is built once. The top 120 rows sweep hue across x and lightness down y. The
    // bottom 16 rows are a grey ramp. For example, x=128 gives hue 128*359/255 = 180.
    explicit PalettePicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        setFixedSize(256, 136);
        m_image = QImage(size(), QImage::Format_RGB32);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 256; ++x) {
                // Integer arithmetic runs lightness from 255 at y=0 down to 0 at y=119; y=60 gives
                // 255 - 15300/119 = 255 - 128 = 127.
                const int lightness = 255 - y * 255 / 119;
                m_image.setPixel(x, y, QColor::fromHsl(x * 359 / 255, 255, lightness).rgb());
            }
        for (int y = 120; y < 136; ++y)
            for (int x = 0; x < 256; ++x)
                m_image.setPixel(x, y, qRgb(x, x, x));
    }
    // Set by the owner; while it is empty, clicks pick nothing.
    std::function<void(QRgb)> picked;
    QRgb colourat(QPoint point) const {
        // A drag can leave the widget, so the point is clamped first, e.g. (-5, 200) reads the
        // pixel at (0, 135).
        const QPoint p(qBound(0, point.x(), width() - 1), qBound(0, point.y(), height() - 1));
        return m_image.pixel(p);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }
    void mousePressEvent(QMouseEvent* event) override { take(event); }
    void mouseMoveEvent(QMouseEvent* event) override { take(event); }

private:
    // Acts only while the left button is held, so moving with no button pressed or right-clicking
    // picks nothing.
    void take(QMouseEvent* event) {
        if ((event->buttons() & Qt::LeftButton) && picked)
            picked(colourat(event->position().toPoint()));
    }
    QImage m_image;
};

// "View Margins": the text area's frame drawn over the preview.
class MarginFrame : public QWidget {
public:
    explicit MarginFrame(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("marginframe"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // The margins are the theme's text-area fields, in thousandths of the preview's size.
    void setmargins(const theme& record) {
        m_left = record.textscalex1;
        m_top = record.textscaley1;
        m_right = record.textscalex2;
        m_bottom = record.textscaley2;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Converts thousandths to pixels over a width that leaves out the scroll bar: value 995
        // with w = 400 gives qRound(398.0) = 398.
        const auto at = [](int value, int size) { return qRound(value * double(size) / 1000); };
        const int w = width() - Tchattext::ScrollBarWidth;
        QPainter painter(this);
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        painter.drawRect(QRect(QPoint(at(m_left, w), at(m_top, height())),
                               QPoint(at(m_right, w) - 1, at(m_bottom, height()) - 1)));
    }

private:
    // Thousandths used until setmargins is called.
    int m_left = 5, m_top = 5, m_right = 995, m_bottom = 995;
};

namespace {
// The index order matches the UseKind cast in addUse; the entries from FirstNamedUse onward take a
// channel or nick argument.
const char* const UseKinds[] = {"Channel Default", "Private Chat Default", "DCC Chat Default",
                                "Channel",         "Private Chat",         "DCC Chat"};
constexpr int FirstNamedUse = 3;
} // namespace

// edittheme runs while m_property is still null, so it loads no editor page; editProperty then
// picks the first property and fills its page. m_editing is cleared after loading the blank theme,
// so New asks nothing and Delete does nothing until another theme is opened.
ThemeEditorPage::ThemeEditorPage(QString themes, QStringList& uses, FrontEnd& ui, QWidget* parent)
    : QWidget(parent), m_themes(std::move(themes)), m_uses(uses), m_ui(ui) {
    setObjectName(QStringLiteral("TabSheet11"));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("themecaption"));
    left->addWidget(m_caption);
    left->addWidget(buildbuttons());
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("ComboBox3"));
    for (const ThemeProperty& property : themeproperties())
        m_chooser->addItem(property.label);
    left->addWidget(m_chooser);
    left->addWidget(buildeditors(), 1);
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("tiptext"));
    m_tip->setWordWrap(true);
    left->addWidget(m_tip);
    outer->addLayout(left);
    outer->addLayout(buildpreview(), 1);
    // textActivated fires only on a user choice, not on the setCurrentText call inside
    // editProperty.
    connect(m_chooser, &QComboBox::textActivated, this, &ThemeEditorPage::editProperty);
    // Colours sampled from the preview are passed on, but setcolour drops them unless a colour
    // property is being edited.
    connect(m_preview, &Tchattext::colourSampled, this, &ThemeEditorPage::setcolour);
    edittheme(QStringLiteral("NewTheme1"));
    m_editing = false;
    editProperty(themeproperties().front().label);
}

// The sample chat: its text, a user list and an entry line, as a chat shows them.
QLayout* ThemeEditorPage::buildpreview() {
    auto* column = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    m_preview = new Tchattext(this);
    m_preview->setObjectName(QStringLiteral("themepreview"));
    m_preview->setpreview(true);
    // The frame is a child of the preview, so its geometry is in preview coordinates; it is set to
    // the preview's rect whenever the preview is refreshed.
    m_frame = new MarginFrame(m_preview);
    row->addWidget(m_preview, 1);
    m_listpreview = new QListWidget(this);
    m_listpreview->setObjectName(QStringLiteral("listpreview"));
    m_listpreview->setFixedWidth(110);
    m_listpreview->setFocusPolicy(Qt::NoFocus);
    // updatesidepreviews colours these items by index: op, voice, plain, then the user's own nick.
    for (const char* nick : {"@Ike", "+Max", "Zoe", "Me"})
        m_listpreview->addItem(QString::fromLatin1(nick));
    row->addWidget(m_listpreview);
    column->addLayout(row, 1);
    m_entrypreview = new QLineEdit(QStringLiteral("Type here to chat"), this);
    m_entrypreview->setObjectName(QStringLiteral("entrypreview"));
    m_entrypreview->setReadOnly(true);
    column->addWidget(m_entrypreview);
    return column;
}

// Copies the theme's colours and fonts into the entry line and the nick list; font sizes are
// clamped to 1..MaxFontSize, so a stored 0 shows as 1.
void ThemeEditorPage::updatesidepreviews() {
    const theme& t = m_theme;
    const auto colour = [](int bgr) { return QColor(colourFromTheme(bgr)); };
    QPalette entry = m_entrypreview->palette();
    entry.setColor(QPalette::Base, colour(t.textentrybackcolor));
    entry.setColor(QPalette::Text, colour(t.textentrytextcolor));
    m_entrypreview->setPalette(entry);
    QFont entryFont(t.textentryfont);
    entryFont.setPointSize(qBound(1, t.textentryfontsize, MaxFontSize));
    m_entrypreview->setFont(entryFont);
    QPalette list = m_listpreview->palette();
    list.setColor(QPalette::Base, colour(t.nicklistbackcolor));
    list.setColor(QPalette::Highlight, colour(t.nicklistselectbackcolor));
    list.setColor(QPalette::HighlightedText, colour(t.nicklistselecttextcolor));
    m_listpreview->setPalette(list);
    QFont listFont(t.nicklistfont);
    listFont.setPointSize(qBound(1, t.nicklistfontsize, MaxFontSize));
    m_listpreview->setFont(listFont);
    // Background and text pairs in the same order as the sample nicks; the own-nick row uses the
    // list's plain background.
    const std::pair<int, int> rows[] = {{t.nicklistopbackcolor, t.nicklistoptextcolor},
                                        {t.nicklistvoicebackcolor, t.nicklistvoicetextcolor},
                                        {t.nicklistslimebackcolor, t.nicklistslimetextcolor},
                                        {t.nicklistbackcolor, t.nicklistmetextcolor}};
    // The indexing relies on the list holding exactly the four sample nicks that match the four
    // rows entries.
    for (int i = 0; i < m_listpreview->count(); ++i) {
        m_listpreview->item(i)->setBackground(colour(rows[i].first));
        m_listpreview->item(i)->setForeground(colour(rows[i].second));
    }
}

QWidget* ThemeEditorPage::buildbuttons() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button's clicked signal is connected straight to the member function paired with it.
    const std::pair<const char*, void (ThemeEditorPage::*)()> buttons[] = {
        {"New", &ThemeEditorPage::newtheme},
        {"Edit a Theme", &ThemeEditorPage::opentheme},
        {"Delete this Theme", &ThemeEditorPage::deletetheme},
        {"Save this Theme", &ThemeEditorPage::savetheme}};
    for (const auto& [text, action] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), box);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
    }
    return box;
}

QWidget* ThemeEditorPage::buildeditors() {
    // editProperty uses int(property->editor) as the page index, so the order of these pages must
    // match PropertyEditor's values; page 0 is a blank page.
    m_editors = new QStackedWidget(this);
    // In the order of PropertyEditor.
    m_editors->addWidget(new QWidget(m_editors));
    m_editors->addWidget(buildusepanel());
    m_text = new QLineEdit(m_editors);
    m_text->setObjectName(QStringLiteral("Edit4"));
    connect(m_text, &QLineEdit::editingFinished, this, [this] { setstring(m_text->text()); });
    m_editors->addWidget(m_text);
    m_editors->addWidget(buildcolourpanel());
    m_editors->addWidget(buildlistpanel(m_pictures, "tilelist"));
    m_editors->addWidget(buildyesnopanel());
    m_editors->addWidget(buildsliderpanel(m_margin, true));
    m_editors->addWidget(buildlistpanel(m_fonts, "fontlist"));
    m_editors->addWidget(buildsliderpanel(m_fontsize, false));
    // The font list is filled once from the installed families; the picture list is refilled each
    // time a picture property is loaded.
    m_fonts->addItems(QFontDatabase::families());
    return m_editors;
}

QWidget* ThemeEditorPage::buildusepanel() {
    auto* panel = new QWidget(m_editors);
    auto* column = new QVBoxLayout(panel);
    column->addWidget(new QLabel(QStringLiteral("Add a Use"), panel));
    m_usekind = new QComboBox(panel);
    m_usekind->setObjectName(QStringLiteral("ComboBox2"));
    for (const char* kind : UseKinds)
        m_usekind->addItem(QString::fromLatin1(kind));
    column->addWidget(m_usekind);
    m_argumentlabel = new QLabel(QStringLiteral("Argument..."), panel);
    m_argument = new QLineEdit(panel);
    m_argument->setObjectName(QStringLiteral("Edit3"));
    column->addWidget(m_argumentlabel);
    column->addWidget(m_argument);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add It"), panel);
    auto* remove = new QPushButton(QStringLiteral("Delete Use"), panel);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    m_uselist = new QListWidget(panel);
    m_uselist->setObjectName(QStringLiteral("uselist"));
    column->addWidget(m_uselist, 1);
    connect(add, &QPushButton::clicked, this, &ThemeEditorPage::addUse);
    connect(remove, &QPushButton::clicked, this, &ThemeEditorPage::deleteUse);
    connect(m_usekind, &QComboBox::currentIndexChanged, this, &ThemeEditorPage::usekindchanged);
    // Sets the argument's visibility for the initial index 0, a default use that takes no
    // argument.
    usekindchanged(0);
    return panel;
}

QWidget* ThemeEditorPage::buildcolourpanel() {
    auto* panel = new QWidget(m_editors);
    auto* column = new QVBoxLayout(panel);
    m_palette = new PalettePicture(panel);
    m_palette->picked = [this](QRgb colour) { setcolour(colour); };
    column->addWidget(m_palette);
    auto* row = new QHBoxLayout;
    m_swatch = new QLabel(panel);
    m_swatch->setObjectName(QStringLiteral("Shape1"));
    m_swatch->setFixedSize(48, 24);
    m_swatch->setAutoFillBackground(true);
    auto* mix = new QPushButton(QStringLiteral("Mix"), panel);
    mix->setObjectName(QStringLiteral("Button9"));
    row->addWidget(m_swatch);
    row->addWidget(mix);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    connect(mix, &QPushButton::clicked, this, [this] {
        // The colour dialog starts at the swatch's current colour, is non-modal, and frees itself
        // on close.
        auto* dialog = new QColorDialog(m_swatch->palette().color(QPalette::Window), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this,
                [this](const QColor& colour) { setcolour(colour.rgb()); });
        dialog->open();
    });
    return panel;
}

QWidget* ThemeEditorPage::buildyesnopanel() {
    auto* panel = new QWidget(m_editors);
    auto* column = new QVBoxLayout(panel);
    m_yes = new QRadioButton(QStringLiteral("Yes"), panel);
    m_yes->setObjectName(QStringLiteral("ddy"));
    m_no = new QRadioButton(QStringLiteral("No"), panel);
    m_no->setObjectName(QStringLiteral("ddn"));
    column->addWidget(m_yes);
    column->addWidget(m_no);
    column->addStretch();
    // Only the button that turns on writes a value, so one click that flips the pair makes a
    // single setbool call.
    connect(m_yes, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setbool(true);
    });
    connect(m_no, &QRadioButton::toggled, this, [this](bool on) {
        if (on) setbool(false);
    });
    return panel;
}

QWidget* ThemeEditorPage::buildsliderpanel(QSlider*& slider, bool margins) {
    auto* panel = new QWidget(m_editors);
    auto* column = new QVBoxLayout(panel);
    slider = new QSlider(Qt::Horizontal, panel);
    slider->setObjectName(margins ? QStringLiteral("marginslider")
                                  : QStringLiteral("fontsizeslider"));
    // Margins run from 0 to MarginMax and font sizes from EditorFontSizeMin to EditorFontSizeMax.
    slider->setRange(margins ? 0 : EditorFontSizeMin, margins ? MarginMax : EditorFontSizeMax);
    column->addWidget(slider);
    if (margins) {
        auto* view = new QPushButton(QStringLiteral("View Margins"), panel);
        view->setObjectName(QStringLiteral("viewmargins"));
        view->setCheckable(true);
        // The frame reads the current margins each time it is toggled and is raised so it draws
        // above the preview's contents.
        connect(view, &QPushButton::toggled, this, [this](bool on) {
            m_frame->setmargins(m_theme);
            m_frame->setGeometry(m_preview->rect());
            m_frame->setVisible(on);
            m_frame->raise();
        });
        column->addWidget(view);
    }
    column->addStretch();
    // setint ignores changes while m_loading is set, so setValue calls from loadeditor are not
    // written back.
    connect(slider, &QSlider::valueChanged, this, &ThemeEditorPage::setint);
    return panel;
}

QWidget* ThemeEditorPage::buildlistpanel(QListWidget*& list, const char* name) {
    list = new QListWidget(m_editors);
    list->setObjectName(QString::fromLatin1(name));
    // Empty text comes from clearing the list or setting the current item to none, and it is
    // ignored.
    connect(list, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) setstring(text);
    });
    return list;
}

// loadusedtheme reads the theme by name; NewTheme1 is the built-in blank theme and does not emit
// themeOpened. If a property is already chosen, its page is reloaded from the new record.
void ThemeEditorPage::edittheme(const QString& name) {
    const LoadedTheme loaded = loadusedtheme(m_themes, name);
    m_theme = loaded.record;
    m_tile = loaded.tile;
    m_editing = true;
    if (name != QLatin1String("NewTheme1")) emit themeOpened(m_theme.name);
    updatecaption();
    updatepreview();
    if (m_property) loadeditor(*m_property);
}

void ThemeEditorPage::updatecaption() {
    m_caption->setText(QStringLiteral("Theme:") + m_theme.name);
}

void ThemeEditorPage::updatepreview() {
    // The tile image is passed only while tiling is on; otherwise an empty image is passed.
    m_preview->applylook(lookfromtheme(m_theme), m_theme.tileon ? m_tile : QImage());
    m_preview->clear();
    m_frame->setmargins(m_theme);
    m_frame->setGeometry(m_preview->rect());
    updatesidepreviews();
}

// Labels that match no property, or a property with no editor, leave the current page as it is.
void ThemeEditorPage::editProperty(const QString& label) {
    const ThemeProperty* property = findthemeproperty(label);
    if (!property || property->editor == PropertyEditor::None) return;
    m_property = property;
    m_chooser->setCurrentText(label);
    m_tip->setText(property->help);
    m_editors->setCurrentIndex(int(property->editor));
    loadeditor(*property);
}

// m_loading stays set for the whole body, so widget signals raised while filling are dropped by
// the setters. The type held in the field's variant decides the work: int fills the swatch, margin
// or font size; bool fills the radios; QString fills the text, picture or font list. The uses list
// is refreshed for the Uses editor whatever its field type.
void ThemeEditorPage::loadeditor(const ThemeProperty& property) {
    m_loading = true;
    const theme& t = m_theme;
    if (auto field = std::get_if<int theme::*>(&property.field)) {
        const int value = t.**field;
        if (property.editor == PropertyEditor::Colour) {
            QPalette palette = m_swatch->palette();
            palette.setColor(QPalette::Window, QColor(colourFromTheme(value)));
            m_swatch->setPalette(palette);
        }
        if (property.editor == PropertyEditor::Margin) m_margin->setValue(value);
        if (property.editor == PropertyEditor::FontSize) m_fontsize->setValue(value);
    } else if (auto flag = std::get_if<bool theme::*>(&property.field)) {
        (t.**flag ? m_yes : m_no)->setChecked(true);
    } else if (auto text = std::get_if<QString theme::*>(&property.field)) {
        const QString value = t.**text;
        if (property.editor == PropertyEditor::Text) m_text->setText(value);
        // The folder is re-read before the lookup below, so the list shows the pictures present
        // now.
        if (property.editor == PropertyEditor::Picture) fillpictures();
        QListWidget* list = property.editor == PropertyEditor::Font      ? m_fonts
                            : property.editor == PropertyEditor::Picture ? m_pictures
                                                                         : nullptr;
        if (list) {
            // MatchFixedString compares without case, so "arial" selects "Arial"; no match leaves
            // no current item.
            const auto found = list->findItems(value, Qt::MatchFixedString);
            list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        }
    }
    if (property.editor == PropertyEditor::Uses) showUses();
    m_loading = false;
}

void ThemeEditorPage::fillpictures() {
    m_pictures->clear();
    // Lists only the .bmp files directly in the themes folder, sorted by name.
    m_pictures->addItems(
        QDir(m_themes).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name));
}

// Converts the RGB value to the theme's stored int, writes it through setint, then reloads the
// editor so the swatch shows the new colour. Nothing happens unless a colour property is active.
void ThemeEditorPage::setcolour(QRgb colour) {
    if (!m_property || m_property->editor != PropertyEditor::Colour) return;
    setint(themeFromColour(colour));
    loadeditor(*m_property);
}

// Writes only when the property's field is an int; any other field type ignores the value.
void ThemeEditorPage::setint(int value) {
    if (m_loading || !m_property) return;
    if (auto field = std::get_if<int theme::*>(&m_property->field)) {
        m_theme.** field = value;
        updatepreview();
    }
}

void ThemeEditorPage::setbool(bool value) {
    if (m_loading || !m_property) return;
    if (auto field = std::get_if<bool theme::*>(&m_property->field)) {
        m_theme.** field = value;
        updatepreview();
    }
}

void ThemeEditorPage::setstring(const QString& value) {
    if (m_loading || !m_property) return;
    auto field = std::get_if<QString theme::*>(&m_property->field);
    if (!field) return;
    // A picture is accepted only if the value is a plain file name that loads from the themes
    // folder, and accepting it turns tiling on.
    if (m_property->editor == PropertyEditor::Picture) {
        // Only pictures listed from the themes folder can be chosen.
        if (!isplainfilename(value) || !m_tile.load(m_themes + value)) return;
        m_theme.tileon = true;
    }
    m_theme.** field = value;
    updatepreview();
}

// Indexes 0 to 2 are defaults with no argument, index 3 asks for a channel name, and indexes 4 and
// 5 ask for a nickname.
void ThemeEditorPage::usekindchanged(int index) {
    const bool named = index >= FirstNamedUse;
    m_argumentlabel->setVisible(named);
    m_argument->setVisible(named);
    m_argumentlabel->setText(index == FirstNamedUse ? QStringLiteral("Chan. Name (ex. #Zephlin)")
                                                    : QStringLiteral("User Nickname"));
}

// The argument text is passed for every kind, including the default kinds where the field is
// hidden.
void ThemeEditorPage::addUse() {
    const auto kind = UseKind(m_usekind->currentIndex());
    adduse(m_uses, m_theme.name, usetext(kind, m_argument->text()));
    showUses();
}

// Removes the use by its displayed text; with no current item, nothing happens.
void ThemeEditorPage::deleteUse() {
    const QListWidgetItem* item = m_uselist->currentItem();
    if (!item) return;
    deleteuse(m_uses, m_theme.name, item->text());
    showUses();
}

void ThemeEditorPage::showUses() {
    m_uselist->clear();
    m_uselist->addItems(showuses(m_uses, m_theme.name));
}

// With no theme open, the blank theme replaces the current one straight away; otherwise the user
// is asked first and the answer comes later.
void ThemeEditorPage::newtheme() {
    if (!m_editing) {
        edittheme(QStringLiteral("NewTheme1"));
        return;
    }
    m_ui.askYesNoLater(QStringLiteral("Create a New Theme?"), [this](bool yes) {
        if (yes) edittheme(QStringLiteral("NewTheme1"));
    });
}

// Only the theme name is taken from the chosen path, and it is loaded from the themes folder by
// name; names that are not plain file names are ignored.
void ThemeEditorPage::opentheme() {
    auto* dialog = new QFileDialog(this, QString(), m_themes,
                                   QStringLiteral("ZephlinIRC Theme Files (*.zth *.ZTH)"));
    dialog->setObjectName(QStringLiteral("opentheme"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const QString name = themenamefromfile(path);
        if (isplainfilename(name)) edittheme(name);
    });
    dialog->open();
}

void ThemeEditorPage::savetheme() {
    auto* dialog = new QFileDialog(this, QString(), m_themes,
                                   QStringLiteral("ZephlinIRC Theme Files (*.zth *.ZTH)"));
    dialog->setObjectName(QStringLiteral("savetheme"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own overwrite question would run an event loop; savechosen asks later.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, &ThemeEditorPage::savechosen);
    dialog->open();
}

// Writes at once when re-saving the open theme under its own name, unless that name is NewTheme1,
// or when no file of that name exists yet; otherwise it asks first. Saving "Blue" while editing
// Blue writes directly, while saving NewTheme1 over an existing NewTheme1.zth asks.
void ThemeEditorPage::savechosen(const QString& path) {
    const QString name = themenamefromfile(path);
    if (name.isEmpty() || !isplainfilename(name)) return;
    // The file written is the one in the themes folder, whatever folder was
    // picked. Saving the edited theme again needs no question; the built-in
    // new theme never came from a file of its name.
    const QString file = name + QStringLiteral(".zth");
    const bool same = name == m_theme.name && name != QLatin1String("NewTheme1");
    if (same || !QFileInfo::exists(m_themes + file)) {
        savethemeas(path);
        return;
    }
    m_ui.askYesNoLater(file + QStringLiteral(" already exists.  Do you want to replace it?"),
                       [page = QPointer<ThemeEditorPage>(this), path](bool replace) {
                           if (page && replace) page->savethemeas(path);
                       });
}

// m_theme is renamed and the caption updated before writing, so on a failed save the new name
// stays in the editor and a warning is shown.
void ThemeEditorPage::savethemeas(const QString& path) {
    const QString name = themenamefromfile(path);
    // The file always goes into the themes folder, whatever folder was picked.
    if (name.isEmpty() || !isplainfilename(name)) return;
    m_theme.name = name;
    updatecaption();
    if (!zephlin::savetheme(m_themes, name, m_theme)) {
        m_ui.showMessage(MessageKind::Warning, QStringLiteral("Can't save ") + name + ".zth");
        return;
    }
    // On success, themeSaved is emitted and then themeOpened, both with the new name.
    emit themeSaved(name);
    emit themeOpened(name);
}

// Acts only while a theme is open. The record is copied before the question, so the theme that was
// showing is the one deleted even if another is opened before the answer.
void ThemeEditorPage::deletetheme() {
    if (!m_editing) return;
    const theme record = m_theme;
    m_ui.askYesNoLater(
        QStringLiteral("Are you sure you want to DELETE this theme?"), [this, record](bool yes) {
            if (!yes) return;
            zephlin::deletetheme(m_themes, record, false);
            m_editing = false;
            m_preview->clear();
            const auto done = [this] {
                m_ui.showMessage(MessageKind::Information, QStringLiteral("Theme Deleted"));
            };
            // With no tile picture the message shows at once; otherwise a second question about
            // the picture follows, and the message shows after either answer.
            if (!record.tileon) return done();
            m_ui.askYesNoLater(QStringLiteral("You have just deleted the ") + record.name +
                                   QStringLiteral(".zth file for this theme.  Do you want to "
                                                  "delete it's Background Picture (") +
                                   record.tilename + QStringLiteral(") too?"),
                               [this, record, done](bool picture) {
                                   // The picture is removed only when its stored name is a plain
                                   // file name, so the removal stays inside the themes folder.
                                   if (picture && isplainfilename(record.tilename))
                                       QFile::remove(m_themes + record.tilename);
                                   done();
                               });
        });
}

} // namespace zephlin
