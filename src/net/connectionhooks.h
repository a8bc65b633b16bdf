#pragma once

#include <QString>

namespace zephlin {

enum class RawTag { Server, User };

// The raw data page and its log.
class RawDataSink {
public:
    virtual ~RawDataSink() = default;
    virtual void rawLine(const QString& text, RawTag tag) = 0;
    virtual void clearRawView() = 0;
    // Ends raw logging, if it is on, with the shutdown wording.
    virtual void endRawLog() = 0;
};

// What a disconnect tears down in the chats and DCC.
class ConnectionTeardown {
public:
    virtual ~ConnectionTeardown() = default;
    // DCC chat and file offers waiting for an answer, and the last answers.
    virtual void clearDccOfferQueues() = 0;
    virtual void freeDccChatsAndTransfers() = 0;
    virtual void switchFileServerOff() = 0;
    // Every chat row, quietly; the header rows stay.
    virtual void removeAllChats() = 0;
};

} // namespace zephlin
