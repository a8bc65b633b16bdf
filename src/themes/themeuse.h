#pragma once

#include "themes/themefile.h"

#include <QString>
#include <QStringList>

namespace zephlin {

// The theme-use list: one line per theme with uses, the theme's name in
// lower case followed by its uses: ",CH" + channel, ",PC" + nick, ",DC" +
// nick, or "!unused!" in place of the name for the default of that kind.

// What a home folder starts with: the light shipped theme is every default.
QStringList defaultthemeuses();

// The theme a new chat takes. A use is found anywhere in a line, so a
// channel also finds the line that names a longer channel starting with it.
// Without a match, the line holding the kind's default, else the first line.
QString themeForChannel(const QStringList& uses, const QString& channel);
QString themeForPrivate(const QStringList& uses, const QString& nick);
QString themeForDcc(const QStringList& uses, const QString& nick);

// The use panel's kinds in `ComboBox2` order.
enum class UseKind { ChannelDefault, PrivateDefault, DccDefault, Channel, Private, Dcc };
// The use text ",CH#chan", ",PC!unused!"...; empty when a named kind has no argument.
QString usetext(UseKind kind, const QString& argument);
// "Add It": the use leaves whichever line held it and joins the theme's line
// (a new line when the theme has none). An empty use changes nothing.
void adduse(QStringList& uses, const QString& themeName, const QString& use);
// The panel's entries for a theme: "Channel Default", "Channel #x", "Private: bob"...
QStringList showuses(const QStringList& uses, const QString& themeName);
// "Delete Use" on a panel entry; defaults stay, since only another theme takes them.
void deleteuse(QStringList& uses, const QString& themeName, const QString& entry);

// Loads a theme named in lower case: file names on Linux keep their case,
// so the file is found without regard to it.
QString findtheme(const QString& themes, const QString& name); // empty: none
LoadedTheme loadusedtheme(const QString& themes, const QString& name);

} // namespace zephlin
