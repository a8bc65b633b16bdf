// A big channel's burst through the whole program over a real socket: a
// 50,000-member NAMES, 20,000 joins and parts, then a PING. The time from the
// first byte to the PONG, beside a loop that only finds the same bytes' line
// ends.
#include "benchmain.h"
#include "programsession.h"

#include <QCoreApplication>

namespace {
constexpr int Members = 50000;
constexpr int Changes = 20000;
const QByteArray Me = "bursty";

QByteArray bigChannelBurst() {
    QByteArray bytes;
    const QByteArray head = ":irc.test 353 " + Me + " = #big :";
    QByteArray line = head + "@" + Me;
    for (int i = 0; i < Members; ++i) {
        const QByteArray name = (i % 50 == 0 ? "+member" : "member") + QByteArray::number(i);
        if (line.size() + 1 + name.size() > 510) {
            bytes += line + "\r\n";
            line = head + name;
        } else {
            line += ' ' + name;
        }
    }
    bytes += line + "\r\n:irc.test 366 " + Me + " #big :End of /NAMES list.\r\n";
    for (int i = 0; i < Changes / 2; ++i) {
        const QByteArray who = ":guest" + QByteArray::number(i) + "!g@host.example ";
        bytes += who + "JOIN :#big\r\n" + who + "PART #big :bye\r\n";
    }
    return bytes + "PING :burst-end\r\n";
}

const QByteArray& burst() {
    static const QByteArray bytes = bigChannelBurst();
    return bytes;
}

void BM_SplitIntoLinesOnly(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(countLineEnds(burst()));
    state.SetItemsProcessed(state.iterations() * countLineEnds(burst()));
}

void BM_BurstThroughProgram(benchmark::State& state) {
    ProgramSession session;
    const QString error = session.start(QString::fromLatin1(Me));
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The big channel is not the one shown: a later join takes the view.
    session.send(":" + Me + "!u@h JOIN :#big\r\n:" + Me + "!u@h JOIN :#shown\r\n");
    if (!session.waitForLine("MODE #shown", 15000)) {
        state.SkipWithError("the program did not open the channels");
        return;
    }
    qint64 cpuMs = 0;
    for (auto _ : state) {
        const auto span = session.timeUntilAnswer(burst(), "PONG :burst-end", 60000);
        if (!span) {
            state.SkipWithError("no PONG within 60 s");
            return;
        }
        state.SetIterationTime(double(span->wallNs) / 1e9);
        cpuMs = span->cpuMs;
    }
    state.SetItemsProcessed(state.iterations() * countLineEnds(burst()));
    state.counters["program_cpu_ms"] = double(cpuMs);
    state.counters["program_peak_MB"] = double(session.peakKb()) / 1024.0;
}
} // namespace

BENCHMARK(BM_SplitIntoLinesOnly)->Unit(benchmark::kMillisecond);
// One burst per fresh program, three programs: the first burst is the one a
// user meets.
BENCHMARK(BM_BurstThroughProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

int main(int argc, char** argv) {
    const int result = runBenchmarks<QCoreApplication>(argc, argv);
    std::printf("target: BM_BurstThroughProgram at most 150 ms from the first byte to the PONG\n");
    return result;
}
