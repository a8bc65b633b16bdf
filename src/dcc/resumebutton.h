#pragma once

#include <QString>

namespace zephlin {

// The "Resume" button of the "Receiving File" dialog for one save path.
struct ResumeButtonState {
    bool enabled = false;
    QString caption;
    bool operator==(const ResumeButtonState&) const = default;
};

// Enabled only when path is a file already there and shorter than the offer,
// so the rest can be asked for.
ResumeButtonState resumeButtonState(const QString& path, qint64 offeredSize);

} // namespace zephlin
