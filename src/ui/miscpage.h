#pragma once

#include <QImage>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace zephlin {

class Poster;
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
// colour, and which browser opens web links.
class MiscPage : public QWidget {
    Q_OBJECT
public:
    MiscPage(Settings& settings, Poster& poster, QWidget* parent = nullptr);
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
    void posterClicked();
    void noPosterToggled(bool ticked);
    void selectCurrentPoster();
    void load(const QString& name);
    void setFrameColour(const QColor& colour);

    Settings& m_settings;
    Poster& m_poster;
    QListWidget* m_posters = nullptr;   // FileListBox1
    QCheckBox* m_noPoster = nullptr;    // CheckBox13
    PalettePicker* m_palette = nullptr; // Image2
    QFrame* m_shape = nullptr;          // Shape2
};

} // namespace zephlin
