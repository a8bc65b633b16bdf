/*
 * Keeps the theme-use list that maps chats to themes. The themeFor lookups read it when a chat
 * opens. usetext, adduse, showuses and deleteuse back the editor's use panel; they rewrite a
 * theme's line by splitting it into uses that each start with a comma and joining them back.
 * findtheme and loadusedtheme match a stored lower-case name to the file's real name before
 * loading.
 */
#include "themes/themeuse.h"

#include <QDir>

namespace zephlin {

namespace {
QString themeFor(const QStringList& uses, const QString& kind, const QString& target) {
    const QString key = kind + target.toLower();
    const QString fallback = kind + QStringLiteral("!unused!");
    qsizetype chosen = 0;
    for (qsizetype i = 0; i < uses.size(); ++i) {
        const QString line = uses[i].toLower();
        if (line.contains(fallback)) chosen = i;
        if (line.contains(key)) {
            chosen = i;
            break;
        }
    }
    // chosen starts at 0, so only an empty list lands here and gives an empty name.
    if (chosen >= uses.size()) return QString();
    const QString& line = uses[chosen];
    // With no comma, indexOf gives -1 and left(-1) keeps the whole line.
    return line.left(line.indexOf(QLatin1Char(','))).toLower();
}
} // namespace

QStringList defaultthemeuses() {
    return {QStringLiteral("daylight,CH!unused!,PC!unused!,DC!unused!")};
}

QString themeForChannel(const QStringList& uses, const QString& channel) {
    return themeFor(uses, QStringLiteral(",ch"), channel);
}

QString themeForPrivate(const QStringList& uses, const QString& nick) {
    return themeFor(uses, QStringLiteral(",pc"), nick);
}

QString themeForDcc(const QStringList& uses, const QString& nick) {
    return themeFor(uses, QStringLiteral(",dc"), nick);
}

namespace {
const QLatin1String Kinds[] = {QLatin1String(",CH"), QLatin1String(",PC"), QLatin1String(",DC")};
const QLatin1String Unused("!unused!");

QString linetheme(const QString& line) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return (comma < 0 ? line : line.left(comma)).toLower();
}

qsizetype themeline(const QStringList& uses, const QString& themeName) {
    const QString wanted = themeName.toLower();
    for (qsizetype i = 0; i < uses.size(); ++i)
        if (linetheme(uses[i]) == wanted) return i;
    return -1;
}

// A use ends where the next one starts; "CH" inside a channel name is not a
// boundary unless a comma comes before it, and commas cannot be in names.
QStringList splituses(const QString& line) {
    // Example: "night,CH#a,PC!unused!" gives ",CH#a" and ",PC!unused!", each with its comma put
    // back in front so it compares equal to a use text. A line without a comma has no uses, and
    // the empty pieces of ",," are dropped.
    QStringList parts;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) return parts;
    for (const QString& part : line.mid(comma + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        parts.append(QLatin1Char(',') + part);
    return parts;
}

void removeuse(QString& line, const QString& use) {
    QStringList parts = splituses(line);
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts[i].compare(use, Qt::CaseInsensitive) == 0) {
            parts.removeAt(i);
            break;
        }
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    // The name part is kept and the remaining uses are joined behind it, so a line that loses its
    // last use is left as the bare name.
    line = (comma < 0 ? line : line.left(comma)) + parts.join(QString());
}

const QString EntryTexts[3][2] = {
    {QStringLiteral("Channel Default"), QStringLiteral("Channel ")},
    {QStringLiteral("Private Default"), QStringLiteral("Private: ")},
    {QStringLiteral("DCC Default"), QStringLiteral("DCC: ")},
};
} // namespace

QString usetext(UseKind kind, const QString& argument) {
    const int index = int(kind);
    // The first three kinds are defaults and ignore the argument. The named kinds map onto Kinds
    // by subtracting 3: Private with " bob " gives ",PCbob".
    if (index < 3) return Kinds[index] + Unused;
    const QString target = argument.trimmed();
    if (target.isEmpty()) return QString();
    return Kinds[index - 3] + target;
}

void adduse(QStringList& uses, const QString& themeName, const QString& use) {
    if (use.isEmpty()) return;
    for (QString& line : uses) {
        // Only the first line holding the use gives it up. If that is the theme's own line, the
        // use is appended again at its end.
        if (!splituses(line).contains(use, Qt::CaseInsensitive)) continue;
        removeuse(line, use);
        break;
    }
    const qsizetype own = themeline(uses, themeName);
    if (own >= 0)
        uses[own] += use;
    else
        uses.append(themeName.toLower() + use);
}

QStringList showuses(const QStringList& uses, const QString& themeName) {
    QStringList entries;
    const qsizetype own = themeline(uses, themeName);
    if (own < 0) return entries;
    for (const QString& use : splituses(uses[own])) {
        for (int kind = 0; kind < 3; ++kind) {
            if (!use.startsWith(Kinds[kind], Qt::CaseInsensitive)) continue;
            // Every Kinds prefix is three characters, so mid(3) leaves the channel, the nick or
            // "!unused!".
            const QString target = use.mid(3);
            entries.append(target.compare(Unused, Qt::CaseInsensitive) == 0
                               ? EntryTexts[kind][0]
                               : EntryTexts[kind][1] + target);
            break;
        }
    }
    return entries;
}

void deleteuse(QStringList& uses, const QString& themeName, const QString& entry) {
    const qsizetype own = themeline(uses, themeName);
    if (own < 0) return;
    for (int kind = 0; kind < 3; ++kind) {
        // Default entries are never removed here. The target follows the entry's prefix, so
        // "Private: bob" removes ",PCbob" from the theme's line.
        if (entry == EntryTexts[kind][0]) return;
        const QString& prefix = EntryTexts[kind][1];
        if (!entry.startsWith(prefix)) continue;
        const QString target = entry.mid(prefix.size());
        if (target.isEmpty()) return;
        removeuse(uses[own], Kinds[kind] + target);
        return;
    }
}

QString findtheme(const QString& themes, const QString& name) {
    const QString file = name + QStringLiteral(".zth");
    // The exact name is tried first. Otherwise the folder's .zth files, sorted by name, are
    // compared without case, and the first match is returned minus its four-character ending:
    // "daylight" finding "Daylight.zth" gives "Daylight".
    if (QFile::exists(themes + file)) return name;
    const QStringList entries =
        QDir(themes).entryList({QStringLiteral("*.zth")}, QDir::Files, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(file, Qt::CaseInsensitive) == 0) return entry.chopped(4);
    return QString();
}

LoadedTheme loadusedtheme(const QString& themes, const QString& name) {
    const QString found = findtheme(themes, name);
    return loadtheme(themes, found.isEmpty() ? name : found);
}

} // namespace zephlin
