#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace zephlin {

class Poster;
class WebLinks;
struct Settings;

// "Select a TileFrame Color": a palette picture; the left button pressed or
// dragged over it takes the colour under the pointer.
class PalettePicker : public QWidget {
    Q_OBJECT
public:
    explicit PalettePicker(QWidget* parent = nullptr);
    const QImage& picture() const { return m_picture; }
    QSize sizeHint() const override { return m_picture.size(); }

signals:
    void colourTaken(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void take(QPoint point);
    QImage m_picture;
    bool m_taking = false;
};

// The settings colour as stored: red in the low byte.
int storedColour(const QColor& colour);
QColor colourFromStored(int stored);

// The "Misc" settings tab: the poster list and its switch, the tile frame
// colour, "Web Browser:" with the desktop's default or a program of the
// user's (Edit21, found with Button1), and the Help button.
class MiscPage : public QWidget {
    Q_OBJECT
public:
    using FileChooser =
        std::function<void(const QString& folder, std::function<void(const QString&)> chosen)>;

    MiscPage(Settings& settings, Poster& poster, WebLinks& links, const QString& programFolder,
             QWidget* parent = nullptr);
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    void findBrowser();
    // Start-up: the poster named in the settings (none when "Don't use a
    // Poster" is ticked), the list filled and the frame colour shown.
    void start();
    // Button15: reads the folder again.
    void refreshPosters();

signals:
    // The picker's background and colours are to be rebuilt.
    void posterChanged();
    void tileFrameColourChanged(const QColor& colour);

private:
    QWidget* buildPosterBox();
    QWidget* buildFrameBox();
    QWidget* buildBrowserBox();
    void showBrowserChoice();
    void posterClicked();
    void noPosterToggled(bool ticked);
    void selectCurrentPoster();
    void load(const QString& name);
    void setFrameColour(const QColor& colour);

    Settings& m_settings;
    Poster& m_poster;
    WebLinks& m_links;
    QString m_programFolder;
    FileChooser m_choose;
    QListWidget* m_posters = nullptr;         // FileListBox1
    QCheckBox* m_noPoster = nullptr;          // CheckBox13
    PalettePicker* m_palette = nullptr;       // Image2
    QFrame* m_shape = nullptr;                // Shape2
    QRadioButton* m_defaultBrowser = nullptr; // RadioButton10
    QRadioButton* m_browserInstead = nullptr; // RadioButton9
    QLineEdit* m_browserPath = nullptr;       // Edit21
};

} // namespace zephlin
