#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace zephlin {

class Sounds;

// The "Sounds" settings tab: the 35 event rows with their check marks and
// files (soundlist), and Link, Unlink, Play, Stop all Sounds and the sound
// folder's button.
class SoundsPage : public QWidget {
    Q_OBJECT
public:
    // Picks a file: title, filter, start folder; the answer comes later.
    using FileChooser =
        std::function<void(const QString& title, const QString& filter, const QString& folder,
                           std::function<void(const QString&)> chosen)>;

    SoundsPage(Sounds& sounds, const QString& programFolder, QWidget* parent = nullptr);
    // Tests answer the dialogs themselves.
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    QListWidget* soundlist() const { return m_soundlist; }
    void linkSelected();
    void unlinkSelected();
    void playSelected();
    void stopAll();
    void chooseSoundFolder();

private:
    void refreshRow(int row);
    void rowChanged(QListWidgetItem* item);
    QString startFolder(const QString& folder) const;

    Sounds& m_sounds;
    QString m_programFolder;
    QListWidget* m_soundlist = nullptr;
    QLabel* m_folder = nullptr;
    FileChooser m_choose;
    bool m_filling = false;
};

} // namespace zephlin
