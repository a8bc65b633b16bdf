/*
 * Builds the texts for showing and sending a theme. themeinfolines frames a loaded theme's name,
 * author, description and load messages between dashed rules. themefilestosend picks the files a
 * send offers, and the last three functions give the send dialog's fixed captions.
 */
#include "themes/themeinfo.h"

namespace zephlin {

QStringList themeinfolines(const LoadedTheme& loaded) {
    const QString rule = QStringLiteral("------------------------------");
    QStringList lines{rule, QStringLiteral("------ Theme Information -----"),
                      QStringLiteral("--Name: ") + loaded.record.name,
                      QStringLiteral("--Author: ") + loaded.record.Author,
                      QStringLiteral("--Description: ") + loaded.record.Description};
    // themeerrorlines splits the collected messages on the separator; when it yields none, the
    // block says None instead of listing them.
    const QStringList errors = themeerrorlines(loaded.themeerrors);
    if (errors.isEmpty()) {
        lines.append(QStringLiteral("--Errors: None."));
    } else {
        lines.append(QStringLiteral("--Errors:"));
        for (const QString& error : errors)
            lines.append(QStringLiteral("-- ") + error);
    }
    lines.append(rule);
    return lines;
}

QStringList themefilestosend(const theme& record) {
    // A nameless theme has no file to point at, so nothing is offered. Otherwise the theme file
    // comes first: a theme named "night" gives "night.zth".
    if (record.name.isEmpty()) return {};
    QStringList files{record.name + QStringLiteral(".zth")};
    // A received theme names its own picture: it must not reach outside the folder.
    if (record.tileon && !record.tilename.isEmpty() && isplainfilename(record.tilename))
        files.append(record.tilename);
    return files;
}

QString sendthemetext() {
    return QStringLiteral("You are about to send this Theme to the Nickname listed below.  "
                          "ZephlinIRC Themes can only be used by other ZephlinIRC v2.00+ users.");
}

QString sendingtotext(const QString& nick) {
    return QStringLiteral("Sending to: ") + nick;
}

QString themenametext(const QString& name) {
    return QStringLiteral("Theme Name: ") + name;
}

} // namespace zephlin
