#include "settings/textfile.h"

#include "core/wiretext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zephlin {

TextFileRead readTextFile(const QString& path, QString& text) {
    text.clear();
    QFileInfo info(path);
    if (!info.exists()) return TextFileRead::Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) return TextFileRead::Failed;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return TextFileRead::Failed;
    text = decodeWireLine(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return TextFileRead::Ok;
}

bool writeTextFile(const QString& path, const QString& text, FileAccess access) {
    // QSaveFile gives the temporary file the existing file's mode before the rename.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Before any byte is written, so the secret is never readable by others.
    if (access == FileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zephlin
