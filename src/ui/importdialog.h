#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace zephlin {

class ServerList;
struct ServerNode;
struct UserSettings;

// Timportform, "Import": copies identity, nicknames, notify list and
// servers from another client's settings folder into the live settings.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // What the import writes into besides the settings and the server tree.
    struct Target {
        UserSettings* user = nullptr;
        ServerList* servers = nullptr;
        std::function<QStringList()> notifies;
        std::function<void(const QStringList&)> setNotifies;
        std::function<void(const QString&)> useNickname;
    };

    ImportDialog(Target target, QWidget* parent = nullptr);
    // The folder chosen in the folder list, shown in Label3.
    void setFolder(const QString& folder);
    // Button2 "Import Now".
    void importNow();

signals:
    // The settings or the server tree were changed; the pages show them anew.
    void imported(ServerNode* folder);

private:
    Target m_target;
    QString m_folder;
    QListWidget* m_clientname = nullptr;
    QTreeView* m_folders = nullptr;
    QLabel* m_label3 = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_importNow = nullptr;
};

} // namespace zephlin
