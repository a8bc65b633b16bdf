#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

// The themes a new home folder starts with: a light one, a dark one and one
// on a tiled picture.
QStringList shippedthemenames();

// Writes the shipped themes and their picture into `themes` (ending in "/"),
// leaving files that already exist alone. False when a file can't be written.
bool installshippedthemes(const QString& themes);

} // namespace zephlin
