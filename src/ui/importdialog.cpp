/*
 * Builds the import dialog: a list of import sources, a folder tree over the whole file system, a
 * label showing the chosen folder or the outcome, and a progress bar. Clicking a folder stores its
 * path through setFolder. Import Now reads the selected source's settings from that folder and
 * applies them to the target's user settings, notify list and server tree. On success it emits
 * imported with the node applyImport returned. The dialog starts on the first source and the home
 * folder.
 */
#include "ui/importdialog.h"

#include "settings/settings.h"
#include "settings/settingsimport.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zephlin {

ImportDialog::ImportDialog(Target target, QWidget* parent)
    : QDialog(parent), m_target(std::move(target)) {
    setObjectName(QStringLiteral("Timportform"));
    setWindowTitle(QStringLiteral("Import"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("You can import settings from other IRC Clients here."), this));
    layout->addWidget(new QLabel(QStringLiteral("Import From:"), this));
    m_clientname = new QListWidget(this);
    m_clientname->setObjectName(QStringLiteral("clientname"));
    // List rows follow importSources() by index; importNow maps the current row back to a source
    // through that same order.
    for (const ImportSource& source : importSources())
        m_clientname->addItem(source.entry);
    m_clientname->setCurrentRow(0);
    layout->addWidget(m_clientname);
    layout->addWidget(new QLabel(QStringLiteral("The client is located in this folder:"), this));
    auto* model = new QFileSystemModel(this);
    // Only folders are listed, hidden ones included; the rootPath call below makes the whole tree
    // reachable from the file system root.
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    model->setRootPath(QDir::rootPath());
    m_folders = new QTreeView(this);
    m_folders->setObjectName(QStringLiteral("folderlist"));
    m_folders->setModel(model);
    // Column 0 holds the name; the size, type and date columns are hidden.
    for (int column = 1; column < model->columnCount(); ++column)
        m_folders->hideColumn(column);
    m_folders->setHeaderHidden(true);
    connect(m_folders, &QTreeView::clicked, this,
            [this, model](const QModelIndex& index) { setFolder(model->filePath(index)); });
    layout->addWidget(m_folders, 1);
    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(m_label3);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress1"));
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    m_importNow = new QPushButton(QStringLiteral("Import Now"), this);
    m_importNow->setObjectName(QStringLiteral("Button2"));
    connect(m_importNow, &QPushButton::clicked, this, &ImportDialog::importNow);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button1"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addStretch(1);
    buttons->addWidget(m_importNow);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Until the user clicks a folder, Import Now reads from the home folder.
    setFolder(QDir::homePath());
}

void ImportDialog::setFolder(const QString& folder) {
    m_folder = folder;
    m_label3->setText(folder);
}

void ImportDialog::importNow() {
    const int row = m_clientname->currentRow();
    // With no selection currentRow() is -1, so this guard also covers an empty list.
    if (row < 0 || row >= int(importSources().size())) return;
    const ImportSource& source = importSources()[std::size_t(row)];
    // The chosen folder, not the label: after a failure the label holds a message.
    QString folder = m_folder;
    // The folder always reaches readImport ending in a slash, e.g. "/home/u" becomes "/home/u/".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const ImportedSettings read = readImport(source, folder);
    // Without a getter the import starts from an empty list; the same list object goes into
    // applyImport and later to setNotifies.
    QStringList notifies = m_target.notifies ? m_target.notifies() : QStringList();
    ServerNode* added =
        applyImport(read, source.entry, *m_target.user, notifies, *m_target.servers);
    // A null node means nothing was applied: only the message and an emptied bar change, and no
    // target callback runs.
    if (!added) {
        m_label3->setText(QStringLiteral("Cannot find settings in this Folder"));
        m_progress->setValue(0);
        return;
    }
    if (m_target.setNotifies) m_target.setNotifies(notifies);
    if (m_target.useNickname && !read.nickInUse.isEmpty()) m_target.useNickname(read.nickInUse);
    // The maximum is at least 1, because a 0..0 range makes QProgressBar show a busy indicator
    // instead of a full bar.
    m_progress->setMaximum(std::max(read.progressMaximum, 1));
    m_progress->setValue(m_progress->maximum());
    m_label3->setText(QStringLiteral("Successfully Imported"));
    // After a success the button stays off, so the same import cannot be applied twice from this
    // dialog.
    m_importNow->setEnabled(false);
    emit imported(added);
}

} // namespace zephlin
