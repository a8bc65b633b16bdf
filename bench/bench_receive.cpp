// Bytes to dispatched lines through the real receive path, beside a loop that
// only splits the same bytes at LF.
#include "../fuzz/nullsinks.h"


#include <QCoreApplication>
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Each run sends this many lines; the receive benchmark checks that iterations times this count
// reached the dispatcher.
constexpr int LinesPerRun = 200000;
constexpr qsizetype ReadSize = 64 * 1024; // what one socket read hands over

// 80-byte lines (CR LF included) of the kinds a busy client receives.
QByteArray makeTraffic() {
    QByteArray traffic;
    const char* templates[] = {
        ":nick%1!user@host.example PRIVMSG #chan%2 :hello there, this is line ",
        ":irc.example.net 372 me :- message of the day text goes on for a while ",
        ":nick%1!user@host.example JOIN :#chan%2 ",
        ":nick%1!user@host.example NOTICE me :a notice of some length and more ",
    };
    for (int i = 0; i < LinesPerRun; ++i) {
        QByteArray line = QString::fromLatin1(templates[i % 4]).arg(i % 50).arg(i % 20).toLatin1();
        // Padding with 'x' or truncating gives exactly 78 bytes, so each line with CR LF is 80
        // bytes and a run is 16,000,000 bytes.
        line = line.leftJustified(78, 'x', true);
        traffic += line + "\r\n";
    }
    return traffic;
}

const QByteArray& traffic() {
    // Built once on first use, before any timing starts, and shared by both benchmarks.
    static const QByteArray bytes = makeTraffic();
    return bytes;
}

struct CountingDispatcher : zephlin::LineDispatcher {
    qint64 lines = 0;
    // Both kinds of dispatch count, so the total can be compared with the lines sent.
    void dispatchServerLine(const zephlin::IrcMessage&) override { ++lines; }
    void dispatchUserLine(const zephlin::IrcMessage&) override { ++lines; }
};

void BM_SplitAtLfOnly(benchmark::State& state) {
    const QByteArray& bytes = traffic();
    for (auto _ : state)
        benchmark::DoNotOptimize(countLineEnds(bytes));
    state.SetItemsProcessed(state.iterations() * LinesPerRun);
    state.SetBytesProcessed(state.iterations() * traffic().size());
}

void BM_ReceivePath(benchmark::State& state) {
    NullConnectionServices null;
    zephlin::ServerConnection connection(null.services());
    CountingDispatcher dispatcher;
    connection.setDispatcher(&dispatcher);
    connection.learnServerPrefix(QStringLiteral("irc.example.net"));
    const QByteArray& bytes = traffic();
    for (auto _ : state) {
        // Reads of 64 KiB mostly end in the middle of a line, so the connection has to carry
        // partial lines over to the next call; mid clamps the last piece.
        for (qsizetype at = 0; at < bytes.size(); at += ReadSize)
            connection.receiveBytes(bytes.mid(at, ReadSize));
    }
    // The dispatcher outlives the loop, so its count covers every iteration.
    if (dispatcher.lines != state.iterations() * LinesPerRun)
        state.SkipWithError("lines were lost");
    state.SetItemsProcessed(state.iterations() * LinesPerRun);
    state.SetBytesProcessed(state.iterations() * traffic().size());
}

} // namespace

BENCHMARK(BM_SplitAtLfOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
