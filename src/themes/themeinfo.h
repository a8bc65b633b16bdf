#pragma once

#include "themes/themefile.h"

#include <QString>
#include <QStringList>

namespace zephlin {

// "Show Theme Info": the lines written into the chat, all in the server style.
QStringList themeinfolines(const LoadedTheme& loaded);

// The files "Send Theme..." offers, in order: the theme file, then its
// picture when it shows one that lies in the themes folder. Empty when the theme has no name.
QStringList themefilestosend(const theme& record);

// The send dialog's texts.
QString sendthemetext();
QString sendingtotext(const QString& nick);
QString themenametext(const QString& name);

} // namespace zephlin
