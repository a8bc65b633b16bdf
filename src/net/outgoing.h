#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zephlin {

// Limits of one line to the server, CR LF not counted.
constexpr qsizetype MaxLineBytes = 510;
constexpr qsizetype MaxPrivmsgPiece = 210; // code points of message text

// Cuts a command line into the UTF-8 lines that go on the wire, CR LF not
// included: only what stands before a CR, LF or NUL is sent; PRIVMSG text
// goes out in pieces of at most 210 code points that also keep each line
// within 510 bytes; other lines are cut to 510 bytes. A PRIVMSG without ":"
// gives nothing. Characters are never split.
QList<QByteArray> splitOutgoingLine(const QString& line);

} // namespace zephlin
