#pragma once

#include "support/peerclient.h"

// irssi in a pseudo-terminal (script), with a small Perl script that runs the
// commands written to a FIFO and notes joins, DCC chat lines and finished
// transfers in events.log.
class IrssiPeer : public PeerClient {
public:
    IrssiPeer() = default;
    ~IrssiPeer() override { stop(); }

    void command(const QString& line) override;
    void sendFile(const QString& toNick, const QString& path) override;
    void offerChat(const QString& toNick) override;
    void sayInChat(const QString& toNick, const QString& text) override;
    bool waitForChatLine(const QString& fromNick, const QString& text, int ms = kWaitMs) override;
    // Waits until events.log holds this line.
    bool waitForEvent(const QString& line, int ms = kWaitMs) const;
    QString logText() const override;

protected:
    bool launch(quint16 port, const QString& channel) override;
    bool isInChannel(const QString& channel) const override;
    qint64 clientPid() const override;
    void quitCommand() override { command(QStringLiteral("/quit")); }

private:
    QString eventsText() const { return readText(m_home.filePath(QStringLiteral("events.log"))); }
};
