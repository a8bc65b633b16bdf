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
    if (chosen >= uses.size()) return QString();
    const QString& line = uses[chosen];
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

LoadedTheme loadusedtheme(const QString& themes, const QString& name) {
    const QString file = name + QStringLiteral(".zth");
    QString found = name;
    if (!QFile::exists(themes + file)) {
        const QStringList entries =
            QDir(themes).entryList({QStringLiteral("*.zth")}, QDir::Files, QDir::Name);
        for (const QString& entry : entries)
            if (entry.compare(file, Qt::CaseInsensitive) == 0) {
                found = entry.chopped(4);
                break;
            }
    }
    return loadtheme(themes, found);
}

} // namespace zephlin
