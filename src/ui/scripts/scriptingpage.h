#pragma once

#include <functional>
#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace zephlin {

class FrontEnd;
class ScriptLibrary;

// "Add Scripting Object": the object files to pick from. "Okay" or a
// double-click hands the picked name on; "Cancel" picks none.
class AddObjectDialog : public QDialog {
    Q_OBJECT
public:
    AddObjectDialog(const QStringList& names, std::function<void(const QString&)> picked,
                    QWidget* parent = nullptr);
    void okay();

private:
    QListWidget* m_names = nullptr;
    std::function<void(const QString&)> m_picked;
};

// "Rename Script Object": "Okay" or Enter hands the trimmed name on; the
// handler answers with an error text, and the dialog stays open while there
// is one so that another name can be tried.
class RenameObjectDialog : public QDialog {
    Q_OBJECT
public:
    using Rename = std::function<QString(const QString&)>;
    RenameObjectDialog(const QString& name, Rename rename, FrontEnd* frontEnd,
                       QWidget* parent = nullptr);
    void okay();

private:
    QLineEdit* m_name = nullptr;
    Rename m_rename;
    FrontEnd* m_frontEnd;
};

// The "Scripting" settings page: the current script's objects with their
// ticks and the buttons that change them. Every change goes through the
// library, and the list is drawn again from it.
class ScriptingPage : public QWidget {
    Q_OBJECT
public:
    ScriptingPage(ScriptLibrary& library, FrontEnd* frontEnd, QWidget* parent = nullptr);
    // Draws the label and the list again from the library.
    void refresh();

    void createNewScript();
    void loadScript();
    void saveScript();
    void addObject();
    void editObject();
    void renameObject();
    void deleteObject();
    void moveDown();
    void moveUp();

private:
    QWidget* buildButtons();
    void selectRow(int row);
    void tickChanged(QListWidgetItem* item);
    int rowOfName(const QString& name) const;
    void saveAs(const QString& chosen);
    void writeScript(const QString& name);

    ScriptLibrary& m_library;
    FrontEnd* m_frontEnd;
    QLabel* m_label = nullptr;
    QListWidget* m_objects = nullptr;
    bool m_newScript = false; // "Create New Script" and not saved since
};

} // namespace zephlin
