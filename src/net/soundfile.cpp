#include "net/soundfile.h"

#include <QDir>
#include <QFileInfo>

namespace zephlin {

namespace {
bool refusedName(const QString& name) {
    return name.isEmpty() || name == QLatin1String(".") || name.contains(u'/') ||
           name.contains(u'\\') || name.contains(QLatin1String("..")) || name.contains(QChar(0));
}

// The canonical path when the file lies inside the canonical folder.
QString confined(const QString& folder, const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile())
        return QString();
    const QString canonical = file.canonicalFilePath();
    return canonical.startsWith(folder + u'/') ? canonical : QString();
}
} // namespace

QString findSoundFile(const QString& folderPath, const QString& fileName) {
    const QString name = fileName.trimmed();
    if (folderPath.isEmpty() || refusedName(name))
        return QString();
    const QDir folder(folderPath);
    const QString root = QFileInfo(folderPath).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    const QString exact = confined(root, folder.filePath(name));
    if (!exact.isEmpty())
        return exact;
    const QStringList entries =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            if (const QString found = confined(root, folder.filePath(entry)); !found.isEmpty())
                return found;
    return QString();
}

} // namespace zephlin
