/*
 * Manages script files in the scripts folder and object files in scripts/objects under the program
 * folder. m_entries holds the current script's lines, and every change to them or to an object
 * file is followed by rebuildObjectList. That call reloads the enabled objects into m_objects and
 * calls the m_rebuilt callback. m_current names the file last loaded or saved, m_shown the name
 * shown in the label. Renaming an object renames its file and rewrites every script file that
 * lists it.
 */
#include "scripts/scriptlibrary.h"

#include "settings/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace zephlin {

namespace {
const QString ScriptExtension = QStringLiteral(".sct");
const QString ObjectExtension = QStringLiteral(".obj");

// A chosen file's name without its folder, trimmed.
QString bareFileName(const QString& fileName) {
    // Example: " dir/my.sct " gives "my.sct"; spaces inside the name stay.
    return QFileInfo(fileName.trimmed()).fileName().trimmed();
}

QString upToFirstDot(const QString& name) {
    // With no dot the whole name is returned, as left() with a negative count returns the full
    // string; "a.b.obj" gives "a".
    return name.left(name.indexOf(u'.'));
}

// Kept without its ending only, so a name with other dots is found again.
QString storedScriptName(const QString& name) {
    // Only a lowercase ".sct" ending is removed.
    return name.endsWith(ScriptExtension) ? name.chopped(ScriptExtension.size()) : name;
}
} // namespace

const QString ScriptLibrary::NameTakenText =
    QStringLiteral("That Script Object Name is already exists.  Select another Name.");
const QString ScriptLibrary::InvalidNameText =
    QStringLiteral("Invalid Name.  Select another Name.");

ScriptLibrary::ScriptLibrary(const QString& programFolder) : m_folder(programFolder) {}

QString ScriptLibrary::scriptsFolder() const {
    return m_folder + QStringLiteral("scripts/");
}

QString ScriptLibrary::objectsFolder() const {
    return m_folder + QStringLiteral("scripts/objects/");
}

QString ScriptLibrary::objectPath(const QString& name) const {
    return objectsFolder() + name + ObjectExtension;
}

QString ScriptLibrary::labelText() const {
    return QStringLiteral("Current Script is: ") + m_shown;
}

QString ScriptLibrary::lastSetting() const {
    // The fixed text is what is stored while no script file is loaded.
    return m_current.isEmpty() ? QStringLiteral("0dsae") : storedScriptName(m_current);
}

// Entries whose names aren't plain or whose object files are gone are dropped while loading, so a
// later save removes them from the file.
void ScriptLibrary::LoadScript(const QString& fileName) {
    m_current = bareFileName(fileName);
    m_shown = m_current;
    m_entries.clear();
    if (!m_current.isEmpty()) {
        for (const ScriptEntry& entry : readScriptFile(scriptsFolder() + m_current))
            if (isPlainObjectName(entry.name) && QFileInfo(objectPath(entry.name)).isFile())
                m_entries.push_back(entry);
    }
    rebuildObjectList();
}

bool ScriptLibrary::loadAtStart(const QString& last) {
    // A name with a folder or surrounding spaces is refused, since bareFileName would change it.
    // The ".sct" form is tried first, matching lastSetting, which drops that ending: "my.script"
    // finds "my.script.sct".
    if (last.isEmpty() || bareFileName(last) != last) return false;
    for (const QString& fileName : {last + ScriptExtension, last}) {
        if (QFileInfo(scriptsFolder() + fileName).isFile()) {
            LoadScript(fileName);
            return true;
        }
    }
    return false;
}

// Disabled entries and objects whose files fail to load are left out; m_objects is cleared and
// refilled in place, so a pointer to the list stays valid across rebuilds.
void ScriptLibrary::rebuildObjectList() {
    m_objects.clear();
    for (const ScriptEntry& entry : m_entries) {
        ScriptObjectItem item;
        if (entry.enabled && loadScriptObject(objectPath(entry.name), item))
            m_objects.push_back(std::move(item));
    }
    if (m_rebuilt) m_rebuilt();
}

// m_current is kept, so lastSetting still names the file loaded before until the next save.
void ScriptLibrary::createNewScript() {
    m_entries.clear();
    m_shown = QStringLiteral("NewScript");
    rebuildObjectList();
}

// ".sct" is added only when the name has no dot at all, so "my.txt" is saved as given. m_current
// and m_shown change even when the write fails.
bool ScriptLibrary::saveScript(const QString& fileName) {
    QString name = bareFileName(fileName);
    if (name.isEmpty()) return false;
    if (!name.contains(u'.')) name += ScriptExtension;
    m_current = name;
    m_shown = name;
    QDir().mkpath(scriptsFolder());
    return writeScriptFile(scriptsFolder() + name, m_entries);
}

