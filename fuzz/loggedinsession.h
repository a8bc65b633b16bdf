#pragma once

// A logged-in session for the line fuzzers: a real connection over a
// loopback pair, real chats, the real send queue, ignore list with flood
// protection, channel list and DCC (offers only asked about, never taken). Each input gets a new
// connection from one fixed state, so every saved crash input reproduces on
// its own; the bytes go in through the server's end of the socket and the
// input counts as handled when the PING after it is answered.
#include "nullsinks.h"

#include "chanlist/channellist.h"
#include "chanlist/connectionlisthost.h"
#include "chats/chatpages.h"
#include "chats/chatregistry.h"
#include "commands/chatactions.h"
#include "dcc/connectiondcclink.h"
#include "dcc/dcchub.h"
#include "protection/connectionprotectionlink.h"
#include "protection/ignorelist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace fuzzing {

struct LiteralResolver : zephlin::HostResolver {
    void lookup(const QString& host, QObject*, Callback done) override { done({0, host}); }
};

// One fixed instant, so timers and answer limits start alike for every input.
constexpr qint64 FixedClockMs = 1700000000000;

inline const QByteArray& sessionSetup() {
    static const QByteArray setup =
        ":irc.test 001 me :hi\r\n"
        ":irc.test 005 me PREFIX=(qaohv)~&@%+ CHANMODES=beI,k,l,imnpst :ok\r\n"
        ":irc.test 376 me :End of MOTD\r\n"
        ":me!u@h JOIN #a\r\n"
        ":irc.test 353 me = #a :me @op +v ~q %h x\r\n"
        ":irc.test 366 me #a :End\r\n"
        ":bob!b@h PRIVMSG me :hi\r\n";
    return setup;
}

// The fuzzer's own driver loop: not a handler, so it may wait on purpose.
template <typename Done> bool runUntil(Done done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class LoggedInSession {
public:
    LoggedInSession() {
        if (!m_server.listen(QHostAddress::LocalHost)) fail("no loopback port");
    }

    // Runs one input from the fixed state. Pieces are written one at a time,
    // so lines also cross read boundaries.
    using Prepare = std::function<void(zephlin::ServerConnection&, zephlin::ChatRegistry&)>;
    void run(const QList<QByteArray>& pieces, const Prepare& prepare = {}) {
        Session session(*this);
        write(session, sessionSetup());
        settle(session);
        if (prepare) prepare(*session.connection, session.registry);
        for (const QByteArray& piece : pieces)
            write(session, piece);
        // Whatever the input left half-written ends here.
        write(session, "\r\n");
        settle(session);
    }

private:
    struct Session {
        NullConnectionServices null;
        LiteralResolver resolver;
        zephlin::NullChatPages pages;
        zephlin::ChatRegistry registry{null.ui, null.settings.chats, QString()};
        zephlin::ChatActions chats{registry, null.events, null.settings};
        zephlin::ConnectionProtectionLink protectionLink;
        zephlin::IgnoreList ignore{protectionLink, [] { return FixedClockMs; }};
        zephlin::ConnectionListHost listHost;
        zephlin::ChannelList channelList{listHost};
        zephlin::DccOffersForwarder dccOffers;
        QTemporaryDir home;
        std::unique_ptr<zephlin::ServerConnection> connection;
        std::unique_ptr<zephlin::ConnectionDccLink> dccLink;
        std::unique_ptr<zephlin::DccHub> dcc;
        QTcpSocket* peer = nullptr;
        QByteArray sent;

        explicit Session(LoggedInSession& owner) {
            registry.setPages(&pages);
            registry.pickersetup();
            null.settings.user.nicks = {QStringLiteral("me"), QStringLiteral("me_")};
            // Offers wait for a question nobody answers: nothing connects out.
            null.settings.dcc.fileinboundaction = 1;
            null.settings.dcc.chatinboundaction = 2;
            ignore.settings().floodprotection = true;
            ignore.setFloodLines(3);
            zephlin::ConnectionServices services = null.services();
            services.resolver = &resolver;
            services.chats = &chats;
            services.protection = &ignore;
            services.channelList = &channelList;
            services.dcc = &dccOffers;
            connection = std::make_unique<zephlin::ServerConnection>(services);
            chats.setConnection(connection.get());
            protectionLink.setConnection(connection.get());
            listHost.setConnection(connection.get());
            dccLink = std::make_unique<zephlin::ConnectionDccLink>(*connection);
            dcc = std::make_unique<zephlin::DccHub>(*dccLink, null.ui, registry, null.settings,
                                                    home.path() + u'/');
            dccOffers.setHub(dcc.get());
            connection->setDefaultNick(QStringLiteral("me"));
            connection->ident().setPort(0);
            connection->lagisontimer().setClock([] { return FixedClockMs; });
            connection->outputStage().setClock([] { return FixedClockMs; });
            connection->connectToServer(QStringLiteral("Fuzz"), QStringLiteral("127.0.0.1"),
                                        QString::number(owner.m_server.serverPort()));
            if (!runUntil([&] { return owner.m_server.hasPendingConnections(); }, 5000))
                fail("the client did not connect");
            peer = owner.m_server.nextPendingConnection();
            peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            if (!runUntil([&] { return connection->isConnected(); }, 5000))
                fail("the client did not see its connection");
        }
        ~Session() {
            dcc.reset();
            dccLink.reset();
            connection.reset();
            delete peer;
        }
    };

    void write(Session& session, const QByteArray& bytes) {
        if (session.peer->state() == QAbstractSocket::ConnectedState) session.peer->write(bytes);
        session.peer->flush();
    }

    // Waits until the client answered a PING sent after everything else, or
    // went away. A client that neither answers nor leaves has hung.
    void settle(Session& session) {
        const QByteArray mark = "fuzz-end-" + QByteArray::number(++m_serial);
        write(session, "PING :" + mark + "\r\n");
        const QByteArray pong = "PONG :" + mark;
        const bool settled = runUntil(
            [&] {
                session.sent += session.peer->readAll();
                // Only the tail can hold the answer; older output is dropped.
                if (session.sent.contains(pong)) return true;
                if (session.sent.size() > 64 * 1024) session.sent = session.sent.right(pong.size());
                return !session.connection->isConnected() ||
                       session.peer->state() != QAbstractSocket::ConnectedState;
            },
            10000);
        if (!settled) fail("the client neither answered the PING nor left");
    }

    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "fuzz session: %s\n", why);
        std::abort();
    }

    QTcpServer m_server;
    quint64 m_serial = 0;
};

} // namespace fuzzing
