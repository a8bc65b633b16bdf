// A flood through the real receive path into chat pages: 220,000 lines over
// 20 channels of 50 members, beside a loop that only splits the same bytes
// into lines. Also reports each scenario's own peak memory.
#include "../fuzz/nullsinks.h"
#include "chats/chatregistry.h"
#include "commands/chatactions.h"
#include "themes/shippedthemes.h"
#include "themes/themeuse.h"
#include "ui/chats/chatpanels.h"
#include "ui/chats/tpickerpanel.h"

#include "benchmain.h"
#include "programsession.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <malloc.h>

namespace {

constexpr int Channels = 20;
constexpr int Members = 50;
constexpr int FloodLines = 220000;
// Every talk line shows; of each eight events seven do (the PART names a
// channel its user is not in).
constexpr qint64 ExpectedChatLines = FloodLines / 10 * 9 + FloodLines / 10 / 8 * 7;
const QString Me = QStringLiteral("me");

QString member(int channel, int i) {
    return QStringLiteral("u%1_%2").arg(channel).arg(i);
}

QByteArray joins() {
    QByteArray bytes = ":irc.test 001 me :Welcome\r\n:irc.test 376 me :End of MOTD\r\n";
    for (int c = 0; c < Channels; ++c) {
        const QString channel = QStringLiteral("#chan%1").arg(c);
        QStringList names{QStringLiteral("@me")};
        for (int i = 0; i < Members - 1; ++i)
            names << (i % 10 == 0 ? QStringLiteral("@") : QString()) + member(c, i);
        bytes += QStringLiteral(":me!u@h JOIN :%1\r\n:irc.test 353 me = %1 :%2\r\n"
                                ":irc.test 366 me %1 :End of /NAMES list.\r\n")
                     .arg(channel, names.join(QLatin1Char(' ')))
                     .toUtf8();
    }
    return bytes;
}

// One of every ten lines is a JOIN, PART, QUIT, NICK or MODE; the others
// talk, every fifth with colours and every twentieth with a link.
QString floodline(int i) {
    const int c = i % Channels;
    const QString channel = QStringLiteral("#chan%1").arg(c);
    if (i % 10 == 0) {
        static const char* const events[] = {":t%1!t@h JOIN :%2",       ":t%1!t@h NICK :t%1x",
                                             ":op!o@h MODE %2 +v t%1x", ":t%1x!t@h PART %2 :bye",
                                             ":s%1!s@h JOIN :%2",       ":s%1!s@h NICK :s%1x",
                                             ":op!o@h MODE %2 +o s%1x", ":s%1x!s@h QUIT :gone"};
        const int k = i / 10;
        return QString::fromLatin1(events[k % 8])
            .replace(QLatin1String("%1"), QString::number(k / 4))
            .replace(QLatin1String("%2"), channel);
    }
    QString text = QStringLiteral("line %1 of the flood, with some words to wrap").arg(i);
    if (i % 5 == 0)
        text = QStringLiteral("\x03"
                              "4,1red\x03 and \x02"
                              "bold\x02 ") +
               text;
    if (i % 20 == 1) text += QStringLiteral(" see http://www.example.com/page?id=%1").arg(i);
    return QStringLiteral(":%1!n@host.example PRIVMSG %2 :%3")
        .arg(member(c, i % (Members - 1)), channel, text);
}

const QByteArray& flood() {
    static const QByteArray bytes = [] {
        QByteArray all;
        all.reserve(FloodLines * 90);
        for (int i = 0; i < FloodLines; ++i)
            all += floodline(i).toUtf8() + "\r\n";
        return all;
    }();
    return bytes;
}

struct LiteralResolver : zephlin::HostResolver {
    void lookup(const QString& host, QObject*, Callback done) override { done({0, host}); }
};

// The client as it runs: registry, chat actions, a connection over
// loopback and the chat pages in an 800 x 600 main area.
struct Client {
    QTemporaryDir dir;
    NullConnectionServices null;
    LiteralResolver resolver;
    zephlin::ChatRegistry chats{null.ui, null.settings.chats, QString()};
    zephlin::ChatActions actions{chats, null.events, null.settings};
    QStringList uses = zephlin::defaultthemeuses();
    QWidget area;
    zephlin::TPickerpanel picker;
    std::unique_ptr<zephlin::ChatPanels> pages;
    QTcpServer server;
    QTcpSocket* peer = nullptr; // the server's end of the loopback pair
    QByteArray fromClient;
    std::unique_ptr<zephlin::ServerConnection> connection;

