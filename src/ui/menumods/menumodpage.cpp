/*
 * Keeps the menu mod editor: a label naming the mod in use, a plain text editor holding its lines,
 * and four buttons for load, save, compile, and compile then view. Loading or saving a file sets
 * the shared mod name, updates the label and compiles the text. Compiling writes the shared
 * compiled menu and hands it to the chat menu. The file dialogs and the overwrite question open
 * without blocking, and each reports back through a signal or a callback.
 */
#include "ui/menumods/menumodpage.h"

#include "core/frontend.h"
#include "ui/chats/chatmenu.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {

// The mod in use by default is named "1", with no ending: it must be listable.
const QString ModFilter = QStringLiteral("Menu Mod Files (*.mod);;All Files (*)");

struct PageButton {
    const char* name;
    const char* text;
    void (MenuModPage::*pressed)();
};

// The order of this table is the order of the buttons in the row.
const PageButton PageButtons[] = {
    {"ToolButton73", "Load", &MenuModPage::openLoadDialog},
    {"ToolButton74", "Save", &MenuModPage::openSaveDialog},
    {"ToolButton43", "Compile Menu", &MenuModPage::compile},
    {"ToolButton75", "Compile and View Menu", &MenuModPage::compileAndView},
};

// Each dialog frees itself when closed, starts in the mods folder and preselects the current mod's
// name.
QFileDialog* modFileDialog(QWidget* parent, const char* name, const QString& caption,
                           const QString& folder, const QString& current) {
    auto* dialog = new QFileDialog(parent, caption, folder, ModFilter);
    dialog->setObjectName(QLatin1String(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->selectFile(current);
    return dialog;
}

// Absolute paths make a relative and an absolute spelling of one file compare equal; symbolic
// links are not resolved.
bool samePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

MenuModPage::MenuModPage(QString folder, QString& modname, CompiledMenu& compiled, ChatMenu& menu,
                         FrontEnd& ui, QWidget* parent)
    : QWidget(parent), m_folder(std::move(folder)), m_modname(modname), m_compiled(compiled),
      m_menu(menu), m_ui(ui) {
    setObjectName(QStringLiteral("menumodpage"));
    auto* column = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("modlabel"));
    column->addWidget(m_label);
    m_menupile = new QPlainTextEdit(this);
    m_menupile->setObjectName(QStringLiteral("menupile"));
    m_menupile->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_menupile, 1);
    column->addWidget(
        new QLabel(QStringLiteral("  Valid Placeholders are <channel>, <nick>, <yournick>"), this));
    column->addWidget(buildButtons());
    updateLabel();
}

QWidget* MenuModPage::buildButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (const PageButton& b : PageButtons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setText(QLatin1String(b.text));
        connect(button, &QToolButton::clicked, this, b.pressed);
        row->addWidget(button);
    }
    row->addStretch(1);
    return bar;
}

QStringList MenuModPage::lines() const {
    // Empty text still yields one empty line, because the split keeps empty parts.
    return m_menupile->toPlainText().split(u'\n');
}

void MenuModPage::setLines(const QStringList& lines) {
    m_menupile->setPlainText(lines.join(u'\n'));
}

QString MenuModPage::labelText() const {
    return m_label->text();
}

void MenuModPage::updateLabel() {
    m_label->setText(QStringLiteral("Current Menu Mod is :") + m_modname);
}

void MenuModPage::loadCurrent() {
    // The folder must end in "/", since the name is appended directly.
    loadFrom(m_folder + m_modname);
}

void MenuModPage::loadFrom(const QString& path) {
    // Only the file name is kept, so a later loadCurrent looks for it in m_folder even if it was
    // loaded from elsewhere.
    m_modname = QFileInfo(path).fileName();
    updateLabel();
    setLines(loadMenuMod(path));
    // Compiling after each load makes the chat menu run the loaded text at once.
    compile();
}

bool MenuModPage::saveTo(const QString& path) {
    // On failure the mod name and the label keep their old values.
    if (!saveMenuMod(path, lines())) {
        m_ui.showMessage(MessageKind::Warning,
                         QStringLiteral("Can't write the Menu Mod ") + QFileInfo(path).fileName());
        return false;
    }
    m_modname = QFileInfo(path).fileName();
    updateLabel();
    compile();
    return true;
}

void MenuModPage::compile() {
    // The shared compiled menu is updated first, then the chat menu is given the same value.
    m_compiled = compileMenu(lines());
    m_menu.setCustomMenu(m_compiled);
}

void MenuModPage::compileAndView() {
    compile();
    m_menu.view(QPoint(0, 0));
}

void MenuModPage::openLoadDialog() {
    QFileDialog* dialog =
        modFileDialog(this, "menuload", QStringLiteral("Load Menu Mod"), m_folder, m_modname);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // fileSelected fires only when the dialog is accepted, so cancelling loads nothing.
    connect(dialog, &QFileDialog::fileSelected, this, &MenuModPage::loadFrom);
    dialog->open();
}

void MenuModPage::openSaveDialog() {
    QFileDialog* dialog =
        modFileDialog(this, "menusave", QStringLiteral("Save Menu Mod"), m_folder, m_modname);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("mod"));
    // Qt's own overwrite question would run an event loop; saveChosen asks later.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, &MenuModPage::saveChosen);
    dialog->open();
}

void MenuModPage::saveChosen(const QString& path) {
    // An empty path does nothing.
    if (path.isEmpty()) return;
    // Saving the mod in use again is what the button is for; another file is
    // asked about first.
    if (!QFileInfo::exists(path) || samePath(path, m_folder + m_modname)) {
        saveTo(path);
        return;
    }
    m_ui.askYesNoLater(QFileInfo(path).fileName() +
                           QStringLiteral(" already exists.  Do you want to replace it?"),
                       [page = QPointer<MenuModPage>(this), path](bool replace) {
                           if (page && replace) page->saveTo(path);
                       });
}

} // namespace zephlin
