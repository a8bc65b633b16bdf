#pragma once

#include <QByteArray>
#include <QString>

namespace zephlin {

class Tpickeritem;

// DCC chats, file transfers and the file server, as the connection sees
// them. They arrive with DCC; the connection already tears them down here.
class DccHub {
public:
    void clearOfferQueues() {}
    void freeChatsAndTransfers() {}
    void switchFileServerOff() {}
    void offerFile(const QString&, const QString&, const QString&) {}
    void offerChat(const QString&) {}
    void sendToChat(Tpickeritem&, const QByteArray&) {}
};

} // namespace zephlin
