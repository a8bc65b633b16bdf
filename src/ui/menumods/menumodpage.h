#pragma once

#include "commands/menumod.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace zephlin {

class ChatMenu;
class FrontEnd;

// The "Menu Mod" settings page: the menu text in `menupile`, the .mod files
// in the menu mods folder, and the compile that puts the text into the chat
// menu.
class MenuModPage : public QWidget {
    Q_OBJECT
public:
    // folder: the menu mods folder, ending in "/"; modname: MISC modname,
    // kept as the mod in use changes; compiled: what the chat menu's items run.
    MenuModPage(QString folder, QString& modname, CompiledMenu& compiled, ChatMenu& menu,
                FrontEnd& ui, QWidget* parent = nullptr);

    // Start-up: the mod named in the settings; a missing file gives an empty memo.
    void loadCurrent();
    void loadFrom(const QString& path);
    // False, with a message, when the file can't be written.
    bool saveTo(const QString& path);
    void compile();
    void compileAndView();
    // The dialogs open without blocking.
    void openLoadDialog();
    void openSaveDialog();

    QStringList lines() const;
    void setLines(const QStringList& lines);
    QString labelText() const;

private:
    QWidget* buildButtons();
    void updateLabel();
    void saveChosen(const QString& path);

    QString m_folder;
    QString& m_modname;
    CompiledMenu& m_compiled;
    ChatMenu& m_menu;
    FrontEnd& m_ui;
    QLabel* m_label = nullptr;
    QPlainTextEdit* m_menupile = nullptr;
};

} // namespace zephlin
