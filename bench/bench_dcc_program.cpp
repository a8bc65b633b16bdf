// Receiving a 1 GiB DCC file through the whole program (offscreen, its own
// home) from a sender in this process, beside a plain socket-to-file copy of
// the same bytes on the same machine. MB/s with MB = 10^6 bytes, from the
// connect to the last acknowledgement.
#include "benchmain.h"
#include "programsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 FileSize = qint64(1) << 30;
constexpr qint64 Chunk = 1 << 20;
const QByteArray Me = "dccbench";
// The baseline's figure, for the program's share of it in the same run.
double baselineMBps = 0;

double megabytesPerSecond(benchmark::State& state, double seconds) {
    return seconds > 0 ? double(FileSize) * double(state.iterations()) / 1e6 / seconds : 0;
}

const QByteArray& pattern() {
    static const QByteArray bytes = [] {
        QByteArray block(Chunk, Qt::Uninitialized);
        for (qint64 i = 0; i < Chunk; ++i)
            block[i] = char((i * 131) ^ (i >> 9));
        return block;
    }();
    return bytes;
}

// A loopback listener on a free port; -1 on failure.
int listenLoopback(quint16& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The sending peer: accepts one connection, writes FileSize bytes and reads
// the receiver's 4-byte acknowledgements until one equals the size modulo
// 2^32. Seconds from the accept to that acknowledgement; negative on failure.
double sendAndAwaitAcks(int listener, bool expectAcks) {
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) return -1;
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    quint32 lastAck = 0;
    QByteArray ackBytes;
    const quint32 wanted = quint32(FileSize);
    bool done = false;
    while (!done) {
        pollfd watch{fd, short(POLLIN | (sent < FileSize ? POLLOUT : 0)), 0};
        if (::poll(&watch, 1, 30000) <= 0) break;
        if (watch.revents & POLLOUT) {
            const qint64 at = sent % Chunk;
            const qint64 n = qMin(Chunk - at, FileSize - sent);
            const ssize_t written = ::send(fd, pattern().constData() + at, size_t(n), MSG_NOSIGNAL);
            if (written < 0 && errno != EAGAIN && errno != EINTR) break;
            if (written > 0) sent += written;
            if (!expectAcks && sent == FileSize) done = true;
        }
        if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[65536];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            ackBytes.append(buffer, got);
            const qsizetype whole = ackBytes.size() / 4 * 4;
            if (whole >= 4) {
                const auto* last = reinterpret_cast<const uchar*>(ackBytes.constData() + whole - 4);
                lastAck = quint32(last[0]) << 24 | quint32(last[1]) << 16 | quint32(last[2]) << 8 |
                          quint32(last[3]);
                ackBytes.remove(0, whole);
            }
            done = sent == FileSize && lastAck == wanted;
        }
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ::close(fd);
    return done ? seconds : -1;
}

// The baseline: the same bytes from a loopback socket into a file, read in
// pieces of up to 1 MiB (the most the program reads at once), without acknowledgements.
void BM_RawSocketToFile(benchmark::State& state) {
    QTemporaryDir folder;
    double total = 0;
    for (auto _ : state) {
        quint16 port = 0;
        const int listener = listenLoopback(port);
        if (listener < 0) {
            state.SkipWithError("no loopback port");
            return;
        }
        double seconds = -1;
        std::thread sender([&] { seconds = sendAndAwaitAcks(listener, false); });
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        QFile file(folder.filePath(QStringLiteral("copy.bin")));
        qint64 received = 0;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QByteArray buffer(Chunk, Qt::Uninitialized);
            while (received < FileSize) {
                const ssize_t got = ::recv(fd, buffer.data(), size_t(buffer.size()), 0);
                if (got <= 0) break;
                file.write(buffer.constData(), got);
                received += got;
            }
            file.close();
        }
        ::close(fd);
        sender.join();
        ::close(listener);
        QFile::remove(folder.filePath(QStringLiteral("copy.bin")));
        if (seconds < 0 || received != FileSize) {
            state.SkipWithError("the copy failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
    baselineMBps = megabytesPerSecond(state, total);
    state.counters["MB_per_s"] = baselineMBps;
}

// The program receives the offer over IRC and fetches the file; the driver
// keeps the program's IRC socket served while the sender runs in a thread.
void BM_ReceiveThroughProgram(benchmark::State& state) {
    ProgramSession session;
    const QString error = session.start(QString::fromLatin1(Me));
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        quint16 port = 0;
        const int listener = listenLoopback(port);
        if (listener < 0) {
            state.SkipWithError("no loopback port");
            return;
        }
        std::atomic<bool> finished = false;
        double seconds = -1;
        std::thread sender([&] {
            seconds = sendAndAwaitAcks(listener, true);
            finished = true;
        });
        const QByteArray name = "big" + QByteArray::number(++round) + ".bin";
        session.send(":peer!p@h.example PRIVMSG " + Me +
                     " :\x01"
                     "DCC SEND " +
                     name + " 2130706433 " + QByteArray::number(port) + ' ' +
                     QByteArray::number(FileSize) + "\x01\r\n");
        session.runUntil([&] { return finished.load(); }, 120000);
        sender.join();
        ::close(listener);
        const QString saved =
            session.home() + QStringLiteral("/Received Files/") + QString::fromLatin1(name);
        const qint64 size = QFileInfo(saved).size();
        QFile::remove(saved);
        if (seconds < 0 || size != FileSize) {
            state.SkipWithError("the program did not receive the whole file");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
    const double figure = megabytesPerSecond(state, total);
    state.counters["MB_per_s"] = figure;
    if (baselineMBps > 0) state.counters["pct_of_baseline"] = 100.0 * figure / baselineMBps;
    state.counters["program_peak_MB"] = double(session.peakKb()) / 1024.0;
}

} // namespace

BENCHMARK(BM_RawSocketToFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveThroughProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
