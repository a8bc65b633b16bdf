#pragma once

#include <QString>
#include <QStringList>

namespace zephlin {

// The help pages a new home folder starts with; index.htm leads to the rest.
QStringList shippedHelpPages();

// Writes them into `folder` (ending in "/"), creating it and leaving pages
// that already exist alone. False when a page can't be written.
bool installShippedHelp(const QString& folder);

} // namespace zephlin
