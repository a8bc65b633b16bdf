// The raw data page at 200,000 lines, shown and hidden, beside the chat
// view's own addline with the same lines in the same run. The page keeps
// the newest 20,000 lines, so nine lines in ten also drop the oldest; the
// time of the last 10,000 lines shows whether the cost per line stays flat.
#include "ui/chattext/tchattext.h"
#include "ui/rawdatapage.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>

using namespace zephlin;

namespace {

constexpr int LineCount = 200000;
constexpr int TailLines = 10000;
const QSize ViewSize(800, 600);

// Traffic as it comes: messages, joins, pings, numerics; one in four sent.
QStringList rawlines() {
    QStringList lines;
    lines.reserve(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        switch (i % 8) {
        case 0:
            lines << QStringLiteral("PING :irc.example.net %1").arg(i);
            break;
        case 1:
            lines << QStringLiteral(":nick%1!user@host-%1.example.com JOIN :#channel").arg(i % 97);
            break;
        case 2:
            lines << QStringLiteral("PRIVMSG #channel :line %1 typed by the user here").arg(i);
            break;
        case 3:
            lines << QStringLiteral(":irc.example.net 353 zeph = #channel :@op +voice nick%1 "
                                    "other%1 more%1 names%1")
                         .arg(i);
            break;
        default:
            lines << QStringLiteral(":nick%1!user@host.example.com PRIVMSG #channel :well, that "
                                    "is the \x02whole\x02 point of line %2, isn't it?")
                         .arg(i % 53)
                         .arg(i);
        }
    }
    return lines;
}

const QStringList& lines() {
    static const QStringList made = rawlines();
    return made;
}

struct Times {
    double all = 0;  // microseconds per line, every line
    double tail = 0; // microseconds per line, the last TailLines
};

// Adds every line through `add`, letting the event loop run as it does
// between socket reads.
template <typename Add> Times addall(Add add) {
    QElapsedTimer all, tail;
    all.start();
    for (int i = 0; i < LineCount; ++i) {
        if (i == LineCount - TailLines) tail.start();
        add(lines()[i], i % 4 == 2);
        if (i % 1000 == 999) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return {double(all.nsecsElapsed()) / 1000.0 / LineCount,
            double(tail.nsecsElapsed()) / 1000.0 / TailLines};
}

void report(benchmark::State& state, const Times& times) {
    state.SetItemsProcessed(state.iterations() * LineCount);
    state.counters["us_per_line"] = times.all;
    state.counters["last_10k_us_per_line"] = times.tail;
}

// Baseline: the chat view's own addline, keeping every line.
void BM_Baseline_ChatViewAddline(benchmark::State& state) {
    Tchattext view;
    view.resize(ViewSize);
    if (state.range(0)) view.show();
    QCoreApplication::processEvents();
    Times times;
    for (auto _ : state) {
        times = addall([&](const QString& line, bool sent) {
            view.addline(sent ? StyleYou : StyleOther, line);
        });
        state.PauseTiming();
        view.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    report(state, times);
    state.SetLabel(state.range(0) ? "shown" : "hidden");
}

void BM_RawDataPage(benchmark::State& state) {
    RawDataPage page;
    page.resize(ViewSize);
    if (state.range(0)) page.show();
    QCoreApplication::processEvents();
    Times times;
    for (auto _ : state) {
        times = addall([&](const QString& line, bool sent) { page.appendRawLine(line, sent); });
        state.PauseTiming();
        page.clearRawText();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    report(state, times);
    state.SetLabel(state.range(0) ? "shown, keeping 20,000" : "hidden, keeping 20,000");
}

} // namespace

BENCHMARK(BM_Baseline_ChatViewAddline)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_RawDataPage)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv);
}
