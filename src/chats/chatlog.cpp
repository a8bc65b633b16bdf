/*
 * Writes one chat's log into the logs folder. start picks the file by a letter-case-blind name
 * match, then appends a dated header and a rule. write adds each line, and stop appends a rule and
 * a dated trailer before closing. Each line goes out as UTF-8 ending in CR LF and is flushed at
 * once. An open file is the only sign that logging is on, so any failed write turns logging off.
 */
#include "chats/chatlog.h"

#include "core/frontend.h"
#include "core/localtime.h"
#include "core/wiretext.h"

#include <QDir>

namespace zephlin {

namespace {
const QString Rule = QString(55, u'-');

QString startedFor(ChatKind kind, const QString& name) {
    switch (kind) {
    case ChatKind::Channel:
        return QStringLiteral("Channel ") + name;
    case ChatKind::Private:
        return QStringLiteral("Private Chat with ") + name;
    default:
        return QStringLiteral("DCC Chat with ") + name;
    }
}

// The status line names a channel bare, unlike the log's header.
QString loggingAs(ChatKind kind, const QString& name) {
    return kind == ChatKind::Channel ? name : startedFor(kind, name);
}

// IRC names ignore the case of A to Z, so #Foo and #foo share a log: an
// existing file in the folder whose name matches that way is used, the exact
// spelling first. Only names listed in the folder itself are taken.
QString existingOrNewLog(const QString& logsFolder, const QString& fileName) {
    const QDir folder(logsFolder);
    // The exact spelling is tried before the scan, so a folder holding both Foo.txt and foo.txt
    // keeps using the one asked for.
    if (folder.exists(fileName)) return folder.filePath(fileName);
    const QStringList present =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& candidate : present)
        if (asciiEqualsIgnoreCase(candidate, fileName)) return folder.filePath(candidate);
    return folder.filePath(fileName);
}
} // namespace

QString logFileNameFor(const QString& name) {
    QString safe = name;
    for (QChar& c : safe)
        if (c == u'/' || c == QChar(0))
            c = u'_';
    // Examples: an empty name becomes "_.txt", "." becomes "_..txt" and ".." becomes "_...txt".
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.prepend(u'_');
    return safe + QStringLiteral(".txt");
}

ChatLog::~ChatLog() = default;

bool ChatLog::writeLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + "\r\n";
    // Succeeds only if every byte was written and the flush worked, so a write error shows on the
    // line that caused it.
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}

bool ChatLog::start(const QString& logsFolder, ChatKind kind, const QString& name,
                    FrontEnd& ui) {
    // A second start while logging keeps the open file and reports success without writing a new
    // header.
    if (isLogging())
        return true;
    m_path = existingOrNewLog(logsFolder, logFileNameFor(name));
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        ui.setStatus(QStringLiteral("Can't create a LogFile."));
        return false;
    }
    const QString what = startedFor(kind, name);
    if (!writeLine(QStringLiteral("Logging Started for ") + what + QStringLiteral(" at ") +
                   localDateAtTime()) ||
        !writeLine(Rule)) {
        // Closing here leaves isLogging false, so write drops lines until a later start succeeds.
        m_file.close();
        ui.setStatus(QStringLiteral("Can't create a LogFile."));
        return false;
    }
    ui.setStatus(QStringLiteral("Now Logging ") + loggingAs(kind, name) + QStringLiteral(" as ") +
                 m_path);
    return true;
}

void ChatLog::write(const QString& line) {
    if (isLogging() && !writeLine(line))
        m_file.close();
}

void ChatLog::stop(FrontEnd& ui) {
    if (!isLogging())
        return;
    // The trailer carries its own CR LF on top of writeLine's, so a blank line follows it in the
    // file.
    if (writeLine(Rule) &&
        writeLine(QStringLiteral("Log Terminated. ") + localDateAtTime() + QStringLiteral("\r\n")))
        ui.setStatus(QStringLiteral("Logging Terminated. (") + m_path + QLatin1Char(')'));
    // The file is closed even when the trailer failed; the status message appears only when both
    // lines were written.
    m_file.close();
}

} // namespace zephlin