    // Without pages: the same client with no widgets, to show what the pages cost.
    bool start(bool withPages) {
        const QString themes = dir.path() + QStringLiteral("/");
        zephlin::installshippedthemes(themes);
        area.resize(800, 600);
        area.show();
        zephlin::ChatPanelsSetup setup;
        setup.masterpanel = &area;
        setup.picker = &picker;
        setup.themes = themes;
        setup.themeuses = &uses;
        setup.ownNick = [] { return Me; };
        if (withPages) {
            pages = std::make_unique<zephlin::ChatPanels>(chats, setup);
            chats.setPages(pages.get());
        }
        chats.pickersetup();
        null.settings.user.nicks = {Me};
        zephlin::ConnectionServices services = null.services();
        services.resolver = &resolver;
        services.chats = &actions;
        connection = std::make_unique<zephlin::ServerConnection>(services);
        actions.setConnection(connection.get());
        connection->setDefaultNick(Me);
        connection->ident().setPort(0);
        if (!server.listen(QHostAddress::LocalHost)) return false;
        connection->connectToServer(QStringLiteral("Flood"), QStringLiteral("127.0.0.1"),
                                    QString::number(server.serverPort()));
        QElapsedTimer waited;
        waited.start();
        while (!(server.hasPendingConnections() && connection->isConnected()) &&
               waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!server.hasPendingConnections()) return false;
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer,
                         [this] { fromClient += peer->readAll(); });
        if (!writeAndWaitForPong(joins(), "joined")) return false;
        chats.select(chats.rowOf(chats.findchannel(QStringLiteral("#chan0"))));
        QCoreApplication::processEvents();
        return connection->isConnected() && chats.rowCount() == 5 + Channels;
    }

    // Writes bytes and a PING into the server's end and runs the event loop
    // until the client's PONG comes back: every line before it was handled.
    bool writeAndWaitForPong(const QByteArray& bytes, const QByteArray& mark) {
        peer->write(bytes + "PING :" + mark + "\r\n");
        const QByteArray pong = "PONG :" + mark;
        QElapsedTimer waited;
        waited.start();
        QTimer wake;
        wake.start(20);
        while (!fromClient.contains(pong)) {
            if (waited.elapsed() > 120000 || !connection->isConnected()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        fromClient.clear();
        return true;
    }
};

qint64 statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Each scenario's own peak, as a difference: what earlier scenarios left is
// handed back, and the high-water mark starts again from what remains.
qint64 startPeakMemory() {
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
    return statusKilobytes("VmRSS:");
}

void BM_SplitIntoLinesOnly(benchmark::State& state) {
    const QByteArray& bytes = flood();
    for (auto _ : state)
        benchmark::DoNotOptimize(countLineEnds(bytes));
    state.SetItemsProcessed(state.iterations() * FloodLines);
}

void BM_FloodIntoChatPages(benchmark::State& state) {
    const QByteArray& bytes = flood();
    const qint64 residentBefore = startPeakMemory();
    auto client = std::make_unique<Client>();
    if (!client->start(state.range(0) != 0)) {
        state.SkipWithError("the loopback session did not start");
        return;
    }
    for (auto _ : state) {
        // Through the server's end of a real socket, as a user's client reads it.
        if (!client->writeAndWaitForPong(bytes, "flood-end")) {
            state.SkipWithError("no PONG after the flood");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * FloodLines);
    qint64 shownLines = 0;
    for (int c = 0; c < Channels; ++c)
        shownLines +=
            client->chats.findchannel(QStringLiteral("#chan%1").arg(c))->chattext->linecount();
    state.counters["chat_lines"] = double(shownLines);
    if (shownLines != ExpectedChatLines * qint64(state.iterations()))
        state.SkipWithError("the chats did not get the expected lines");
    state.counters["peak_added_MB"] = double(statusKilobytes("VmHWM:") - residentBefore) / 1024.0;
}

// The same flood written into the whole program's socket: the wall time from
// the first byte to the PONG after it, the program's CPU time over that span
// (wall at most 1.25 x CPU: no idle gaps) and its peak memory.
void BM_FloodThroughProgram(benchmark::State& state) {
    ProgramSession session; // its own process: its peak is its own
    const QString error = session.start(Me);
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    session.send(joins() + "PING :joined\r\n");
    if (!session.waitForLine("PONG :joined", 15000)) {
        state.SkipWithError("the program did not join the channels");
        return;
    }
    double wallOverCpu = 0;
    qint64 cpuMs = 0;
    for (auto _ : state) {
        const auto span =
            session.timeUntilAnswer(flood() + "PING :flood-end\r\n", "PONG :flood-end", 120000);
        if (!span) {
            state.SkipWithError("no PONG within 120 s");
            return;
        }
        state.SetIterationTime(double(span->wallNs) / 1e9);
        cpuMs = span->cpuMs;
        wallOverCpu = cpuMs > 0 ? double(span->wallNs) / 1e6 / double(cpuMs) : 0;
    }
    state.SetItemsProcessed(state.iterations() * FloodLines);
    state.counters["program_cpu_ms"] = double(cpuMs);
    state.counters["wall_over_cpu"] = wallOverCpu;
    state.counters["program_peak_MB"] = double(session.peakKb()) / 1024.0;
}

} // namespace

BENCHMARK(BM_SplitIntoLinesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloodIntoChatPages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgName("pages")
    ->Arg(1)
    ->Arg(0);
BENCHMARK(BM_FloodThroughProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int result = runBenchmarks<QApplication>(argc, argv);
    std::printf("targets: the program's wall_over_cpu <= 1.25, program_peak_MB <= 138\n");
    return result;
}
