#pragma once

#include <QString>

namespace zephlin {

// The ignore list and flood protection.
inline constexpr int UseDefaultIgnoreTime = -1;
class ProtectionChecks {
public:
    virtual ~ProtectionChecks() = default;
    virtual bool isIgnored(const QString& nick, const QString& address) = 0;
    virtual bool floodProtectionOn() = 0;
    virtual bool checkFlood(const QString& target, const QString& nick, const QString& address) = 0;
    // minutes 0: permanently; UseDefaultIgnoreTime: the list's default time.
    virtual void addIgnore(const QString& nick, const QString& address, int minutes) = 0;
};

// The channel list page.
class ChannelListSink {
public:
    virtual ~ChannelListSink() = default;
    virtual void startChannelList() = 0;
    virtual void addChannelEntry(const QString& row) = 0;
    virtual void endChannelList() = 0;
    virtual void setExpectedChannelCount(int count) = 0;
    virtual void enableChannelListButtons() = 0;
};

// DCC offers, resumes, the file server's keyword and sending files.
class DccOffers {
public:
    virtual ~DccOffers() = default;
    virtual void handlefileoffer(const QString& line, const QString& nick, const QString& address,
                                 const QString& body) = 0;
    virtual void handleresumeaccept(const QString& nick, const QString& body) = 0;
    // body: the CTCP text, "DCC CHAT chat ...".
    virtual void handlechatoffer(const QString& line, const QString& nick, const QString& body) = 0;
    virtual void handleresumerequest(const QString& nick, const QString& body) = 0;
    virtual void sendfile(const QString& nick, const QString& path) = 0;
    // The file server answers its keyword in channels and private messages.
    virtual void fileServerTrigger(const QString& nick, const QString& text) = 0;
};

// Event sounds and sound requests.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual QString soundFolder() = 0;
    virtual bool acceptsSoundRequests() = 0;
    // skipIfBusy: not started while the same player is playing.
    virtual void playSound(bool skipIfBusy, const QString& path) = 0;
};

} // namespace zephlin
