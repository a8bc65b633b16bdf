// The channel list with 100,000 entries: received through the connection's
// receive path, filtered and shown sorted in a view; a re-filter; the
// longest gap between event-loop turns meanwhile; and the same list through
// the whole program over a real socket. Each beside a loop that only sorts
// the same strings.
#include "../fuzz/nullsinks.h"
#include "benchmain.h"
#include "chanlist/channellist.h"
#include "programsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <random>

namespace {
constexpr int Entries = 100000;
constexpr qsizetype ReadSize = 64 * 1024; // what one socket read hands over
const QByteArray Me = "lister";

// Entry texts as the dispatcher hands them: shuffled names in mixed case,
// user counts 1 to 2000, topics with a few text codes and adult words.
const QStringList& entries() {
    static const QStringList texts = [] {
        std::mt19937 random(14);
        QStringList list;
        const char* topics[] = {"welcome to the channel, be nice",
                                "\x02news\x02 and talk",
                                "\x03"
                                "4,1colour\x0F topic here",
                                "free pics and more",
                                "linux help, no warez",
                                "Gaming tonight at nine"};
        for (int i = 0; i < Entries; ++i) {
            QString name = QStringLiteral("#chan%1x%2").arg(random() % 1000000).arg(i);
            if (i % 3 == 0) name = name.toUpper();
            list << name + u' ' + QString::number(1 + random() % 2000) + QStringLiteral(" :") +
                        QString::fromLatin1(topics[random() % 6]);
        }
        return list;
    }();
    return texts;
}

QByteArray listReplies() {
    QByteArray bytes = ":irc.test 321 " + Me + " Channel :Users  Name\r\n";
    for (const QString& entry : entries())
        bytes += ":irc.test 322 " + Me + ' ' + entry.toUtf8() + "\r\n";
    return bytes + ":irc.test 323 " + Me + " :End of /LIST\r\n";
}

const QByteArray& replies() {
    static const QByteArray bytes = listReplies();
    return bytes;
}

struct NullListHost : zephlin::ChannelListHost {
    void sendLine(const QString&) override {}
    void setStatus(const QString&) override {}
    QString serverName() override { return {}; }
    void addFavoriteChannel(const QString&) override {}
};

// A zero-time timer fires once per event-loop turn; the longest time
// between two of its ticks is the longest the loop was away.
class TurnWatch {
public:
    TurnWatch() {
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            m_since.restart();
        });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_tick.start(0);
    }
    double stopMs() {
        m_tick.stop();
        return std::max(m_longest, m_since.nsecsElapsed()) / 1e6;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

template <typename Done> void spin(Done done) {
    while (!done())
        QCoreApplication::processEvents();
}

void BM_SortOnlyBaseline(benchmark::State& state) {
    for (auto _ : state) {
        QStringList copy = entries();
        std::sort(copy.begin(), copy.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * Entries);
}

// Bytes in 64 KB reads, one per event-loop turn, through the connection and
// dispatcher into the list, whose rows a shown view draws.
void BM_ReceiveFilterShow(benchmark::State& state) {
    NullConnectionServices null;
    NullListHost host;
    zephlin::ChannelList list(host);
    zephlin::ConnectionServices services = null.services();
    services.channelList = &list;
    zephlin::ServerConnection connection(services);
    connection.learnServerPrefix(QStringLiteral("irc.test"));
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(list.model());
    view.resize(800, 600);
    view.show();
    TurnWatch watch;
    double gapMs = 0;
    const QByteArray& bytes = replies();
    for (auto _ : state) {
        watch.start();
        qsizetype at = 0;
        QTimer feeder;
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            connection.receiveBytes(bytes.mid(at, ReadSize));
            at += ReadSize;
            if (at >= bytes.size()) feeder.stop();
        });
        feeder.start(0);
        spin([&] { return at >= bytes.size(); });
        QCoreApplication::processEvents(); // the view draws the sorted rows
        gapMs = std::max(gapMs, watch.stopMs());
        if (list.model()->rowCount() != list.shownCount() || list.receivedCount() != Entries)
            state.SkipWithError("rows were lost");
    }
    state.SetItemsProcessed(state.iterations() * Entries);
    state.counters["shown"] = list.shownCount();
    state.counters["longest_gap_ms"] = gapMs;
    state.counters["batches"] = list.publishCount();
}

