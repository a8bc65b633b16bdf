#pragma once

#include <QString>

namespace zephlin {

enum class TextFileRead { Ok, Missing, Failed };

// UTF-8, else Latin-1 for the whole file; a leading byte-order mark is dropped.
TextFileRead readTextFile(const QString& path, QString& text);

enum class FileAccess { KeepMode, OwnerOnly };

// Replaces the file through a temporary file beside it, keeping its mode;
// OwnerOnly makes it readable and writable by its owner alone.
bool writeTextFile(const QString& path, const QString& text,
                   FileAccess access = FileAccess::KeepMode);

} // namespace zephlin
