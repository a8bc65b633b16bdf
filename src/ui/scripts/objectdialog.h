#pragma once

#include "scripts/scriptfiles.h"

#include <functional>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPlainTextEdit>
#include <QStringList>

class QButtonGroup;
class QLineEdit;
class QListWidget;

namespace zephlin {

using ObjectKeys = ScriptObjectKeys;

enum class FieldKind {
    Line,   // one line, trimmed
    Memo,   // a message memo: wraps, no line breaks, 500 characters at most
    List,   // comma list edited with "Add" and "Delete"
    Words,  // comma list typed one entry per line
    Choice, // radio buttons, each storing a code
    File,   // a path with a "Find" button
};

struct ChoiceOption {
    QString caption;
    int code;
};

struct FieldLayout {
    FieldKind kind;
    QString key;
    QString label;
    QString hint;                // placeholder or the line shown under the field
    QList<ChoiceOption> choices; // Choice only
};

// One row of the dialog table: the dialog of one object type.
struct ObjectDialogLayout {
    QString type;
    QString caption;
    QStringList notes;    // the explanatory texts at the top
    QString entryCaption; // the "Add" box's caption
    QList<FieldLayout> fields;
};

// The layout for a type, or nullptr when the type is none of the seven.
const ObjectDialogLayout* objectDialogLayout(const QString& type);

// The list entries of a comma list value: the text before each ",", at most
// MaxListEntries of them.
QStringList listEntries(const QString& value);
QString listValue(const QStringList& entries);
inline constexpr int MaxListEntries = 101;
inline constexpr int MaxMemoLength = 500;

// A message memo: Enter is swallowed, pasted line breaks become spaces and
// the text stops at MaxMemoLength characters.
class MessageMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepInBounds();
};

// The dialog of one script object, built from its table row and filled from
// the object's keys. "Okay" hands the edited keys on and closes; "Cancel"
// closes. Opened with open(); never runs its own event loop.
class ObjectDialog : public QDialog {
    Q_OBJECT
public:
    using Okayed = std::function<void(const ObjectKeys&)>;

    ObjectDialog(const ObjectDialogLayout& layout, const ObjectKeys& keys, Okayed okayed,
                 QWidget* parent = nullptr);
    // The keys as the controls show them now; a choice none of whose buttons
    // is checked keeps the value it was filled with.
    ObjectKeys keys() const;
    void okay();
    // "Add": opens the entry box for the list; the answer arrives later.
    void addEntry();
    void deleteEntry();
    // Adds a trimmed entry unless it is empty, holds a comma, is listed
    // already or the list is full. True when added.
    bool addListEntry(const QString& text);

private:
    QWidget* buildField(const FieldLayout& field);
    QWidget* buildList(const FieldLayout& field);
    QWidget* buildChoice(const FieldLayout& field);
    QWidget* buildFile(const FieldLayout& field);
    void findFile();

    const ObjectDialogLayout& m_layout;
    ObjectKeys m_filled;
    Okayed m_okayed;
    QMap<QString, QWidget*> m_controls;
    QMap<QString, QButtonGroup*> m_groups;
    QListWidget* m_list = nullptr;
    QLineEdit* m_file = nullptr;
};

} // namespace zephlin
