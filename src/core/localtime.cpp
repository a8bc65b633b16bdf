/*
 * Builds the local "date at time" text from the current clock and the system locale.
 */
#include "core/localtime.h"

#include <QDateTime>
#include <QLocale>

namespace zephlin {

QString localDateAtTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" at ") +
           locale.toString(now.time(), QLocale::LongFormat);
}

} // namespace zephlin
