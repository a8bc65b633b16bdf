/*
 * Builds the Misc settings tab and keeps its controls in step with the Settings, Poster and
 * WebLinks objects it holds by reference. A poster choice flows from the list or the "Don't use a
 * Poster" box through load, which asks the Poster to load and records the name in the settings. A
 * colour taken from the palette flows through setFrameColour into the swatch, the settings and a
 * signal. The constructor only builds widgets; start must be called to load the poster, fill the
 * list and show the stored colour.
 */
#include "ui/miscpage.h"

#include "extras/poster.h"
#include "extras/weblinks.h"
#include "settings/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
// Hues across, from white at the top through full colour to black below.
QImage drawPalette() {
    // Hue runs 0 to 359 across the 180 columns and lightness 255 to 0 down the 64 rows, with
    // integer division: x = 179 gives hue 359, and row 31 gives lightness 255 - 31*255/63 = 255 -
    // 125 = 130.
    constexpr int Width = 180;
    constexpr int Height = 64;
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(
                x, y,
                QColor::fromHsl(x * 359 / (Width - 1), 255, 255 - y * 255 / (Height - 1)).rgb());
    return image;
}
} // namespace

// Red goes in bits 0 to 7, green 8 to 15 and blue 16 to 23: QColor(0x12, 0x34, 0x56) is stored as
// 0x563412, and colourFromStored masks each byte back out, ignoring bits above 23.
int storedColour(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

QColor colourFromStored(int stored) {
    return QColor(stored & 0xff, stored >> 8 & 0xff, stored >> 16 & 0xff);
}

PalettePicker::PalettePicker(QWidget* parent) : QWidget(parent), m_picture(drawPalette()) {
    setObjectName(QStringLiteral("Image2"));
    // Fixed to the picture's size, so each widget pixel is one image pixel in take.
    setFixedSize(m_picture.size());
    setCursor(Qt::CrossCursor);
}

void PalettePicker::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, m_picture);
}

// Only a left press starts taking; moves count only until the left release and only while the left
// button is held.
void PalettePicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_taking = true;
    take(event->position().toPoint());
}

void PalettePicker::mouseMoveEvent(QMouseEvent* event) {
    if (m_taking && (event->buttons() & Qt::LeftButton)) take(event->position().toPoint());
}

void PalettePicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_taking = false;
}

void PalettePicker::take(QPoint point) {
    // Dragged past the edge, the edge's colour holds.
    const int x = std::clamp(point.x(), 0, m_picture.width() - 1);
    const int y = std::clamp(point.y(), 0, m_picture.height() - 1);
    emit colourTaken(QColor(m_picture.pixel(x, y)));
}

MiscPage::MiscPage(Settings& settings, Poster& poster, WebLinks& links,
                   const QString& programFolder, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_poster(poster), m_links(links),
      m_programFolder(programFolder) {
    setObjectName(QStringLiteral("miscpage"));
    // The default chooser is a non-modal file dialog in the given folder, deleted when closed,
    // that hands the picked file to chosen; setFileChooser replaces it.
    m_choose = [this](const QString& folder, std::function<void(const QString&)> chosen) {
        auto* dialog = new QFileDialog(this, QStringLiteral("Find"), folder);
        dialog->setObjectName(QStringLiteral("findbrowser"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, this, std::move(chosen));
        dialog->open();
    };
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildPosterBox(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildFrameBox());
    right->addWidget(buildBrowserBox());
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("ToolButton78"));
    help->setText(QStringLiteral("Help"));
    connect(help, &QToolButton::clicked, this, [this] { m_links.openHelp(); });
    right->addWidget(help);
    right->addStretch(1);
    layout->addLayout(right, 1);
}

QWidget* MiscPage::buildPosterBox() {
    auto* box = new QGroupBox(QStringLiteral("Select a Poster"), this);
    auto* layout = new QVBoxLayout(box);
    m_posters = new QListWidget(box);
    m_posters->setObjectName(QStringLiteral("FileListBox1"));
    connect(m_posters, &QListWidget::itemClicked, this, &MiscPage::posterClicked);
    layout->addWidget(m_posters, 1);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), box);
    refresh->setObjectName(QStringLiteral("Button15"));
    connect(refresh, &QPushButton::clicked, this, &MiscPage::refreshPosters);
    layout->addWidget(refresh);
    m_noPoster = new QCheckBox(QStringLiteral("Don't use a Poster"), box);
    m_noPoster->setObjectName(QStringLiteral("CheckBox13"));
    // clicked, unlike toggled, fires only for the user's clicks, so start setting the box from the
    // settings does not run noPosterToggled.
    connect(m_noPoster, &QCheckBox::clicked, this, &MiscPage::noPosterToggled);
    layout->addWidget(m_noPoster);
    return box;
}

QWidget* MiscPage::buildFrameBox() {
    auto* box = new QGroupBox(QStringLiteral("Select a TileFrame Color"), this);
    auto* layout = new QHBoxLayout(box);
    m_palette = new PalettePicker(box);
    connect(m_palette, &PalettePicker::colourTaken, this, &MiscPage::setFrameColour);
    layout->addWidget(m_palette);
    m_shape = new QFrame(box);
    m_shape->setObjectName(QStringLiteral("Shape2"));
    m_shape->setFrameShape(QFrame::Box);
    m_shape->setFixedSize(40, 40);
    m_shape->setAutoFillBackground(true);
    layout->addWidget(m_shape);
    layout->addStretch(1);
    return box;
}

