/*
 * Maps mIRC colour numbers to RGB through a fixed table, and converts theme colours between
 * 0x00BBGGRR integers and QRgb.
 */
#include "chattext/palette.h"

#include <QString>

#include <array>

namespace zephlin {

namespace {
constexpr std::array<QRgb, 16> Palette = {
    qRgb(255, 255, 255), qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),
    qRgb(255, 0, 0),     qRgb(141, 84, 7),    qRgb(128, 0, 128),   qRgb(255, 117, 5),
    qRgb(255, 255, 0),   qRgb(0, 255, 0),     qRgb(0, 128, 128),   qRgb(0, 255, 255),
    qRgb(0, 0, 255),     qRgb(243, 177, 202), qRgb(128, 128, 128), qRgb(192, 192, 192),
};
} // namespace

std::optional<QRgb> mirccolor(int number) {
    if (number < 0 || number >= int(Palette.size())) return std::nullopt;
    return Palette[size_t(number)];
}

std::optional<QRgb> mirccolor(QStringView numberText) {
    bool ok = false;
    // Parsed in base 10, so leading zeros keep the value; text that is not a number gives no
    // colour.
    const int number = numberText.toString().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return mirccolor(number);
}

// The low byte is red: 0x00FF8000 becomes qRgb(0, 128, 255), and themeFromColour packs that back
// into the same number.
QRgb colourFromTheme(int bgr) {
    const auto value = quint32(bgr);
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int themeFromColour(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

} // namespace zephlin
