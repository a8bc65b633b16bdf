#pragma once

#include "net/connectionhooks.h"
#include "net/hostresolver.h"
#include "net/serverconnection.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "support/recorders.h"

#include <QHash>
#include <QTimer>

// Answers look-ups from a table, later on the event loop as a real resolver
// would; names not in the table are not found.
class TableResolver : public zephlin::HostResolver {
public:
    QHash<QString, QString> addresses{{QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}};
    QStringList asked;

    void lookup(const QString& host, QObject* context, Callback done) override {
        asked << host;
        zephlin::HostLookupResult result;
        result.address = addresses.value(host);
        if (result.address.isEmpty()) {
            bool literal = false;
            // Literal addresses resolve to themselves.
            if (host.count(u'.') == 3) {
                literal = true;
                for (const QString& part : host.split(u'.'))
                    literal = literal && !part.isEmpty() && part.toUInt() <= 255;
            }
            if (literal)
                result.address = host;
            else
                result.errorCode = 11001;
        }
        // A zero timer on context delivers the result later, so done never runs inside lookup, and
        // Qt drops the call if context is destroyed first; result is captured by value.
        QTimer::singleShot(0, context, [done, result] { done(result); });
    }
};

class RecordingRawData : public zephlin::RawDataSink {
public:
    QStringList serverLines;
    QStringList userLines;
    int clears = 0;
    int logEnds = 0;
    // Lines tagged Server go to serverLines, every other tag to userLines.
    void rawLine(const QString& text, zephlin::RawTag tag) override {
        (tag == zephlin::RawTag::Server ? serverLines : userLines) << text;
    }
    void clearRawView() override { ++clears; }
    void endRawLog() override { ++logEnds; }
};

class RecordingTeardown : public zephlin::ConnectionTeardown {
public:
    // Keeps the order of the teardown steps so a test can compare the whole sequence.
    QStringList calls;
    void clearDccOfferQueues() override { calls << QStringLiteral("offers"); }
    void freeDccChatsAndTransfers() override { calls << QStringLiteral("dcc"); }
    void switchFileServerOff() override { calls << QStringLiteral("fileserver"); }
    void removeAllChats() override { calls << QStringLiteral("chats"); }
};

// Everything a server connection reads and reports to, as recorders.
struct ConnectionRecorders {
    RecordingFrontEnd ui;
    RecordingChatEvents events;
    RecordingRawData raw;
    RecordingTeardown teardown;
    TableResolver resolver;
    zephlin::Settings settings;
    zephlin::ServerList servers;

    // The pointers refer to this object's members, so they are only usable while it lives.
    zephlin::ConnectionServices services() {
        zephlin::ConnectionServices wired;
        wired.ui = &ui;
        wired.events = &events;
        wired.raw = &raw;
        wired.teardown = &teardown;
        wired.resolver = &resolver;
        wired.settings = &settings;
        wired.servers = &servers;
        return wired;
    }
};

// A server connection wired to recorders, as a test drives it.
struct ConnectionHarness : ConnectionRecorders {
    std::unique_ptr<zephlin::ServerConnection> connection;

    explicit ConnectionHarness(const QStringList& nicks = {QStringLiteral("zeph")},
                               const QString& lastNick = QStringLiteral("zeph")) {
        settings.user.nicks = nicks;
        // Sorted before the connection is built, so it reads the nick list in sortNicknames order;
        // lastnick is set on its own.
        zephlin::sortNicknames(settings.user.nicks);
        settings.user.lastnick = lastNick;
        settings.user.name = QStringLiteral("Zephlin Tester");
        settings.user.email = QStringLiteral("tester");
        connection = std::make_unique<zephlin::ServerConnection>(services());
        connection->setDefaultNick(lastNick);
        // Port 0: any free port, so no test needs port 113.
        connection->ident().setPort(0);
    }

    // The server entry name is fixed and the port is passed as text, as connectToServer takes it.
    void connectTo(quint16 port, const QString& host = QStringLiteral("127.0.0.1")) {
        connection->connectToServer(QStringLiteral("Test - Local"), host, QString::number(port));
    }
};
