/*
 * Ties DCC chats, file transfers and the file server into one object that CTCP offers and user
 * commands both reach. The constructor gives chats and transfers one shared port chooser and lets
 * the file server act only through four callbacks into the chats, the chat registry and the
 * transfers. The other hub methods each forward to one or two of the three parts.
 * DccOffersForwarder stands in front of the hub for offers that arrive before it exists or after
 * it is gone.
 */
#include "dcc/dcchub.h"

#include "chats/chatregistry.h"
#include "dcc/dccaddress.h"
#include "dcc/dccchats.h"
#include "dcc/fileserver.h"
#include "dcc/filetransfers.h"
#include "settings/settings.h"

#include <QFileInfo>

namespace zephlin {

DccHub::DccHub(DccLink& link, FrontEnd& ui, ChatRegistry& chats, Settings& settings,
               const QString& programFolder, QObject* parent)
    : QObject(parent), m_settings(settings), m_registry(chats),
      m_chats(std::make_unique<DccChats>(link, ui, chats, settings)),
      m_transfers(std::make_unique<FileTransfers>(link, ui, settings, programFolder)),
      m_fileServer(std::make_unique<FileServer>(link, settings, programFolder)) {
    // Both parts pick ports through the hub, so each choice sees the ports the other already
    // holds.
    const auto choose = [this] { return choosedccport(); };
    m_chats->setPortChooser(choose);
    m_transfers->setPortChooser(choose);
    m_chats->setFileServer(m_fileServer.get());
    // In order: send bytes on a chat's connection (false when it has none open), write a text line
    // into the chat, open a new chat to a nick, and offer a file as an ordinary send, not a theme
    // one.
    m_fileServer->setActions(
        [this](Tpickeritem& chat, const QByteArray& bytes) {
            return m_chats->sendToChat(chat, bytes);
        },
        [this](Tpickeritem& chat, const QString& text) {
            m_registry.writeChatLine(&chat, text, 2);
        },
        [this](const QString& nick, bool fileserver) { m_chats->requestdccchat(nick, fileserver); },
        [this](const QString& nick, const QString& fileName, const QString& folder) {
            return m_transfers->sendfile(nick, fileName, folder, false);
        });
}

DccHub::~DccHub() = default;

void DccHub::handlefileoffer(const QString& line, const QString& nick, const QString& address,
                             const QString& body) {
    m_transfers->handlefileoffer(line, nick, address, body);
}

void DccHub::handleresumeaccept(const QString& nick, const QString& body) {
    m_transfers->handleresumeaccept(nick, body);
}

void DccHub::handlechatoffer(const QString& line, const QString& nick, const QString& body) {
    m_chats->handlechatoffer(line, nick, body);
}

void DccHub::handleresumerequest(const QString& nick, const QString& body) {
    m_transfers->handleresumerequest(nick, body);
}

// With no sound folder set, the folder is empty, confinedToFolder returns empty and nothing is
// sent.
void DccHub::sendfile(const QString& nick, const QString& path) {
    // The path comes from a name another user chose; the lookup that made it
    // is not the last word on where it points.
    const QString folder = m_soundFolder ? m_soundFolder() : QString();
    const QString file = confinedToFolder(folder, path);
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    // Transfers take name and folder apart, so a file in a subfolder of the sound folder is sent
    // from that subfolder.
    m_transfers->sendfile(nick, info.fileName(), info.absolutePath(), false);
}

void DccHub::fileServerTrigger(const QString& nick, const QString& text) {
    m_fileServer->fileServerTrigger(nick, text);
}

void DccHub::offerFile(const QString& nick, const QString& fileName, const QString& folder) {
    m_transfers->sendfile(nick, fileName, folder, false);
}

void DccHub::offerThemeFile(const QString& nick, const QString& fileName, const QString& folder) {
    m_transfers->sendfile(nick, fileName, folder, true);
}

void DccHub::offerChat(const QString& nick) {
    m_chats->requestdccchat(nick, false);
}

void DccHub::sendToChat(Tpickeritem& chat, const QByteArray& bytes) {
    m_chats->sendToChat(chat, bytes);
}

void DccHub::expire() {
    m_chats->expiredccpending();
    m_transfers->expireresumerequests();
}

void DccHub::clearOfferQueues() {
    m_chats->clearOfferQueue();
    m_transfers->clearOfferQueue();
}

void DccHub::freeChatsAndTransfers() {
    m_chats->closePending();
    m_transfers->closealltransfers();
}

void DccHub::switchFileServerOff() {
    m_settings.fileServer.on = false;
}

// Ports from both parts are joined, duplicates kept: chats on 5000 and transfers on 5001 give
// [5000, 5001] for the free function to avoid.
int DccHub::choosedccport() const {
    QList<int> taken = m_chats->listeningPorts();
    taken += m_transfers->listeningPorts();
    return zephlin::choosedccport(taken, m_settings.dcc.portfirst, m_settings.dcc.portlast);
}

// Both paths are canonical, so links and .. are resolved before the test; a missing folder gives
// an empty root, and directories or missing files fail isFile. The appended slash matters: with
// root /home/a/snd, the file /home/a/snd2/x.wav starts with the root but not with /home/a/snd/, so
// it is refused.
QString confinedToFolder(const QString& folder, const QString& path) {
    if (folder.isEmpty() || path.isEmpty()) return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    if (root.isEmpty() || !file.isFile()) return QString();
    const QString canonical = file.canonicalFilePath();
    return canonical.startsWith(root + u'/') ? canonical : QString();
}

// QPointer turns null when the hub is destroyed, so late offers are dropped instead of reaching a
// deleted hub.
void DccOffersForwarder::handlefileoffer(const QString& line, const QString& nick,
                                         const QString& address, const QString& body) {
    if (m_hub) m_hub->handlefileoffer(line, nick, address, body);
}

void DccOffersForwarder::handleresumeaccept(const QString& nick, const QString& body) {
    if (m_hub) m_hub->handleresumeaccept(nick, body);
}

void DccOffersForwarder::handlechatoffer(const QString& line, const QString& nick,
                                         const QString& body) {
    if (m_hub) m_hub->handlechatoffer(line, nick, body);
}

void DccOffersForwarder::handleresumerequest(const QString& nick, const QString& body) {
    if (m_hub) m_hub->handleresumerequest(nick, body);
}

void DccOffersForwarder::sendfile(const QString& nick, const QString& path) {
    if (m_hub) m_hub->sendfile(nick, path);
}

void DccOffersForwarder::fileServerTrigger(const QString& nick, const QString& text) {
    if (m_hub) m_hub->fileServerTrigger(nick, text);
}

} // namespace zephlin
