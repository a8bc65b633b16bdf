/*
 * Builds the Scripting page, which lists the objects of the current script with tick boxes and
 * drives a ScriptLibrary through a column of buttons, together with the small Add and Rename
 * dialogs it opens. The list rows mirror m_library.entries() in order, so a row number is also a
 * library index, and refresh() rebuilds the rows after each change. Every dialog is opened with
 * open(), freed on close, and reports back through a callback, so the library may change while a
 * dialog is open. Callbacks that act on an object therefore look it up again by name. m_newScript
 * decides which file name is proposed and whether saving asks before replacing a file.
 */
#include "ui/scripts/scriptingpage.h"

#include "core/frontend.h"
#include "scripts/scriptlibrary.h"
#include "ui/scripts/objectdialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {

// Limits the load and save file dialogs to .sct files.
const QString ScriptFilter = QStringLiteral("ZephlinIRC Script File (*.sct)");

struct PageButton {
    const char* name;
    const char* text;
    void (ScriptingPage::*pressed)();
};

// The buttons appear top to bottom in this order, each wired to the member named beside it.
const PageButton PageButtons[] = {
    {"ToolButton72", "Create New Script", &ScriptingPage::createNewScript},
    {"ToolButton68", "Load a Script", &ScriptingPage::loadScript},
    {"ToolButton69", "Save this Script", &ScriptingPage::saveScript},
    {"ToolButton30", "Add Script Object", &ScriptingPage::addObject},
    {"ToolButton61", "Edit Object", &ScriptingPage::editObject},
    {"ToolButton71", "Rename this Object", &ScriptingPage::renameObject},
    {"ToolButton62", "Delete Object", &ScriptingPage::deleteObject},
    {"ToolButton65", "Move Object Down", &ScriptingPage::moveDown},
    {"ToolButton66", "Move Object Up", &ScriptingPage::moveUp},
};

