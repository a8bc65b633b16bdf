#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

// The posters a new home folder starts with: one tiled, one stretched.
QStringList shippedPosterNames();

// Draws the shipped posters into `posters` (ending in "/"), leaving files
// that already exist alone. False when a file can't be written.
bool installShippedPosters(const QString& posters);

} // namespace zephlin
