#pragma once

#include <QString>

#include <vector>

namespace zephlin {

struct SampleLine {
    int style;
    QString text;
};

// The conversation the theme preview shows after each clear.
std::vector<SampleLine> samplechat(const QString& first = QStringLiteral("Zoe"),
                                   const QString& second = QStringLiteral("Max"),
                                   const QString& third = QStringLiteral("Ike"));

} // namespace zephlin
