#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QRadioButton;

namespace zephlin {

class WebLinks;
struct BrowserSettings;

// The "Misc" settings tab: "Web Browser:" with the desktop's default or a
// program of the user's (Edit21, found with Button1), and the Help button.
class MiscPage : public QWidget {
    Q_OBJECT
public:
    using FileChooser =
        std::function<void(const QString& folder, std::function<void(const QString&)> chosen)>;

    MiscPage(BrowserSettings& settings, WebLinks& links, const QString& programFolder,
             QWidget* parent = nullptr);
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    void findBrowser();

private:
    QWidget* buildBrowserBox();
    void showChoice();

    BrowserSettings& m_settings;
    WebLinks& m_links;
    QString m_programFolder;
    QRadioButton* m_default = nullptr;
    QRadioButton* m_instead = nullptr;
    QLineEdit* m_path = nullptr;
    FileChooser m_choose;
};

} // namespace zephlin
