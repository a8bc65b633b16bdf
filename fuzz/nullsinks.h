/*
 * Implements every service interface a server connection takes with bodies that do nothing, so a
 * connection can be built without a window, scripts, DCC or real name lookups.
 * NullConnectionServices owns one of each sink plus real Settings and ServerList objects, and
 * hands out a bundle of pointers to them; it must outlive any connection built from services().
 * Front-end questions such as askYesNoLater drop their callbacks, so those continuations never
 * run.
 */
#pragma once

#include "core/chatevents.h"
#include "core/frontend.h"
#include "net/connectionhooks.h"
#include "net/hostresolver.h"
#include "net/serverconnection.h"
#include "settings/serverlist.h"
#include "settings/settings.h"

// Sinks that take everything and show nothing, for fuzzing and benchmarks.
struct NullFrontEnd : zephlin::FrontEnd {
    void setStatus(const QString&) override {}
    void showMessage(zephlin::MessageKind, const QString&) override {}
    void askYesNoLater(const QString&, std::function<void(bool)>) override {}
    void promptTextLater(const QString&, std::function<void(const QString&)>) override {}
    void setConnectButtons(bool, bool) override {}
    void showNicknamePanel(const QString&) override {}
    void appendServerMessage(const QString&) override {}
    void clearServerMessages() override {}
    void setRawInputEnabled(bool) override {}
    void setChannelListEnabled(bool) override {}
    void selectPickerTop() override {}
    // Every open request is answered as failed, and nothing is opened.
    bool openFile(const QString&) override { return false; }
    void clearStatus() override {}
    void showBanList(const QString&, const QString&, const QStringList&,
                     std::function<void(const QStringList&)>) override {}
    void askDccChat(const QString&, std::function<void(zephlin::DccChatAnswer)>) override {}
    void askFileOffer(const zephlin::FileOfferQuestion&,
                      std::function<void(const zephlin::FileOfferAnswer&)>) override {}
};

struct NullChatEvents : zephlin::ChatEventSink {
    void fireChatEvent(zephlin::Tpickeritem*, const QString&, const QStringList&) override {}
};

struct NullRawData : zephlin::RawDataSink {
    void rawLine(const QString&, zephlin::RawTag) override {}
    void clearRawView() override {}
    void endRawLog() override {}
};

struct NullTeardown : zephlin::ConnectionTeardown {
    void clearDccOfferQueues() override {}
    void freeDccChatsAndTransfers() override {}
    void switchFileServerOff() override {}
    void removeAllChats() override {}
};

struct NoResolver : zephlin::HostResolver {
    // Calls done synchronously, before lookup returns, with a fixed code and an empty string. The
    // QObject context is not used, so a caller gets the answer inside its own lookup call.
    void lookup(const QString&, QObject*, Callback done) override {
        done({11001, QString()});
    }
};

// Everything a server connection needs, answering nothing.
struct NullConnectionServices {
    NullFrontEnd ui;
    NullChatEvents events;
    NullRawData raw;
    NullTeardown teardown;
    NoResolver resolver;
    zephlin::Settings settings;
    zephlin::ServerList servers;

    // The pointers address this object's own members, so a copy of this struct still yields
    // pointers into the original. ConnectionServices fields not listed here keep their default
    // values.
    zephlin::ConnectionServices services() {
        return {&ui, &events, &raw, &teardown, &resolver, &settings, &servers};
    }
};
