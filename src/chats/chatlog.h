#pragma once

#include <QFile>
#include <QString>

namespace zephlin {

class FrontEnd;

enum class ChatKind { Channel = 0, Private = 1, Dcc = 2 };

// A name as it can stand in logs/: "/" and NUL become "_", and "." or ".."
// get a "_" in front, so no name reaches outside the folder.
QString logFileNameFor(const QString& name);

// One chat's log file: header, every line as written, trailer.
class ChatLog {
public:
    ~ChatLog();
    bool isLogging() const { return m_file.isOpen(); }
    QString path() const { return m_path; }

    // startlog: appends to logsFolder/<name>.txt, creating it when missing.
    bool start(const QString& logsFolder, ChatKind kind, const QString& name, FrontEnd& ui);
    // A failed write ends logging silently.
    void write(const QString& line);
    // stoplog.
    void stop(FrontEnd& ui);

private:
    bool writeLine(const QString& line);

    QFile m_file;
    QString m_path;
};

} // namespace zephlin
