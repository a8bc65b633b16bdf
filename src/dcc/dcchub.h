#pragma once

#include "commands/dccactions.h"
#include "net/laterparts.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zephlin {

class ChatRegistry;
class DccChats;
class DccLink;
class FileServer;
class FileTransfers;
class FrontEnd;
class Tpickeritem;
struct Settings;

// DCC as the rest of the program sees it: chats, file transfers and the file
// server behind what CTCP hands over (DccOffers) and what commands ask for
// (DccActions).
class DccHub : public QObject, public DccOffers, public DccActions {
    Q_OBJECT
public:
    DccHub(DccLink& link, FrontEnd& ui, ChatRegistry& chats, Settings& settings,
           const QString& programFolder, QObject* parent = nullptr);
    ~DccHub() override;

    // Where requested sounds are served from; nothing is served without it.
    void setSoundFolder(std::function<QString()> folder) { m_soundFolder = std::move(folder); }

    // DccOffers
    void handlefileoffer(const QString& line, const QString& nick, const QString& address,
                         const QString& body) override;
    void handleresumeaccept(const QString& nick, const QString& body) override;
    void handlechatoffer(const QString& line, const QString& nick, const QString& body) override;
    void handleresumerequest(const QString& nick, const QString& body) override;
    // A sound request: only a regular file inside the sound folder goes.
    void sendfile(const QString& nick, const QString& path) override;
    void fileServerTrigger(const QString& nick, const QString& text) override;

    // DccActions
    void offerFile(const QString& nick, const QString& fileName, const QString& folder) override;
    void offerThemeFile(const QString& nick, const QString& fileName,
                        const QString& folder) override;
    void offerChat(const QString& nick) override;
    void sendToChat(Tpickeritem& chat, const QByteArray& bytes) override;

    // The 120 s housekeeping of the poll timer.
    void expire();
    void clearOfferQueues();
    void freeChatsAndTransfers();
    void switchFileServerOff();
    // A free listening port in the settings' range, past every port our
    // chats and transfers hold; 0 when the range is used up.
    int choosedccport() const;

    DccChats& dccChats() { return *m_chats; }
    FileTransfers& transfers() { return *m_transfers; }
    FileServer& fileServer() { return *m_fileServer; }

private:
    Settings& m_settings;
    ChatRegistry& m_registry;
    std::function<QString()> m_soundFolder;
    std::unique_ptr<DccChats> m_chats;
    std::unique_ptr<FileTransfers> m_transfers;
    std::unique_ptr<FileServer> m_fileServer;
};

// The connection is built before the hub that needs it, so its offers come
// through here; with no hub (not yet, or no longer) they are dropped.
class DccOffersForwarder : public DccOffers {
public:
    void setHub(DccHub* hub) { m_hub = hub; }

    void handlefileoffer(const QString& line, const QString& nick, const QString& address,
                         const QString& body) override;
    void handleresumeaccept(const QString& nick, const QString& body) override;
    void handlechatoffer(const QString& line, const QString& nick, const QString& body) override;
    void handleresumerequest(const QString& nick, const QString& body) override;
    void sendfile(const QString& nick, const QString& path) override;
    void fileServerTrigger(const QString& nick, const QString& text) override;

private:
    QPointer<DccHub> m_hub;
};

// The canonical path of a regular file at path when it lies inside folder
// (links resolved on both sides); empty otherwise.
QString confinedToFolder(const QString& folder, const QString& path);

} // namespace zephlin
