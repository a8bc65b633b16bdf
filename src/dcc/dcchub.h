#pragma once

namespace zephlin {

// DCC chats, file transfers and the file server, as the connection sees
// them. They arrive with DCC; the connection already tears them down here.
class DccHub {
public:
    void clearOfferQueues() {}
    void freeChatsAndTransfers() {}
    void switchFileServerOff() {}
};

} // namespace zephlin
