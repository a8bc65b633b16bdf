#pragma once

#include <QString>

namespace zephlin {

// Letter case under the IRC rfc1459 mapping, where {}|^ are the lower case
// of []\~.
QChar ircToLower(QChar c);
QString ircToLower(const QString& text);
bool ircEquals(const QString& a, const QString& b);

// Whether text (usually nick!user@host) matches the mask, with "*" for any
// run of characters and "?" for one, without regard to IRC letter case.
bool ircMaskMatches(const QString& mask, const QString& text);

} // namespace zephlin