// Only Cancel is connected here; the caller connects okay to its own handler. Okay is the default
// button, so Enter in a field presses it.
QHBoxLayout* okayCancelRow(QDialog* dialog, QPushButton*& okay) {
    auto* row = new QHBoxLayout;
    okay = new QPushButton(QStringLiteral("Okay"), dialog);
    okay->setObjectName(QStringLiteral("okaybutton"));
    okay->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelbutton"));
    row->addStretch(1);
    row->addWidget(okay);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

// Non-native, filtered to script files and freed on close; the caller sets load or save mode.
QFileDialog* scriptFileDialog(QWidget* parent, const char* name, const QString& caption,
                              const QString& folder) {
    auto* dialog = new QFileDialog(parent, caption, folder, ScriptFilter);
    dialog->setObjectName(QLatin1String(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

} // namespace

AddObjectDialog::AddObjectDialog(const QStringList& names,
                                 std::function<void(const QString&)> picked, QWidget* parent)
    : QDialog(parent), m_picked(std::move(picked)) {
    setObjectName(QStringLiteral("addobjectdialog"));
    setWindowTitle(QStringLiteral("Add Scripting Object"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        new QLabel(QStringLiteral("Select a Scripting Object to be added your Script"), this));
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("objectfiles"));
    m_names->addItems(names);
    column->addWidget(m_names, 1);
    QPushButton* okayButton = nullptr;
    column->addLayout(okayCancelRow(this, okayButton));
    connect(okayButton, &QPushButton::clicked, this, &AddObjectDialog::okay);
    connect(m_names, &QListWidget::itemDoubleClicked, this, &AddObjectDialog::okay);
}

void AddObjectDialog::okay() {
    const QListWidgetItem* item = m_names->currentItem();
    const QString name = item ? item->text() : QString();
    // The callback is copied before accept() and runs only when a row was current; Okay with
    // nothing selected just closes the dialog.
    auto picked = m_picked;
    accept();
    if (!name.isEmpty() && picked) picked(name);
}

RenameObjectDialog::RenameObjectDialog(const QString& name, Rename rename, FrontEnd* frontEnd,
                                       QWidget* parent)
    : QDialog(parent), m_rename(std::move(rename)), m_frontEnd(frontEnd) {
    setObjectName(QStringLiteral("renamedialog"));
    setWindowTitle(QStringLiteral("Rename Script Object"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Selected Object Name is: ") + name, this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("newname"));
    column->addWidget(m_name);
    auto* hint = new QLabel(QStringLiteral("The Name you enter is used as a Filename for this "
                                           "Script Object.  Use only the characters 0-9 and A-Z "
                                           "for the Name.  Don't add the .obj extension."),
                            this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    QPushButton* okayButton = nullptr;
    column->addLayout(okayCancelRow(this, okayButton));
    // Enter in the field reaches the default button, "Okay".
    connect(okayButton, &QPushButton::clicked, this, &RenameObjectDialog::okay);
}

void RenameObjectDialog::okay() {
    const QString name = m_name->text().trimmed();
    // An empty name leaves the dialog open and does nothing else.
    if (name.isEmpty()) return;
    // m_rename returns an error text: empty means the rename took; any other text is shown as a
    // warning and the dialog stays open for another name.
    const QString error = m_rename(name);
    if (error.isEmpty()) {
        accept();
        return;
    }
    if (m_frontEnd) m_frontEnd->showMessage(MessageKind::Warning, error);
}

ScriptingPage::ScriptingPage(ScriptLibrary& library, FrontEnd* frontEnd, QWidget* parent)
    : QWidget(parent), m_library(library), m_frontEnd(frontEnd) {
    setObjectName(QStringLiteral("scriptingpage"));
    auto* column = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label44"));
    column->addWidget(m_label);
    auto* row = new QHBoxLayout;
    m_objects = new QListWidget(this);
    m_objects->setObjectName(QStringLiteral("objectlistbox"));
    row->addWidget(m_objects, 1);
    row->addWidget(buildButtons());
    column->addLayout(row, 1);
    // Ticking a row's box writes through to the library via tickChanged; double-clicking a row
    // opens the object's editor.
    connect(m_objects, &QListWidget::itemChanged, this, &ScriptingPage::tickChanged);
    connect(m_objects, &QListWidget::itemDoubleClicked, this, &ScriptingPage::editObject);
    refresh();
}

QWidget* ScriptingPage::buildButtons() {
    auto* buttons = new QWidget(this);
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    for (const PageButton& entry : PageButtons) {
        auto* button = new QToolButton(buttons);
        button->setObjectName(QLatin1String(entry.name));
        button->setText(QLatin1String(entry.text));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(button);
        connect(button, &QToolButton::clicked, this, entry.pressed);
    }
    column->addStretch(1);
    return buttons;
}

void ScriptingPage::refresh() {
    m_label->setText(m_library.labelText());
    // The current row is read before clearing so it can be restored if it still exists.
    const int row = m_objects->currentRow();
    // Without the blocker, setting each check state would emit itemChanged and write the tick
    // straight back into the library.
    const QSignalBlocker quiet(m_objects);
    m_objects->clear();
    for (const ScriptEntry& entry : m_library.entries()) {
        auto* item = new QListWidgetItem(entry.name, m_objects);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (row >= 0 && row < m_objects->count()) m_objects->setCurrentRow(row);
}

void ScriptingPage::selectRow(int row) {
    refresh();
    // Runs after refresh() so this row replaces the one refresh() restored.
    if (row >= 0 && row < m_objects->count()) m_objects->setCurrentRow(row);
}

int ScriptingPage::rowOfName(const QString& name) const {
    const auto& entries = m_library.entries();
    // Returns the first row whose name matches, or -1 when the object is gone.
    for (int row = 0; row < int(entries.size()); ++row)
        if (entries[size_t(row)].name == name) return row;
    return -1;
}

void ScriptingPage::tickChanged(QListWidgetItem* item) {
    // The list row equals the library index because refresh() builds the rows in entries() order.
    m_library.setTicked(m_objects->row(item), item->checkState() == Qt::Checked);
}

void ScriptingPage::createNewScript() {
    m_library.createNewScript();
    // Marks the script as new, so saving proposes NewScript.sct and asks before replacing any
    // existing file.
    m_newScript = true;
    refresh();
}

void ScriptingPage::loadScript() {
    QFileDialog* dialog = scriptFileDialog(this, "loadscriptdialog", QStringLiteral("Load Script"),
                                           m_library.scriptsFolder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // Only the trimmed file name goes to the library, not the folder the user browsed to.
        m_library.LoadScript(QFileInfo(path).fileName().trimmed());
        m_newScript = false;
        refresh();
    });
    dialog->open();
}

void ScriptingPage::saveScript() {
    QFileDialog* dialog = scriptFileDialog(this, "savescriptdialog", QStringLiteral("Save Script"),
                                           m_library.scriptsFolder());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("sct"));
    // Qt's own overwrite question would run an event loop; saveAs asks later.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // A new script proposes its own name, so that a quick save does not
    // write it over the script that was loaded before.
    dialog->selectFile(m_newScript ? QStringLiteral("NewScript.sct") : m_library.currentScript());
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { saveAs(QFileInfo(path).fileName().trimmed()); });
    dialog->open();
}

void ScriptingPage::saveAs(const QString& chosen) {
    if (chosen.isEmpty()) return;
    // A name without a dot gets the suffix: "Mine" becomes "Mine.sct", while "my.script" is kept
    // as typed.
    const QString name = chosen.contains(u'.') ? chosen : chosen + QStringLiteral(".sct");
    // Saving the loaded script again is what the button is for; any other
    // script file of that name is asked about first.
    const bool loaded = !m_newScript && name == m_library.currentScript();
    // Writes at once when saving the loaded script again, when there is no front end to ask, or
    // when no file of that name exists in the scripts folder.
    if (loaded || !m_frontEnd || !QFileInfo::exists(m_library.scriptsFolder() + name)) {
        writeScript(name);
        return;
    }
    // The answer comes later; name is captured by value, so the callback writes the file that was
    // asked about.
    m_frontEnd->askYesNoLater(name + QStringLiteral(" already exists.  Do you want to replace it?"),
                              [this, name](bool replace) {
                                  if (replace) writeScript(name);
                              });
}

void ScriptingPage::writeScript(const QString& name) {
    const bool saved = m_library.saveScript(name);
    // The script stops counting as new even when the write fails; refresh() updates the label.
    m_newScript = false;
    refresh();
    if (!saved && m_frontEnd)
        m_frontEnd->showMessage(MessageKind::Warning,
                                QStringLiteral("Can't write the Script ") + name);
}

void ScriptingPage::addObject() {
    // addObject returns the new object's row, which becomes the current one.
    auto* dialog = new AddObjectDialog(
        m_library.objectFileNames(),
        [this](const QString& picked) { selectRow(m_library.addObject(picked)); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ScriptingPage::editObject() {
    const int row = m_objects->currentRow();
    ScriptObjectKeys keys;
    // Nothing opens when no row is current, when the keys can't be read or when the type has no
    // layout.
    if (row < 0 || !m_library.objectKeys(row, keys)) return;
    const ObjectDialogLayout* layout = objectDialogLayout(keys.type);
    if (!layout) return;
    // Found again by name on "Okay": the line may have moved meanwhile.
    const QString name = m_objects->item(row)->text();
    auto* dialog = new ObjectDialog(
        *layout, keys,
        [this, name](const ScriptObjectKeys& edited) {
            // An edit to an object whose name is no longer listed is dropped.
            const int at = rowOfName(name);
            if (at >= 0) m_library.setObjectKeys(at, edited);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ScriptingPage::renameObject() {
    const int row = m_objects->currentRow();
    if (row < 0) return;
    const QString name = m_objects->item(row)->text();
    auto* dialog = new RenameObjectDialog(
        name,
        [this, name](const QString& newName) {
            const int at = rowOfName(name);
            // When the object is gone, the empty error lets the dialog close without renaming.
            if (at < 0) return QString();
            const QString error = m_library.renameObject(at, newName);
            // The renamed object stays selected at its row.
            if (error.isEmpty()) selectRow(at);
            return error;
        },
        m_frontEnd, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ScriptingPage::deleteObject() {
    const int row = m_objects->currentRow();
    if (row < 0) return;
    m_library.deleteObject(row);
    // The count is read before selectRow refreshes, so count - 2 is the new last row: deleting row
    // 4 of 5 selects min(4, 3) = 3, while deleting row 1 of 5 selects row 1, the next object.
    selectRow(std::min(row, m_objects->count() - 2));
}

void ScriptingPage::moveDown() {
    const int row = m_objects->currentRow();
    // When the library refuses the move, the selection stays where it was.
    if (row >= 0 && m_library.moveDown(row)) selectRow(row + 1);
}

void ScriptingPage::moveUp() {
    const int row = m_objects->currentRow();
    if (row >= 0 && m_library.moveUp(row)) selectRow(row - 1);
}

} // namespace zephlin
