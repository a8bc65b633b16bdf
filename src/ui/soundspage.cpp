/*
 * Shows one checkable row per event sound and keeps each row in step with the Sounds object it was
 * given. refreshRow rebuilds a row's text and check mark from the Sounds settings. While it does,
 * the m_filling flag makes rowChanged ignore the itemChanged signals those updates raise, so only
 * user clicks reach Sounds. Choosing a sound file or the sound folder goes through the m_choose
 * callback. By default that callback opens a non-blocking file dialog and answers later, and each
 * answer handler first checks that the page still exists.
 */
#include "ui/soundspage.h"

#include "extras/sounds.h"
#include "extras/soundtable.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zephlin {

namespace {
// Opens a non-modal dialog for picking one existing file; chosen runs only when a file is actually
// selected, so a cancel calls nothing, and using parent as the connection context drops the call
// if parent is gone; WA_DeleteOnClose frees the dialog after it closes.
void openFileDialog(QWidget* parent, const QString& title, const QString& filter,
                    const QString& folder, std::function<void(const QString&)> chosen) {
    auto* dialog = new QFileDialog(parent, title, folder, filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, parent, std::move(chosen));
    dialog->open();
}

// Creates a tool button owned by parent, with the given object name and caption.
QToolButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    return b;
}
} // namespace

SoundsPage::SoundsPage(Sounds& sounds, const QString& programFolder, QWidget* parent)
    : QWidget(parent), m_sounds(sounds), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("soundspage"));
    // The default chooser opens a real dialog; setFileChooser can replace it so the answer is
    // supplied some other way.
    m_choose = [this](const QString& title, const QString& filter, const QString& folder,
                      std::function<void(const QString&)> chosen) {
        openFileDialog(this, title, filter, folder, std::move(chosen));
    };
    auto* layout = new QVBoxLayout(this);
    m_soundlist = new QListWidget(this);
    m_soundlist->setObjectName(QStringLiteral("soundlist"));
    m_soundlist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_filling = true;
    // Each item must exist before refreshRow runs, because refreshRow fetches the item by its row
    // index.
    for (int row = 0; row < EventSoundCount; ++row) {
        auto* item = new QListWidgetItem(m_soundlist);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        refreshRow(row);
    }
    m_filling = false;
    // Connected only after every row is filled, so building the list never writes back into
    // Sounds.
    connect(m_soundlist, &QListWidget::itemChanged, this, &SoundsPage::rowChanged);
    connect(m_soundlist, &QListWidget::itemDoubleClicked, this, &SoundsPage::playSelected);
    layout->addWidget(m_soundlist, 1);

    auto* buttons = new QHBoxLayout;
    // captions and actions are parallel arrays: entry i gives a button's object name, caption and
    // click action, and the loop below assumes both hold exactly five entries.
    const std::pair<const char*, const char*> captions[] = {{"ToolButton50", "Link"},
                                                            {"ToolButton51", "Unlink"},
                                                            {"ToolButton52", "Play"},
                                                            {"ToolButton53", "Stop all Sounds"},
                                                            {"ToolButton55", "Sound Folder..."}};
    const std::function<void()> actions[] = {
        [this] { linkSelected(); }, [this] { unlinkSelected(); }, [this] { playSelected(); },
        [this] { stopAll(); }, [this] { chooseSoundFolder(); }};
    for (int i = 0; i < 5; ++i) {
        QToolButton* b =
            button(QLatin1String(captions[i].first), QLatin1String(captions[i].second), this);
        connect(b, &QToolButton::clicked, this, actions[i]);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("soundfolder"));
    m_folder->setText(m_sounds.soundFolder());
    layout->addWidget(m_folder);
}

// std::exchange saves the previous flag and restores it afterwards. Called from the constructor,
// m_filling stays true; called after a link or unlink, it is true only around the two setters, so
// the itemChanged they emit is dropped by rowChanged. row must be a valid event index that has an
// item.
void SoundsPage::refreshRow(int row) {
    const EventSoundLink& link = m_sounds.settings().events[std::size_t(row)];
    QListWidgetItem* item = m_soundlist->item(row);
    const bool filling = std::exchange(m_filling, true);
    item->setText(eventSoundText(row, link));
    item->setCheckState(link.on ? Qt::Checked : Qt::Unchecked);
    m_filling = filling;
}

// The list row maps straight to the event index, e.g. toggling row 4 switches event 4 on or off;
// text changes also raise itemChanged, but they only come from refreshRow while m_filling is set.
void SoundsPage::rowChanged(QListWidgetItem* item) {
    if (m_filling) return;
    m_sounds.setEventSoundOn(m_soundlist->row(item), item->checkState() == Qt::Checked);
}

// An empty stored folder falls back to the program folder, e.g. "" gives m_programFolder and
// "C:/snd" stays "C:/snd".
QString SoundsPage::startFolder(const QString& folder) const {
    return folder.isEmpty() ? m_programFolder : folder;
}

// Only the current row is linked, not every selected row; with no current row (-1) nothing opens.
// The row is captured when the dialog opens, so the answer applies to that row even if the
// selection changes in the meantime.
void SoundsPage::linkSelected() {
    const int row = m_soundlist->currentRow();
    if (row < 0) return;
    m_choose(QStringLiteral("Select Sound"),
             QStringLiteral("All Files (*.mid *.wav);;.Wav Files (*.wav);;.MID Files (*.mid)"),
             startFolder(m_sounds.settings().sounddialogpath),
             [this, row, alive = QPointer<SoundsPage>(this)](const QString& path) {
                 // The QPointer turns null if the page was destroyed before the answer came; an
                 // empty path is ignored too.
                 if (!alive || path.isEmpty()) return;
                 m_sounds.linkEventSound(row, path);
                 refreshRow(row);
             });
}

// Unlike linking, this acts on every selected row and redraws each one after unlinking it.
void SoundsPage::unlinkSelected() {
    for (QListWidgetItem* item : m_soundlist->selectedItems()) {
        const int row = m_soundlist->row(item);
        m_sounds.unlinkEventSound(row);
        refreshRow(row);
    }
}

// selectedItems comes in selection order, so the rows are sorted first: selecting row 7 and then
// row 2 plays [2, 7].
void SoundsPage::playSelected() {
    QList<int> rows;
    for (QListWidgetItem* item : m_soundlist->selectedItems())
        rows << m_soundlist->row(item);
    std::sort(rows.begin(), rows.end());
    m_sounds.playEventSounds(rows);
}

void SoundsPage::stopAll() {
    m_sounds.stopAllSounds();
}

// A file is picked, but only its folder is kept through Sounds::folderOf; the label then shows the
// folder as Sounds reports it back, not the raw path.
void SoundsPage::chooseSoundFolder() {
    m_choose(
        QStringLiteral("Select Path for /Sounds"),
        QStringLiteral("All Sound Files (*.mid *.wav);;.Wav Files (*.wav);;.MID Files (*.mid)"),
        startFolder(m_sounds.settings().pdefaultsoundpath),
        [this, alive = QPointer<SoundsPage>(this)](const QString& path) {
            if (!alive || path.isEmpty()) return;
            m_sounds.setSoundFolder(Sounds::folderOf(path));
            m_folder->setText(m_sounds.soundFolder());
        });
}

} // namespace zephlin
