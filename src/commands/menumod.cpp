/*
 * Builds and runs user-defined menu mods. loadMenuMod reads numbered lines from the MOD section of
 * an ini file, and compileMenu turns them into a root caption plus specs whose leading dots give
 * their depth and parent. MenuModRunner runs a clicked spec's command. It first asks, one after
 * another, for each [box...] prompt, then fills in the placeholders and splits the text on "  /"
 * into separate commands passed to m_run. installShippedMenuMod writes a starter menu only when
 * none exists yet.
 */
#include "commands/menumod.h"

#include "core/frontend.h"
#include "core/textcodes.h"
#include "settings/inifile.h"

#include <QDir>
#include <QFile>

namespace zephlin {

namespace {

const QString ModSection = QStringLiteral("MOD");
const QString TopKey = QStringLiteral("maxmod");

// Example: "..Show Modes:/mode <channel>" gives depth 2, caption "Show Modes" and command "/mode
// <channel>". A line with no colon gets an empty command.
Tmenuspec parseSpec(const QString& line) {
    Tmenuspec spec;
    while (spec.depth < line.size() && line[spec.depth] == u'.')
        ++spec.depth;
    const QString rest = line.mid(spec.depth);
    const qsizetype colon = rest.indexOf(u':');
    spec.caption = colon < 0 ? rest : rest.left(colon);
    spec.command = colon < 0 ? QString() : rest.mid(colon + 1);
    return spec;
}

// The nearest record above `index` one level up; -1 for the root, -2 when
// there is none.
int parentOf(const std::vector<Tmenuspec>& specs, std::size_t index) {
    const int depth = specs[index].depth;
    if (depth == 1) return -1;
    // Scans backward, so the closest earlier record one level up is the parent.
    for (std::size_t i = index; i-- > 0;)
        if (specs[i].depth == depth - 1) return int(i);
    return -2;
}

} // namespace

CompiledMenu compileMenu(const QStringList& memo) {
    QStringList lines;
    for (const QString& line : memo) {
        const QString converted = convertescapes(line.trimmed());
        if (!converted.isEmpty()) lines.append(converted);
    }
    CompiledMenu menu;
    // An empty memo, or one whose first line is a child or a separator, gives a menu with no root
    // and no specs.
    if (lines.isEmpty() || lines.first().startsWith(u'.') || lines.first().startsWith(u'-'))
        return menu;
    // The first line is the root caption and takes no part in the depth numbering.
    menu.root = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i)
        menu.specs.push_back(parseSpec(lines[i]));
    // Level by level, so a parent is always attached before its children; an
    // orphan ends the attaching.
    for (int depth = 1; depth <= MaxMenuDepth; ++depth) {
        for (std::size_t i = 0; i < menu.specs.size(); ++i) {
            if (menu.specs[i].depth != depth) continue;
            const int parent = parentOf(menu.specs, i);
            // Specs not yet reached, this one included, stay unattached.
            if (parent == -2) return menu;
            menu.specs[i].parent = parent;
            menu.specs[i].attached = true;
        }
    }
    return menu;
}

QStringList loadMenuMod(const QString& path) {
    IniFile ini;
    if (!QFile::exists(path) || !ini.load(path)) return {};
    // Reads keys 0 through top, capped at MaxListTop. Empty entries are skipped, so gaps in the
    // numbering close up.
    const int top = std::min(ini.intValue(ModSection, TopKey, 0), IniFile::MaxListTop);
    QStringList lines;
    for (int i = 0; i <= top; ++i) {
        const QString value = ini.value(ModSection, QString::number(i));
        if (!value.isEmpty()) lines.append(value);
    }
    return lines;
}

bool saveMenuMod(const QString& path, const QStringList& lines) {
    IniFile ini;
    ini.setNumberedList(ModSection, lines, TopKey);
    return ini.save(path);
}

QString shippedMenuModName() {
    return QStringLiteral("1");
}

bool installShippedMenuMod(const QString& folder) {
    const QString path = folder + shippedMenuModName();
    // An existing file is left untouched and counts as success.
    if (QFile::exists(path)) return true;
    if (!QDir().mkpath(folder)) return false;
    const QStringList lines = {
        QStringLiteral("Friends"),
        QStringLiteral(".Greet:/me waves to <nick>"),
        QStringLiteral(".Channel"),
        QStringLiteral("..Show Modes:/mode <channel>"),
        QStringLiteral("..Invite Someone:/invite [boxNick to invite] <channel>"),
        QStringLiteral(".-"),
        QStringLiteral(".Join Help:/join #help  /msg <nick> See you in #help"),
        QStringLiteral(".Away:/away [boxReason]"),
    };
    return saveMenuMod(path, lines);
}

void MenuModRunner::runMenuCommand(const CompiledMenu& menu, const QString& caption,
                                   const MenuContext& context) {
    for (const Tmenuspec& spec : menu.specs) {
        // The first spec with that caption runs; no match does nothing.
        if (spec.caption != caption) continue;
        askNext(spec.command, 0, context);
        return;
    }
}

void MenuModRunner::askNext(QString command, qsizetype from, const MenuContext& context) {
    // Example: "/invite [boxNick to invite] <channel>" prompts "Nick to invite". The answer "bob"
    // yields "/invite bob <channel>", and the search resumes just after "bob".
    const qsizetype open = command.indexOf(QLatin1String("[box"), from);
    const qsizetype close = open < 0 ? -1 : command.indexOf(u']', open);
    // A "[box" with no closing bracket is left in place and the command runs as it stands.
    if (close >= 0) {
        const QString prompt = command.mid(open + 4, close - open - 4);
        m_ui.promptTextLater(prompt, [this, alive = std::weak_ptr<int>(m_alive), command, open,
                                      close, context](const QString& answer) mutable {
            if (alive.expired()) return;
            // The answer itself is never taken for a prompt.
            command.replace(open, close - open + 1, answer);
            askNext(command, open + answer.size(), context);
        });
        return;
    }
    // Escapes are converted first, then placeholders are filled, then the text is split into
    // commands.
    for (const QString& piece : splitCommands(fillPlaceholders(convertescapes(command), context)))
        m_run(context.kind, context.target, piece);
}

QString MenuModRunner::fillPlaceholders(const QString& command, const MenuContext& context) {
    // <word> is always replaced by an empty string.
    const std::pair<QLatin1String, QString> names[] = {
        {QLatin1String("<nick>"), context.nick},
        {QLatin1String("<yournick>"), context.ownNick},
        {QLatin1String("<channel>"), context.target},
        {QLatin1String("<word>"), QString()},
    };
    // One pass, so an inserted value is never searched again.
    QString out;
    for (qsizetype i = 0; i < command.size();) {
        bool matched = false;
        for (const auto& [name, value] : names) {
            if (QStringView(command).mid(i).startsWith(name)) {
                out += value;
                i += name.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += command[i++];
    }
    return out;
}

QStringList MenuModRunner::splitCommands(const QString& text) {
    QStringList pieces;
    // Example: "/join #help  /msg bob See you" gives "/join #help" and "/msg bob See you". The
    // slash removed by the split is put back on every piece after the first.
    const QStringList parts = text.split(QLatin1String("  /"));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString piece = i == 0 ? parts[i] : u'/' + parts[i];
        // Blank pieces and a lone "/" are dropped.
        if (piece.trimmed().isEmpty() || piece.trimmed() == u'/') continue;
        pieces.append(piece);
    }
    return pieces;
}

} // namespace zephlin
