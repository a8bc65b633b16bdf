/*
 * Parses ini text into sections of lines and keeps each line as read, so toText writes comments,
 * blank lines and unknown keys back unchanged and rebuilds only the lines whose value was set.
 * load reads a file and passes its text to parse, and save writes whatever toText produces. Every
 * lookup goes through findSection and findLine, which compare names without regard to case.
 * setValue appends a missing section at the end of the file and puts a missing key after the
 * section's last non-blank line. Numbered lists are built on these calls as keys "0".."top".
 */
#include "settings/inifile.h"

#include "settings/textfile.h"

#include <algorithm>
#include <iterator>

namespace zephlin {

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value with a line break would split the line and corrupt the file.
QString oneLine(const QString& value) {
    QString result = value;
    // Each break character becomes one space, so "a\r\nb" is stored as "a  b" with two spaces.
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

// Only the first non-blank character counts, so "k=; note" is still a key line, with the value ";
// note".
bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

} // namespace

bool IniFile::load(const QString& path) {
    QString text;
    const TextFileRead result = readTextFile(path, text);
    // Only Failed clears the sections and reports false. Any other result is parsed, so lookups
    // after a failed read fall back to their defaults.
    if (result == TextFileRead::Failed) {
        m_sections.clear();
        return false;
    }
    parse(text);
    return true;
}

bool IniFile::save(const QString& path, bool ownerOnly) const {
    return writeTextFile(path, toText(), ownerOnly ? FileAccess::OwnerOnly : FileAccess::KeepMode);
}

// Clearing first makes a second parse replace the content rather than merge into it.
void IniFile::parse(const QString& text) {
    m_sections.clear();
    QStringList rows = text.split(QLatin1Char('\n'));
    // "a=1\n" splits into "a=1" and "". Dropping that empty last row keeps each load and save from
    // adding a blank line.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast(); // the break ending the last line
    for (QString row : rows) {
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        const QString trimmed = row.trimmed();
        // A header without "]" takes the rest of the line as its name, so "[abc" names "abc". "[ a
        // ] x" names "a", and the raw row is kept in header so it is written back as read.
        if (trimmed.startsWith(QLatin1Char('['))) {
            qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0) close = trimmed.size();
            Section section;
            section.name = trimmed.mid(1, close - 1).trimmed();
            section.header = row;
            m_sections.push_back(std::move(section));
            continue;
        }
        // Lines before any header go into one preamble section, created once, which toText writes
        // without a header line.
        if (m_sections.empty()) {
            Section preamble;
            preamble.preamble = true;
            m_sections.push_back(std::move(preamble));
        }
        Line line;
        line.raw = row;
        const qsizetype equals = row.indexOf(QLatin1Char('='));
        // equals > 0 means a row starting with "=" gets no key. Such rows, comments and rows
        // without "=" keep an empty key and are only ever written back raw.
        if (equals > 0 && !isComment(trimmed)) {
            line.key = row.left(equals).trimmed();
            line.value = row.mid(equals + 1).trimmed();
        }
        m_sections.back().lines.push_back(std::move(line));
    }
}

QString IniFile::toText() const {
    QString text;
    // Every line is written with CRLF, whatever line ends the file had when read.
    const QLatin1String lineEnd("\r\n");
    for (const Section& section : m_sections) {
        if (!section.preamble) {
            // A section added by setValue has an empty header and is written as "[name]".
            text += section.header.isEmpty() ? QLatin1Char('[') + section.name + QLatin1Char(']')
                                             : section.header;
            text += lineEnd;
        }
        for (const Line& line : section.lines) {
            // Raw text is used unless setValue cleared it. A line inserted by setValue has no raw
            // text and is rebuilt as key=value.
            if (line.key.isEmpty() || !line.raw.isEmpty())
                text += line.raw;
            else
                text += line.key + QLatin1Char('=') + line.value;
            text += lineEnd;
        }
    }
    return text;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    for (Section& section : m_sections)
        if (!section.preamble && sameName(section.name, name)) return &section;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    // The non-const search does not modify anything, so reusing it through const_cast only removes
    // the const from the pointer type.
    return const_cast<IniFile*>(this)->findSection(name);
}

// The first match wins. A later duplicate of the key in the same section is never read or set, but
// toText still writes it back.
const IniFile::Line* IniFile::findLine(const Section& section, const QString& key) {
    for (const Line& line : section.lines)
        if (!line.key.isEmpty() && sameName(line.key, key)) return &line;
    return nullptr;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    const Section* found = findSection(section);
    return found && findLine(*found, key);
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const {
    const Section* found = findSection(section);
    const Line* line = found ? findLine(*found, key) : nullptr;
    return line ? line->value : defaultValue;
}

int IniFile::intValue(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    // A missing key reads as an empty string, which toInt rejects, so the default applies. "12abc"
    // also fails and gives the default.
    const int number = value(section, key).toInt(&ok, 10);
    return ok ? number : defaultValue;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* found = findSection(section);
    if (!found) {
        // A new section goes to the end of the file with an empty header and is never the
        // preamble.
        m_sections.push_back(Section{section, QString(), false, {}});
        found = &m_sections.back();
    }
    // Breaks are turned into spaces and the value is trimmed, so the stored value matches what
    // parse would read back from the file.
    const QString text = oneLine(value).trimmed();
    if (auto line = const_cast<Line*>(findLine(*found, key))) {
        // raw is cleared only when the value changes, so setting a key to its current value keeps
        // the original line and its spacing.
        if (line->value != text) {
            line->value = text;
            line->raw.clear();
        }
        return;
    }
    // After the section's last non-blank line, so blank separators stay last.
    auto insertAt = found->lines.end();
    while (insertAt != found->lines.begin() && std::prev(insertAt)->raw.trimmed().isEmpty() &&
           std::prev(insertAt)->key.isEmpty())
        --insertAt;
    // The key is trimmed the way parse trims keys, so later lookups find it.
    found->lines.insert(insertAt, Line{key.trimmed(), text, QString()});
}

void IniFile::setValue(const QString& section, const QString& key, int value) {
    setValue(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString& section) {
    // Every section with the name is removed, duplicates included. The preamble is never removed.
    std::erase_if(m_sections, [&section](const Section& s) {
        return !s.preamble && sameName(s.name, section);
    });
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

QStringList IniFile::numberedList(const QString& section, const QString& topKey,
                                  const QString& prefix) const {
    QStringList lines;
    const Section* found = findSection(section);
    if (!found) return lines;
    // A missing or bad top gives -1, so the loop does not run and the list is empty. For example,
    // top=2 with only key "1" present gives ["", value1, ""].
    const int top = std::min(intValue(section, topKey, -1), MaxListTop);
    for (int i = 0; i <= top; ++i) {
        const Line* line = findLine(*found, prefix + QString::number(i));
        lines.append(line ? line->value : QString());
    }
    return lines;
}

void IniFile::setNumberedList(const QString& section, const QStringList& lines,
                              const QString& topKey, const QString& prefix, bool writeEmptyLines) {
    // Erasing first drops keys beyond the new length. setValue then re-creates the section at the
    // end of the file. An empty list writes top=-1.
    eraseSection(section);
    setValue(section, topKey, int(lines.size()) - 1);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (writeEmptyLines || !lines[i].trimmed().isEmpty())
            setValue(section, prefix + QString::number(i), lines[i]);
}

} // namespace zephlin
