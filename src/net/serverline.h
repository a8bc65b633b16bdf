#pragma once

#include <QString>
#include <optional>

namespace zephlin {

// ":server command target rest", cut once.
struct ServerLine {
    QString prefix;  // first word, with its ":"
    QString command; // numeric text or a word
    QString target;
    QString rest;    // everything after the target and its blank, as received
    QString text;    // rest without a leading ":"
    int number = -1; // the numeric, or -1
    bool hasTarget = false;

    // The text up to its first blank; nullopt when it has no blank.
    std::optional<QString> firstWord() const;
};

// nullopt for a line without a blank. A line with fewer than three blanks
// comes back with hasTarget false.
std::optional<ServerLine> parseServerLine(const QString& line);

// The first word of a line, up to its first blank.
QStringView firstWordOf(const QString& line);

} // namespace zephlin
