/*
 * Cuts a raw server line at its first three blanks into prefix, command, target and rest, with no
 * further tokenising. It also gives first-word helpers for the text. Parsing stops early and
 * returns what it has when the blanks run out.
 */
#include "net/serverline.h"

namespace zephlin {

// Unlike firstWordOf, a text with no blank yields nullopt rather than the whole text.
std::optional<QString> ServerLine::firstWord() const {
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    return text.left(blank);
}

// A line with no blank is its own first word; the view points into line, so line must outlive it.
QStringView firstWordOf(const QString& line) {
    const qsizetype blank = line.indexOf(u' ');
    return blank < 0 ? QStringView(line) : QStringView(line).left(blank);
}

std::optional<ServerLine> parseServerLine(const QString& line) {
    const qsizetype first = line.indexOf(u' ');
    if (first < 0)
        return std::nullopt;
    ServerLine parsed;
    parsed.prefix = line.left(first);
    const qsizetype second = line.indexOf(u' ', first + 1);
    // Only two blanks, such as "prefix command target": command is cut, the rest becomes target,
    // and hasTarget stays false.
    if (second < 0) {
        parsed.command = line.mid(first + 1);
        return parsed;
    }
    parsed.command = line.mid(first + 1, second - first - 1);
    const qsizetype third = line.indexOf(u' ', second + 1);
    if (third < 0) {
        parsed.target = line.mid(second + 1);
        return parsed;
    }
    parsed.target = line.mid(second + 1, third - second - 1);
    parsed.rest = line.mid(third + 1);
    // Only one leading colon is removed, so "::x" gives ":x".
    parsed.text = parsed.rest.startsWith(u':') ? parsed.rest.mid(1) : parsed.rest;
    // Only a fully cut line is marked as having a target and gets its numeric; a shorter line
    // keeps number at -1 even when its command is digits.
    parsed.hasTarget = true;
    bool isNumber = false;
    const int number = parsed.command.toInt(&isNumber);
    // Up to three digits only: "001" gives 1, while "1234" or "-1" leave number at -1.
    if (isNumber && number >= 0 && parsed.command.size() <= 3)
        parsed.number = number;
    return parsed;
}

} // namespace zephlin
