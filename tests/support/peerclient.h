#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real IRC client run unattended as a DCC peer: its own temporary home and
// download folder, commands through a FIFO, and what it saw read back from
// files it writes. The destructor stops it.
class PeerClient {
public:
    static constexpr int kWaitMs = 15000;

    virtual ~PeerClient();
    PeerClient(const PeerClient&) = delete;
    PeerClient& operator=(const PeerClient&) = delete;

    // Connects to the server on 127.0.0.1:port as nick and waits (bounded)
    // until it is in channel; it accepts DCC chats and files unasked.
    bool start(quint16 port, const QString& nick, const QString& channel);
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    QString nick() const { return m_nick; }
    QString home() const { return m_home.path(); }
    // Where received files are saved, under their offered names.
    QString downloadFolder() const { return m_home.filePath(QStringLiteral("download")); }

    // A command as typed into the client's status window.
    virtual void command(const QString& line) = 0;
    virtual void sendFile(const QString& toNick, const QString& path) = 0;
    virtual void offerChat(const QString& toNick) = 0;
    // A line over the open DCC chat with that nick.
    virtual void sayInChat(const QString& toNick, const QString& text) = 0;
    // Waits until a line from nick arrived over a DCC chat.
    virtual bool waitForChatLine(const QString& fromNick, const QString& text,
                                 int ms = kWaitMs) = 0;
    // Waits until the download folder holds name with exactly size bytes.
    bool waitForFile(const QString& name, qint64 size, int ms = kWaitMs) const;

    // The client's own output and logs, for failure messages.
    virtual QString logText() const = 0;

protected:
    PeerClient();

    virtual bool launch(quint16 port, const QString& channel) = 0;
    virtual bool isInChannel(const QString& channel) const = 0;
    // The process id of the client itself when a wrapper started it.
    virtual qint64 clientPid() const { return 0; }
    // Asks the client to quit by itself before it is ended by PID.
    virtual void quitCommand() = 0;

    // Appends text and LF to the FIFO at path without blocking; false when
    // nothing reads it.
    static bool writeFifo(const QString& path, const QString& text);
    static QString readText(const QString& path);
    bool writeHomeFile(const QString& name, const QByteArray& content) const;

    QTemporaryDir m_home;
    QProcess m_process;
    QString m_nick;
};
