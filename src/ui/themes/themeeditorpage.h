#pragma once

#include "themes/themefile.h"
#include "themes/themeproperties.h"

#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace zephlin {

class FrontEnd;
class MarginFrame;
class PalettePicture;
class Tchattext;

// The "Themes" settings page (TabSheet11): edits the current theme property
// by property with a live preview, and assigns it to chats.
class ThemeEditorPage : public QWidget {
    Q_OBJECT
public:
    // themes: the themes folder, ending in "/"; uses: the theme-use list.
    ThemeEditorPage(QString themes, QStringList& uses, FrontEnd& ui, QWidget* parent = nullptr);

    // Starts the editor on a theme, discarding the one being edited.
    void edittheme(const QString& name);
    const theme& currenttheme() const { return m_theme; }
    bool editing() const { return m_editing; }
    Tchattext* preview() const { return m_preview; }

    // editProperty: the chooser's item by its text.
    void editProperty(const QString& label);
    // The chosen colour property takes a colour, as from the palette.
    void setcolour(QRgb colour);
    void addUse();
    void deleteUse();
    void showUses();

    // The buttons; the file dialogs open without blocking.
    void newtheme();
    void opentheme();
    void savetheme();
    void deletetheme();
    void savethemeas(const QString& path);
    // The save dialog's choice: asks before replacing another theme's file.
    void savechosen(const QString& path);

signals:
    void themeSaved(const QString& name);
    // A theme from disk is now edited (not the built-in new theme).
    void themeOpened(const QString& name);

private:
    QLayout* buildpreview();
    void updatesidepreviews();
    QWidget* buildbuttons();
    QWidget* buildeditors();
    QWidget* buildusepanel();
    QWidget* buildcolourpanel();
    QWidget* buildyesnopanel();
    QWidget* buildsliderpanel(QSlider*& slider, bool margins);
    QWidget* buildlistpanel(QListWidget*& list, const char* name);
    void loadeditor(const ThemeProperty& property);
    void fillpictures();
    void usekindchanged(int index);
    void setint(int value);
    void setbool(bool value);
    void setstring(const QString& value);
    void updatepreview();
    void updatecaption();

    QString m_themes;
    QStringList& m_uses;
    FrontEnd& m_ui;
    theme m_theme;
    QImage m_tile;
    bool m_editing = false;
    bool m_loading = false;
    const ThemeProperty* m_property = nullptr;

    QLabel* m_caption = nullptr;
    QComboBox* m_chooser = nullptr; // ComboBox3
    QStackedWidget* m_editors = nullptr;
    QLabel* m_tip = nullptr;        // tiptext
    QComboBox* m_usekind = nullptr; // ComboBox2
    QLabel* m_argumentlabel = nullptr;
    QLineEdit* m_argument = nullptr; // Edit3
    QListWidget* m_uselist = nullptr;
    QLineEdit* m_text = nullptr;         // Edit4
    PalettePicture* m_palette = nullptr; // Image1
    QLabel* m_swatch = nullptr;          // Shape1
    QListWidget* m_pictures = nullptr;   // tilelist
    QRadioButton* m_yes = nullptr;       // ddy
    QRadioButton* m_no = nullptr;        // ddn
    QSlider* m_margin = nullptr;
    QSlider* m_fontsize = nullptr;
    QListWidget* m_fonts = nullptr; // fontlist
    Tchattext* m_preview = nullptr;
    MarginFrame* m_frame = nullptr;
    QListWidget* m_listpreview = nullptr;
    QLineEdit* m_entrypreview = nullptr;
};

} // namespace zephlin
