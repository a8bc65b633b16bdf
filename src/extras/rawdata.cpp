/*
 * Sends each raw connection line to an optional log file and to the raw view, and sends typed raw
 * input out through a sender callback. The log goes through a start and stop cycle. startRawLog
 * opens the file in append mode and writes a header, and finishLog writes a closing rule and time,
 * closes the file and reports on the status line. endRawLog also turns off the view's toggle.
 * Every log line is flushed as soon as it is written.
 */
#include "extras/rawdata.h"

#include "core/frontend.h"
#include "core/localtime.h"

#include <QDir>

namespace zephlin {

namespace {
const QString LogName = QStringLiteral("logs/Zephlinraw.txt");
const QString Caption = QStringLiteral("ZephlinIRC v2.02");
const QString Rule = QString(55, u'-');

// CR and LF become spaces so each entry is one log line; the view still gets the original text.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}
} // namespace

RawDataFacility::RawDataFacility(FrontEnd& ui, const QString& programFolder)
    : m_ui(ui), m_folder(programFolder) {}

RawDataFacility::~RawDataFacility() = default;

QString RawDataFacility::logPath() const { return m_folder + LogName; }

void RawDataFacility::rawLine(const QString& text, RawTag tag) {
    // The log is written even while the view is hidden.
    if (m_log.isOpen())
        writeLogLine(oneLine(text));
    if (!m_shown || !m_view)
        return;
    m_view->appendRawLine(text, tag == RawTag::User);
}

void RawDataFacility::clearRawView() {
    if (m_view)
        m_view->clearRawText();
}

void RawDataFacility::writeLogLine(const QString& line) {
    // Flushing after each line keeps the file current if the program ends before finishLog runs.
    m_log.write(line.toUtf8() + "\r\n");
    m_log.flush();
}

bool RawDataFacility::startRawLog() {
    // Already logging: true, without a second header.
    if (m_log.isOpen())
        return true;
    // The mkpath result is not checked; the open below reports the failure.
    QDir().mkpath(QFileInfo(logPath()).path());
    m_log.setFileName(logPath());
    // Append keeps the logs of earlier sessions in the same file.
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_ui.setStatus(QStringLiteral("Can't open ") + logPath() + QStringLiteral(" for the raw log."));
        return false;
    }
    writeLogLine(Caption + QStringLiteral(" Raw Data Facility"));
    writeLogLine(QStringLiteral("Raw Logging Started ") + localDateAtTime());
    writeLogLine(Rule);
    m_ui.setStatus(QStringLiteral("Raw Logging Enabled."));
    return true;
}

void RawDataFacility::stopRawLog() {
    if (m_log.isOpen())
        finishLog(QStringLiteral("Raw Logging Terminated "));
}

void RawDataFacility::endRawLog() {
    if (!m_log.isOpen())
        return;
    finishLog(QStringLiteral("Raw Logging Terminated by Shutdown "));
    if (m_view)
        m_view->setLogToggle(false);
}

void RawDataFacility::finishLog(const QString& terminatedWording) {
    writeLogLine(Rule);
    // The extra CRLF, plus the one writeLogLine adds, leaves a blank line before the next
    // session's header.
    writeLogLine(terminatedWording + localDateAtTime() + QStringLiteral("\r\n"));
    m_log.close();
    m_ui.setStatus(QStringLiteral("Raw Logging Disabled. (") + logPath() + QStringLiteral(")"));
}

bool RawDataFacility::submitRawInput(const QString& text) {
    const QString line = text.trimmed();
    if (line.isEmpty())
        return false;
    // The history keeps the line with "|" unchanged; only the copy sent out is converted.
    m_history.add(line);
    // With no sender set, the line still goes into history and the call returns true.
    if (m_send)
        m_send(QString(line).replace(u'|', QChar(0x01)));
    return true;
}

} // namespace zephlin
