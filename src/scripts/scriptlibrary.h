#pragma once

#include "scripts/scriptfiles.h"

#include <functional>
#include <QString>
#include <vector>

namespace zephlin {

// The Scripting page without its widgets: the current script, its entries in
// order with their ticks, and the object list the engine runs. Every change
// that can touch an enabled object rebuilds that list.
class ScriptLibrary {
public:
    static constexpr int MaxCopies = 999;

    // programFolder ends with "/"; scripts live in its scripts/ and
    // scripts/objects/.
    explicit ScriptLibrary(const QString& programFolder);

    QString scriptsFolder() const;
    QString objectsFolder() const;
    QString objectPath(const QString& name) const;

    // The script file's name with ".sct", as the next save proposes it.
    QString currentScript() const { return m_current; }
    // "Current Script is: " and the name shown.
    QString labelText() const;
    // SCRIPTS "last": the current name without its ".sct".
    QString lastSetting() const;

    const std::vector<ScriptEntry>& entries() const { return m_entries; }
    const ScriptObjectList& objects() const { return m_objects; }
    // Called after each rebuild.
    void setRebuiltHandler(std::function<void()> handler) { m_rebuilt = std::move(handler); }

    void LoadScript(const QString& fileName);
    // Loads scripts/ + last + ".sct" when it exists; false when it doesn't.
    bool loadAtStart(const QString& last);
    void rebuildObjectList();

    void createNewScript();
    // fileName without folder; becomes the current name.
    bool saveScript(const QString& fileName);

    // Base names of the object files, sorted, for the add dialog.
    QStringList objectFileNames() const;
    // Adds the picked object file (a file name; the base is up to its first
    // "."), or a fresh copy of its type when already listed. The index of
    // the added line, or -1 when nothing was added.
    int addObject(const QString& pickedFileName);

    // The keys of the line's object for its dialog; false when its file is
    // missing or its type is none of the seven.
    bool objectKeys(int index, ScriptObjectKeys& keys) const;
    // Writes the dialog's keys back and rebuilds.
    bool setObjectKeys(int index, const ScriptObjectKeys& keys);

    // Empty on success, else the text for the error box.
    QString renameObject(int index, const QString& newName);
    void deleteObject(int index);
    // False at the ends.
    bool moveUp(int index);
    bool moveDown(int index);
    void setTicked(int index, bool ticked);

    static const QString NameTakenText;
    static const QString InvalidNameText;

private:
    bool validIndex(int index) const;
    bool listed(const QString& name) const;
    void rewriteScriptsForRename(const QString& oldName, const QString& newName);

    QString m_folder;
    QString m_current;
    QString m_shown;
    std::vector<ScriptEntry> m_entries;
    ScriptObjectList m_objects;
    std::function<void()> m_rebuilt;
};

} // namespace zephlin
