/*
 * Picks the program's data folder from the choice's fields in priority order and creates the
 * folder's sub-folders and a default server list.
 */
#include "settings/programfolder.h"

#include "settings/serverlist.h"
#include "settings/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace zephlin {

namespace {

QString asFolder(const QString& path) {
    // The path is made absolute and cleaned, which removes any trailing slash, and exactly one "/"
    // is then added. For example, "a/../b" with working folder /x becomes "/x/b/".
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString chooseProgramFolder(const ProgramFolderChoice& choice) {
    if (!choice.homeOption.isEmpty()) return asFolder(choice.homeOption);
    if (!choice.homeVariable.isEmpty()) return asFolder(choice.homeVariable);
    // isFile is false for a folder named zephlin.ini, so only a real file selects the executable's
    // folder.
    if (!choice.executableDir.isEmpty() &&
        QFileInfo(QDir(choice.executableDir).filePath(QStringLiteral("zephlin.ini"))).isFile())
        return asFolder(choice.executableDir);
    return asFolder(QDir(choice.dataHome).filePath(QStringLiteral("zephlinirc")));
}

QStringList programSubfolders() {
    return {QStringLiteral("scripts"),    QStringLiteral("scripts/objects"),
            QStringLiteral("themes"),     QStringLiteral("Received Files"),
            QStringLiteral("fileserver"), QStringLiteral("logs"),
            QStringLiteral("Menu Mods"),  QStringLiteral("posters")};
}

bool prepareProgramFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) return false;
    bool ok = true;
    for (const QString& sub : programSubfolders())
        ok = dir.mkpath(sub) && ok;
    const QString serverList = dir.filePath(QStringLiteral("zepsrvs.txt"));
    // An existing server list is never overwritten.
    if (!QFileInfo::exists(serverList))
        ok = writeTextFile(serverList, defaultServerListText()) && ok;
    return ok;
}

} // namespace zephlin