// Names are the part before the first dot, so "a.obj" and "a.b.obj" both give "a", kept once by
// removeDuplicates; names that aren't plain are skipped.
QStringList ScriptLibrary::objectFileNames() const {
    QStringList names;
    const QStringList files =
        QDir(objectsFolder()).entryList({QStringLiteral("*.obj")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        if (isPlainObjectName(upToFirstDot(file))) names << upToFirstDot(file);
    names.removeDuplicates();
    return names;
}

// Returns the new entry's index, or -1. The picked file counts only by its name: an object of that
// name must exist in the objects folder. The new entry starts unticked, so it runs only once
// enabled.
int ScriptLibrary::addObject(const QString& pickedFileName) {
    const QString base = upToFirstDot(bareFileName(pickedFileName));
    if (!isPlainObjectName(base) || !QFileInfo(objectPath(base)).isFile()) return -1;
    QString name = base;
    // An object already in the script gets a new object file named base plus the first free
    // number, written with the creation values of the picked object's type, not its current
    // values. Example: with "greet" listed and greet1.obj present, the copy is greet2.
    if (listed(base)) {
        name.clear();
        QSet<QString> taken;
        for (const ScriptEntry& entry : m_entries)
            taken.insert(entry.name);
        // A copy never takes the name of an object file that exists: that
        // file may be another script's object.
        for (int n = 1; n <= MaxCopies && name.isEmpty(); ++n) {
            const QString candidate = base + QString::number(n);
            if (!taken.contains(candidate) && !QFileInfo::exists(objectPath(candidate)))
                name = candidate;
        }
        if (name.isEmpty()) return -1;
        IniFile picked;
        picked.load(objectPath(base));
        const QString type = picked.value(QStringLiteral("DATA"), QStringLiteral("type"));
        if (!writeObjectKeys(objectPath(name), scriptObjectCreationValues(type))) return -1;
    }
    m_entries.push_back({name, false});
    rebuildObjectList();
    return int(m_entries.size()) - 1;
}

bool ScriptLibrary::objectKeys(int index, ScriptObjectKeys& keys) const {
    return validIndex(index) &&
           readObjectKeys(objectPath(m_entries[std::size_t(index)].name), keys);
}

// The object list is rebuilt even when the write fails.
bool ScriptLibrary::setObjectKeys(int index, const ScriptObjectKeys& keys) {
    if (!validIndex(index) || !isScriptObjectType(keys.type)) return false;
    const bool written = writeObjectKeys(objectPath(m_entries[std::size_t(index)].name), keys);
    rebuildObjectList();
    return written;
}

// Returns an empty string both on success and when nothing was done (bad index or blank name),
// else the text to show. A name whose file already exists is refused, which includes the entry's
// current name.
QString ScriptLibrary::renameObject(int index, const QString& newName) {
    const QString name = newName.trimmed();
    if (!validIndex(index) || name.isEmpty()) return {};
    if (!isPlainObjectName(name)) return InvalidNameText;
    if (QFileInfo::exists(objectPath(name))) return NameTakenText;
    ScriptEntry& entry = m_entries[std::size_t(index)];
    if (!QFile::rename(objectPath(entry.name), objectPath(name))) return InvalidNameText;
    const QString oldName = entry.name;
    entry.name = name;
    rewriteScriptsForRename(oldName, name);
    rebuildObjectList();
    return {};
}

// Names match ignoring case; only changed files are written, and a failed write is only logged.
void ScriptLibrary::rewriteScriptsForRename(const QString& oldName, const QString& newName) {
    const QStringList scripts =
        QDir(scriptsFolder()).entryList({QStringLiteral("*.sct")}, QDir::Files);
    for (const QString& script : scripts) {
        const QString path = scriptsFolder() + script;
        std::vector<ScriptEntry> entries = readScriptFile(path);
        bool changed = false;
        for (ScriptEntry& entry : entries) {
            if (entry.name.compare(oldName, Qt::CaseInsensitive) == 0) {
                entry.name = newName;
                changed = true;
            }
        }
        if (changed && !writeScriptFile(path, entries))
            qWarning("Can't write %s", qPrintable(path));
    }
}

// Only the script line goes; the object file is kept for other scripts that may list it.
void ScriptLibrary::deleteObject(int index) {
    if (!validIndex(index)) return;
    m_entries.erase(m_entries.begin() + index);
    rebuildObjectList();
}

// The first line can't move up; the swap is followed by a rebuild so the run order follows the
// list.
bool ScriptLibrary::moveUp(int index) {
    if (!validIndex(index) || index == 0) return false;
    std::swap(m_entries[std::size_t(index)], m_entries[std::size_t(index) - 1]);
    rebuildObjectList();
    return true;
}

bool ScriptLibrary::moveDown(int index) {
    // validIndex(index + 1) ensures a line below exists; index < 0 is checked too because -1 would
    // pass as validIndex(0) and then swap at index -1.
    if (!validIndex(index + 1) || index < 0) return false;
    std::swap(m_entries[std::size_t(index)], m_entries[std::size_t(index) + 1]);
    rebuildObjectList();
    return true;
}

void ScriptLibrary::setTicked(int index, bool ticked) {
    if (!validIndex(index)) return;
    m_entries[std::size_t(index)].enabled = ticked;
    rebuildObjectList();
}

bool ScriptLibrary::validIndex(int index) const {
    return index >= 0 && std::size_t(index) < m_entries.size();
}

// Exact, case-sensitive comparison, unlike the case-insensitive match used when renaming.
bool ScriptLibrary::listed(const QString& name) const {
    for (const ScriptEntry& entry : m_entries)
        if (entry.name == name) return true;
    return false;
}

} // namespace zephlin
