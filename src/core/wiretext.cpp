/*
 * Decodes wire bytes into text. Pure ASCII and valid UTF-8 are decoded as such, and anything else
 * falls back to Latin-1, so no byte is lost. It also compares and lower-cases names by their ASCII
 * letters alone.
 */
#include "wiretext.h"

#include <cstring>

namespace zephlin {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence starting at p, or 0 when it is invalid
// (overlong forms, surrogates and values past U+10FFFF are invalid).
int validSequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    const qsizetype left = end - p;
    // Lead bytes C0 and C1 could only encode overlong forms, so two-byte sequences start at C2.
    if (c >= 0xC2 && c <= 0xDF)
        return left >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !isContinuation(p[1]) || !isContinuation(p[2]))
            return 0;
        // After E0, a second byte below A0 would be an overlong form of a value under U+0800.
        if (c == 0xE0 && p[1] < 0xA0)
            return 0;
        // After ED, a second byte of A0 or more encodes a surrogate from U+D800 to U+DFFF.
        if (c == 0xED && p[1] >= 0xA0)
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        // After F0, a second byte below 90 is overlong, and after F4 a second byte of 90 or more
        // passes U+10FFFF.
        if (c == 0xF0 && p[1] < 0x90)
            return 0;
        if (c == 0xF4 && p[1] >= 0x90)
            return 0;
        return 4;
    }
    // This covers lone continuation bytes and the lead bytes C0, C1 and F5 to FF.
    return 0;
}

bool isAscii(const unsigned char* p, qsizetype size) {
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        // memcpy reads eight bytes without any alignment or aliasing requirement. The mask then
        // tests the top bit of every byte at once.
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

} // namespace

bool isValidUtf8(const char* data, qsizetype size) {
    auto p = reinterpret_cast<const unsigned char*>(data);
    const auto end = p + size;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = validSequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

QString decodeWireLine(const char* data, qsizetype size) {
    auto bytes = reinterpret_cast<const unsigned char*>(data);
    // For pure ASCII, Latin-1 and UTF-8 decode the same way, so the cheaper path is taken.
    if (isAscii(bytes, size))
        return QString::fromLatin1(data, size);
    if (isValidUtf8(data, size))
        return QString::fromUtf8(data, size);
    // Latin-1 maps each byte to one character, so text that is not UTF-8 still shows every byte.
    return QString::fromLatin1(data, size);
}

QString asciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return result;
}

bool asciiEqualsIgnoreCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace zephlin
