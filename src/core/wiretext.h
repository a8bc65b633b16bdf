#pragma once

#include <QByteArray>
#include <QString>

namespace zephlin {

bool isValidUtf8(const char* data, qsizetype size);

// A line from the wire: UTF-8, or Latin-1 when it is not valid UTF-8.
QString decodeWireLine(const char* data, qsizetype size);
inline QString decodeWireLine(const QByteArray& bytes) {
    return decodeWireLine(bytes.constData(), bytes.size());
}

// Lower-cases the ASCII letters A to Z only, as names are compared.
QString asciiLower(const QString& text);
bool asciiEqualsIgnoreCase(const QString& a, const QString& b);

} // namespace zephlin
