#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

struct ProgramFolderChoice {
    QString homeOption;    // --home DIR, or empty
    QString homeVariable;  // $ZEPHLIN_HOME, or empty
    QString executableDir; // the folder of the program file
    QString dataHome;      // ~/.local/share, or $XDG_DATA_HOME
};

// --home, else $ZEPHLIN_HOME, else the executable's folder when it holds
// zephlin.ini, else dataHome/zephlinirc. Always ends in "/".
QString chooseProgramFolder(const ProgramFolderChoice& choice);

// The sub-folders the program keeps its files in.
QStringList programSubfolders();

// Creates the folder, its sub-folders and a default zepsrvs.txt where they are
// missing. False when the folder can't be created.
bool prepareProgramFolder(const QString& folder);

} // namespace zephlin
