#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace zephlin {

class ChatRegistry;
class DccLink;
class FrontEnd;
class Tpickeritem;
struct Settings;

// What a file-server chat hands to the file server.
class FileServerHooks {
public:
    virtual ~FileServerHooks() = default;
    virtual void fileServerStart(Tpickeritem& chat) = 0;
    virtual void fileServerCommand(const QString& line, Tpickeritem& chat) = 0;
};

// DCC chats: offers both ways (passive ones too), the two connection kinds,
// LF framing and the expiry of offers that never connected.
class DccChats : public QObject {
    Q_OBJECT
public:
    DccChats(DccLink& link, FrontEnd& ui, ChatRegistry& chats, Settings& settings,
             QObject* parent = nullptr);
    ~DccChats() override;

    void setPortChooser(std::function<int()> choose) { m_choosePort = std::move(choose); }
    void setFileServer(FileServerHooks* fileServer) { m_fileServer = fileServer; }
    // Ports our chat offers and open chats listen on.
    QList<int> listeningPorts() const;

    // With dcc.passive the peer is asked to listen, else we do.
    void requestdccchat(const QString& nick, bool fileserver);
    void acceptdccchat(const QString& nick, const QString& host, const QString& port);
    // body: "DCC CHAT chat ...": a new offer, or the answer to our passive one.
    void handlechatoffer(const QString& line, const QString& nick, const QString& body);
    void expiredccpending();
    // Sends bytes on the chat's connection; false when it has none open.
    bool sendToChat(Tpickeritem& chat, const QByteArray& bytes);
    void clearOfferQueue();
    // Disconnect/shutdown: pending offers are dropped.
    void closePending();

    // True while the "DCC Chat Request" question waits for its answer.
    bool chatpromptopen() const;
    // Milliseconds since the epoch; tests turn the clock by hand.
    void setClock(std::function<qint64()> now);
    // How long one batch of received lines may run before the rest waits
    // for a zero-time timer.
    void setReadBatchMs(int ms);
    // Batches of received lines run so far, and the most bytes a chat
    // connection held unsplit at once.
    int readBatches() const;
    qsizetype peakReadBuffer() const;

private:
    std::function<int()> m_choosePort;
    FileServerHooks* m_fileServer = nullptr;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zephlin
