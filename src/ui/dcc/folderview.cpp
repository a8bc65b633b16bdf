/*
 * Shows the machine's folders as a tree of names over a QFileSystemModel rooted at the filesystem
 * root, and reports the current folder, with a trailing slash, through folderChanged whenever the
 * current index moves.
 */
#include "ui/dcc/folderview.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>

namespace zephlin {

// "/tmp" gives "/tmp/", "/tmp/" stays as it is, and an empty string stays empty.
QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

FolderView::FolderView(QWidget* parent) : QTreeView(parent) {
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    setModel(m_model);
    // The name is all a folder needs here.
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit folderChanged(folder()); });
}

bool FolderView::openAt(const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // A relative folder resolves against the working directory, but an empty one is refused even
    // though it would resolve to that directory.
    if (folder.isEmpty() || !QFileInfo(path).isDir()) return false;
    const QModelIndex at = m_model->index(path);
    if (!at.isValid()) return false;
    setCurrentIndex(at);
    scrollTo(at);
    return true;
}

QString FolderView::folder() const {
    const QModelIndex at = currentIndex();
    return at.isValid() ? withSlash(m_model->filePath(at)) : QString();
}

} // namespace zephlin
