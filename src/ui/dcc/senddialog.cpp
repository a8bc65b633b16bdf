/*
 * Lets the user pick files in one folder and a nick, then hands them to the Send callback. The
 * folder tree drives the file list: each folderChanged refills it with that folder's plain files,
 * sorted by name ignoring case, and the count label follows the list's selection. Send writes the
 * folder and nick back into the DCC settings, closes the dialog and only then calls the callback.
 */
#include "ui/dcc/senddialog.h"

#include "settings/settings.h"
#include "ui/dcc/folderview.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace zephlin {

SendFilesDialog::SendFilesDialog(DccSettings& dcc, Send send, QWidget* parent)
    : QDialog(parent), m_dcc(dcc), m_send(std::move(send)) {
    setObjectName(QStringLiteral("senddialog"));
    setWindowTitle(QStringLiteral("Select Files for DCC Send"));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(this);
    m_folders = new FolderView(splitter);
    m_folders->setObjectName(QStringLiteral("foldertree"));
    m_files = new QListWidget(splitter);
    m_files->setObjectName(QStringLiteral("filelist"));
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("filecount"));
    layout->addWidget(m_count);
    auto* form = new QFormLayout;
    m_nick = new QLineEdit(dcc.sendnick, this);
    m_nick->setObjectName(QStringLiteral("sendnick"));
    form->addRow(QStringLiteral("Send these Files to"), m_nick);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* sendButton = new QPushButton(QStringLiteral("Send"), this);
    sendButton->setObjectName(QStringLiteral("sendbutton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelbutton"));
    buttons->addStretch(1);
    buttons->addWidget(sendButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(sendButton, &QPushButton::clicked, this, &SendFilesDialog::send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_files, &QListWidget::itemSelectionChanged, this, &SendFilesDialog::countSelected);
    connect(m_folders, &FolderView::folderChanged, this, &SendFilesDialog::showFolder);

    // Starts at the saved folder if it is still a folder, else at home; if the tree cannot open
    // it, the list is filled directly so the dialog still shows that folder's files.
    const QString start = QFileInfo(dcc.sendfolder).isDir() ? dcc.sendfolder : QDir::homePath();
    if (!m_folders->openAt(start)) showFolder(withSlash(QDir::cleanPath(start)));
    resize(640, 420);
}

void SendFilesDialog::showFolder(const QString& folder) {
    // An empty folder is ignored, so the list and m_folder keep the last folder shown.
    if (folder.isEmpty()) return;
    m_folder = folder;
    // Blocks itemSelectionChanged while the list is cleared and refilled; the count is updated
    // once afterwards instead.
    const QSignalBlocker quiet(m_files);
    m_files->clear();
    m_files->addItems(QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    countSelected();
}

void SendFilesDialog::setNick(const QString& nick) {
    m_nick->setText(nick);
}

void SendFilesDialog::countSelected() {
    m_count->setText(QString::number(m_files->selectedItems().size()) +
                     QStringLiteral(" files selected."));
}

void SendFilesDialog::send() {
    const QString nick = m_nick->text().trimmed();
    // A nick that is empty after trimming does nothing, and the dialog stays open.
    if (nick.isEmpty()) return;
    QStringList files;
    for (int row = 0; row < m_files->count(); ++row)
        if (m_files->item(row)->isSelected()) files << m_files->item(row)->text();
    m_dcc.sendfolder = m_folder;
    m_dcc.sendnick = nick;
    // Local copies keep the values and callback apart from the dialog's members across accept(),
    // which closes the dialog and emits finished before the callback runs; the file list may be
    // empty and is still handed on.
    const QString folder = m_folder;
    Send send = m_send;
    accept();
    if (send) send(nick, files, folder);
}

} // namespace zephlin
