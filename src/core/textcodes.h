#pragma once

#include <QString>

namespace zephlin {

// mIRC text codes.
constexpr QChar CodeBold = QChar(0x02);
constexpr QChar CodeColour = QChar(0x03);
constexpr QChar CodePlain = QChar(0x0F);
constexpr QChar CodeReverse = QChar(0x16);
constexpr QChar CodeUnderline = QChar(0x1F);

// Removes the codes, and with 0x03 up to five digits or commas after it,
// for text shown in plain controls.
QString stripCodes(const QString& text);

// Typed sequences of two backslashes and b, u, r, o or k become the codes.
QString convertescapes(const QString& text);

} // namespace zephlin
