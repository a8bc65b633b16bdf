#include "net/soundfile.h"

#include <QDir>
#include <QFileInfo>

namespace zephlin {

namespace {
// Only sounds: with no sound folder set the folder is the program's own,
// which holds the settings and the server list.
bool isSoundName(const QString& name) {
    static const char* const Endings[] = {".wav", ".mid", ".midi", ".mp2", ".mp3"};
    for (const char* ending : Endings)
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) return true;
    return false;
}

bool refusedName(const QString& name) {
    return name.isEmpty() || name == QLatin1String(".") || name.contains(u'/') ||
           name.contains(u'\\') || name.contains(QLatin1String("..")) || name.contains(QChar(0)) ||
           !isSoundName(name);
}

// The canonical path when the file lies inside the canonical folder.
QString confined(const QString& folder, const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) return QString();
    const QString canonical = file.canonicalFilePath();
    return canonical.startsWith(folder + u'/') ? canonical : QString();
}
} // namespace

QString findSoundFile(const QString& folderPath, const QString& fileName) {
    const QString name = fileName.trimmed();
    if (folderPath.isEmpty() || refusedName(name)) return QString();
    const QDir folder(folderPath);
    const QString root = QFileInfo(folderPath).canonicalFilePath();
    if (root.isEmpty()) return QString();
    const QString exact = confined(root, folder.filePath(name));
    if (!exact.isEmpty()) return exact;
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            if (const QString found = confined(root, folder.filePath(entry)); !found.isEmpty())
                return found;
    return QString();
}

} // namespace zephlin
