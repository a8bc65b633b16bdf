#pragma once

#include <QTreeView>

class QFileSystemModel;

namespace zephlin {

// A tree of the machine's folders; the current one is the chosen folder.
class FolderView : public QTreeView {
    Q_OBJECT
public:
    explicit FolderView(QWidget* parent = nullptr);
    // Opens the tree at folder; false when it isn't there.
    bool openAt(const QString& folder);
    // The chosen folder, ending in "/"; empty before one is chosen.
    QString folder() const;

signals:
    void folderChanged(const QString& folder);

private:
    QFileSystemModel* m_model = nullptr;
};

// folder with a final "/".
QString withSlash(const QString& folder);

} // namespace zephlin
