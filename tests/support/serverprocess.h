#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real IRC server run in the foreground on a free loopback port, with its config,
// MOTD and logs kept in its own temporary folder. The destructor stops it.
class ServerProcess {
public:
    virtual ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits (at most a few seconds) until it listens.
    bool start();
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }
    // Everything the server logged so far, for failure messages.
    QString logText() const;

    // A loopback port on which nothing listens at the moment of the call.
    static quint16 freeLoopbackPort();

protected:
    ServerProcess();

    virtual QString program() const = 0;
    // name found on PATH or in the sbin folders; name itself when nowhere.
    static QString executablePath(const QString& name);
    virtual QStringList arguments(const QString& configPath) const = 0;
    // Writes the config (and whatever it names) into folder(); returns its path.
    virtual QString writeConfig() = 0;
    // Output texts that tell the listener is up, or that binding failed.
    virtual QString readyMarker() const = 0;
    virtual QString failureMarker() const = 0;

    bool writeFile(const QString& name, const QByteArray& content) const;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    bool startOnce();
    bool waitUntilListening();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
