#pragma once

#include "support/peerclient.h"

// weechat-headless driven through its FIFO plugin; what it saw is read back
// from its logger files, flushed at once.
class WeechatPeer : public PeerClient {
public:
    WeechatPeer() = default;
    ~WeechatPeer() override { stop(); }

    // A command in the server buffer.
    void command(const QString& line) override;
    void sendFile(const QString& toNick, const QString& path) override;
    void offerChat(const QString& toNick) override;
    void sayInChat(const QString& toNick, const QString& text) override;
    bool waitForChatLine(const QString& fromNick, const QString& text, int ms = kWaitMs) override;
    QString logText() const override;

protected:
    bool launch(quint16 port, const QString& channel) override;
    bool isInChannel(const QString& channel) const override;
    void quitCommand() override { writeFifo(fifoPath(), QStringLiteral("*/quit")); }

private:
    QString fifoPath() const { return m_home.filePath(QStringLiteral("commands.fifo")); }
    QString logPath(const QString& buffer) const;
};