QWidget* MiscPage::buildBrowserBox() {
    auto* box = new QGroupBox(QStringLiteral("Web Browser:"), this);
    auto* layout = new QVBoxLayout(box);
    m_defaultBrowser = new QRadioButton(QStringLiteral("Use Default Browser"), box);
    m_defaultBrowser->setObjectName(QStringLiteral("RadioButton10"));
    m_browserInstead = new QRadioButton(QStringLiteral("Use this Instead..."), box);
    m_browserInstead->setObjectName(QStringLiteral("RadioButton9"));
    layout->addWidget(m_defaultBrowser);
    layout->addWidget(m_browserInstead);
    auto* row = new QHBoxLayout;
    m_browserPath = new QLineEdit(box);
    m_browserPath->setObjectName(QStringLiteral("Edit21"));
    auto* find = new QPushButton(QStringLiteral("Find"), box);
    find->setObjectName(QStringLiteral("Button1"));
    row->addWidget(m_browserPath, 1);
    row->addWidget(find);
    layout->addLayout(row);
    // Shown before the toggled connection exists, so checking the stored radio button here writes
    // nothing back.
    showBrowserChoice();
    // Checking a button in showBrowserChoice emits toggled and re-enters here; it stops there
    // because checking a button that is already checked emits nothing.
    connect(m_browserInstead, &QRadioButton::toggled, this, [this](bool on) {
        m_settings.browser.browseroverride = on;
        showBrowserChoice();
    });
    // textEdited ignores the setText in showBrowserChoice, so showing the default path never
    // stores it.
    connect(m_browserPath, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_settings.browser.browseroverride) m_settings.browser.browserpath = text;
    });
    connect(find, &QPushButton::clicked, this, &MiscPage::findBrowser);
    return box;
}

// The box shows the program links go to: the default's is not edited, and
// the user's own path stays stored while the default is chosen.
void MiscPage::showBrowserChoice() {
    const BrowserSettings& browser = m_settings.browser;
    const bool instead = browser.browseroverride;
    (instead ? m_browserInstead : m_defaultBrowser)->setChecked(true);
    m_browserPath->setText(instead ? browser.browserpath : WebLinks::defaultBrowserPath());
    m_browserPath->setReadOnly(!instead);
}

void MiscPage::findBrowser() {
    // The QPointer makes a file picked after the page is gone a no-op, and an empty path changes
    // nothing; a picked file also switches to "Use this Instead...".
    m_choose(m_programFolder, [this, alive = QPointer<MiscPage>(this)](const QString& path) {
        if (!alive || path.isEmpty()) return;
        m_settings.browser.browserpath = path;
        m_settings.browser.browseroverride = true;
        showBrowserChoice();
    });
}

void MiscPage::start() {
    // The name is set first so the Poster already holds the stored name when load and
    // refreshPosters run.
    m_poster.setName(m_settings.poster.lastposter);
    m_noPoster->setChecked(m_settings.poster.useposter);
    // useposter mirrors the "Don't use a Poster" box, so true loads NoPoster.
    load(m_settings.poster.useposter ? PosterSettings::NoPoster : m_settings.poster.lastposter);
    refreshPosters();
    setFrameColour(colourFromStored(m_settings.poster.tileframecolor));
}

void MiscPage::refreshPosters() {
    const QStringList names =
        QDir(m_poster.folder())
            .entryList({QStringLiteral("*.bmp"), QStringLiteral("*.png")},
                       QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    m_posters->clear();
    m_posters->addItems(names);
    selectCurrentPoster();
}

void MiscPage::selectCurrentPoster() {
    // With no exact match the first row is selected; an empty list is left without a current item.
    const QList<QListWidgetItem*> found = m_posters->findItems(m_poster.name(), Qt::MatchExactly);
    if (!found.isEmpty())
        m_posters->setCurrentItem(found.first());
    else if (m_posters->count() > 0)
        m_posters->setCurrentRow(0);
}

void MiscPage::posterClicked() {
    const QListWidgetItem* item = m_posters->currentItem();
    // While "Don't use a Poster" is ticked a click only moves the selection.
    if (item && !m_noPoster->isChecked()) load(item->text());
}

void MiscPage::noPosterToggled(bool ticked) {
    m_settings.poster.useposter = ticked;
    // Reselected first so that, on unticking, the current item is the poster's own entry when
    // listed and the first row otherwise.
    selectCurrentPoster();
    if (ticked)
        load(PosterSettings::NoPoster);
    else if (const QListWidgetItem* item = m_posters->currentItem())
        load(item->text());
}

void MiscPage::load(const QString& name) {
    // lastposter changes only when loadPoster succeeds and takes the name the Poster then reports;
    // posterChanged is emitted either way.
    if (m_poster.loadPoster(name)) m_settings.poster.lastposter = m_poster.name();
    emit posterChanged();
}

void MiscPage::setFrameColour(const QColor& colour) {
    // The swatch paints the Window role because buildFrameBox turned auto-fill on.
    QPalette colours = m_shape->palette();
    colours.setColor(QPalette::Window, colour);
    m_shape->setPalette(colours);
    m_settings.poster.tileframecolor = storedColour(colour);
    emit tileFrameColourChanged(colour);
}

} // namespace zephlin
