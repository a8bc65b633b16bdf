#pragma once

#include <QRgb>
#include <QStringView>

#include <optional>

namespace zephlin {

// The 16 mIRC colours. Numbers are taken by value ("4" and "04" agree);
// anything else, or 16 and above, is no colour.
std::optional<QRgb> mirccolor(int number);
std::optional<QRgb> mirccolor(QStringView numberText);

// Theme files keep colours as 0x00BBGGRR so they move between systems.
QRgb colourFromTheme(int bgr);
int themeFromColour(QRgb rgb);

} // namespace zephlin
