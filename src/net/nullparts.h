/*
 * Null-object implementations of the chat, protection, channel-list, DCC and sound interfaces.
 * Each query answers nullptr, an empty list, an empty string or false, and each command does
 * nothing. The ServerConnection constructor puts its own members of these types in place of any
 * service pointer left null, so the rest of that class calls through its services without checking
 * for null.
 */
#pragma once

#include "net/chataccess.h"
#include "net/laterparts.h"

namespace zephlin {

// Stand-ins for parts a connection was built without: they take
// everything and do nothing.
struct NullChatAccess : ChatAccess {
    // With nullptr for every name, no chat window is ever found, whatever channel or nick is asked
    // for.
    Tpickeritem* findchannel(const QString&) override { return nullptr; }
    Tpickeritem* findprivate(const QString&) override { return nullptr; }
    void openchannel(const QString&) override {}
    void closechannel(const QString&) override {}
    void writeChatLine(Tpickeritem*, const QString&, int) override {}
    std::vector<Tpickeritem*> openChats() override { return {}; }
    void chatChanged(Tpickeritem*, ChatChange) override {}
    void deliverPrivateMessage(const QString&, const QString&, const QString&) override {}
};

struct NullProtection : ProtectionChecks {
    // Answering false here means no sender is ever ignored and no flood is ever detected, so every
    // incoming line goes through as usual.
    bool isIgnored(const QString&, const QString&) override { return false; }
    bool floodProtectionOn() override { return false; }
    bool checkFlood(const QString&, const QString&, const QString&) override { return false; }
    void addIgnore(const QString&, const QString&, int) override {}
};

struct NullChannelList : ChannelListSink {
    void startChannelList() override {}
    void addChannelEntry(const QString&) override {}
    void endChannelList() override {}
    void setExpectedChannelCount(int) override {}
    void enableChannelListButtons() override {}
};

struct NullDcc : DccOffers {
    void handlefileoffer(const QString&, const QString&, const QString&, const QString&) override {}
    void handleresumeaccept(const QString&, const QString&) override {}
    void handlechatoffer(const QString&, const QString&, const QString&) override {}
    void handleresumerequest(const QString&, const QString&) override {}
    void sendfile(const QString&, const QString&) override {}
    void fileServerTrigger(const QString&, const QString&) override {}
};

struct NullSounds : SoundPlayer {
    QString soundFolder() override { return QString(); }
    bool acceptsSoundRequests() override { return false; }
    void playSound(bool, const QString&) override {}
};

} // namespace zephlin
