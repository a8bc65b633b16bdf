#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;

namespace zephlin {

struct Settings;

// The "File Server" page. Its settings live for the run only.
class FileServerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxTrackBar = 20;

    explicit FileServerPage(Settings& settings, QWidget* parent = nullptr);
    // The greetings are the *.txt files of the home folder's fileserver/.
    void setProgramFolder(const QString& folder);
    // Shows the settings again, after the core changed them (a disconnect
    // switches the server Off) and lists the greetings anew.
    void refresh();

private:
    QWidget* buildSwitch();
    QWidget* buildLimits();
    QWidget* buildFolder();
    QWidget* buildGreeting();
    void listGreetings();

    Settings& m_settings;
    QString m_programFolder;
    QRadioButton* m_on = nullptr;   // RadioButton1
    QRadioButton* m_off = nullptr;  // RadioButton2
    QSlider* m_users = nullptr;     // TrackBar2
    QSlider* m_gets = nullptr;      // TrackBar3
    QLineEdit* m_root = nullptr;    // Edit22
    QLineEdit* m_trigger = nullptr; // Edit23
    QListWidget* m_greet = nullptr;
};

} // namespace zephlin