void BM_Refilter(benchmark::State& state) {
    NullListHost host;
    zephlin::ChannelList list(host);
    list.startChannelList();
    for (const QString& entry : entries())
        list.addChannelEntry(entry);
    list.endChannelList();
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(list.model());
    view.resize(800, 600);
    view.show();
    TurnWatch watch;
    double gapMs = 0;
    int slices = 0;
    bool adult = false;
    for (auto _ : state) {
        zephlin::ChannelFilter filter;
        filter.minUsers = 5;
        filter.maxUsers = 1500;
        filter.removeAdult = adult = !adult;
        list.setFilter(filter);
        watch.start();
        const int before = list.publishCount();
        list.refilter();
        spin([&] { return !list.refiltering(); });
        QCoreApplication::processEvents();
        gapMs = std::max(gapMs, watch.stopMs());
        slices = list.publishCount() - before;
    }
    state.SetItemsProcessed(state.iterations() * Entries);
    state.counters["longest_gap_ms"] = gapMs;
    state.counters["slices"] = slices;
}

// The whole program: LIST replies written at once, then a PING; the time
// to its PONG is the time to the list being complete.
void BM_ListThroughProgram(benchmark::State& state) {
    ProgramSession session;
    const QString error = session.start(QString::fromLatin1(Me));
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    qint64 cpuMs = 0;
    for (auto _ : state) {
        const auto span =
            session.timeUntilAnswer(replies() + "PING :list-end\r\n", "PONG :list-end", 60000);
        if (!span) {
            state.SkipWithError("no PONG within 60 s");
            return;
        }
        state.SetIterationTime(double(span->wallNs) / 1e9);
        cpuMs = span->cpuMs;
    }
    state.SetItemsProcessed(state.iterations() * Entries);
    state.counters["program_cpu_ms"] = double(cpuMs);
    state.counters["program_peak_MB"] = double(session.peakKb()) / 1024.0;
}

// The whole program's pauses: the replies go in 64 KB pieces, each followed
// by a PING, the next piece as soon as the PONG is back. The longest round
// trip bounds the longest the program's event loop was away, with one
// piece's own lines in it.
void BM_ListGapsThroughProgram(benchmark::State& state) {
    ProgramSession session;
    const QString error = session.start(QString::fromLatin1(Me));
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QByteArray& bytes = replies();
    double longestMs = 0;
    int pieces = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        for (qsizetype at = 0; at < bytes.size();) {
            // Pieces end at a line end.
            qsizetype end = std::min(bytes.size(), at + ReadSize);
            if (end < bytes.size()) end = bytes.indexOf('\n', end - 1) + 1;
            const QByteArray token = "PONG :piece" + QByteArray::number(pieces);
            QElapsedTimer trip;
            trip.start();
            session.send(bytes.mid(at, end - at) + "PING :piece" + QByteArray::number(pieces) +
                         "\r\n");
            if (!session.waitForLine(token, 30000)) {
                state.SkipWithError("a PONG did not come");
                return;
            }
            longestMs = std::max(longestMs, trip.nsecsElapsed() / 1e6);
            at = end;
            ++pieces;
        }
        state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
    }
    state.counters["longest_round_trip_ms"] = longestMs;
    state.counters["pieces"] = pieces;
}
} // namespace

BENCHMARK(BM_SortOnlyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveFilterShow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Refilter)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ListThroughProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_ListGapsThroughProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int result = runBenchmarks<QApplication>(argc, argv);
    std::printf("targets: BM_ReceiveFilterShow at most 400 ms, BM_Refilter at most 150 ms, "
                "longest gap at most 50 ms\n");
    return result;
}
