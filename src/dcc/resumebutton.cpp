#include "dcc/resumebutton.h"

#include <QFileInfo>

namespace zephlin {

ResumeButtonState resumeButtonState(const QString& path, qint64 offeredSize) {
    const QFileInfo existing(path);
    // A folder of that name is not a partial file.
    if (path.isEmpty() || !existing.isFile() || existing.size() >= offeredSize)
        return {false, QStringLiteral("Resume")};
    return {true, QStringLiteral("Resume from ") + QString::number(existing.size()) +
                      QStringLiteral(" bytes.")};
}

} // namespace zephlin
