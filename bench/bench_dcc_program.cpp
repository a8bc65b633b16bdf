// Receiving and sending a 1 GiB DCC file through the whole program
// (offscreen, its own home) with a peer in this process, each beside a plain
// copy of the same bytes on the same machine: socket to file for receiving,
// file to socket for sending. MB/s with MB = 10^6 bytes, from the connect to
// the last acknowledgement.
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
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 FileSize = qint64(1) << 30;
constexpr qint64 Chunk = 1 << 20;
const QByteArray Me = "dccbench";
// The baselines' figures, for the program's share of them in the same run.
double baselineMBps = 0;
double sendBaselineMBps = 0;

// Sets the run's throughput and returns it in MB/s.
double reportThroughput(benchmark::State& state, double seconds) {
    state.SetBytesProcessed(state.iterations() * FileSize);
    const double figure =
        seconds > 0 ? double(FileSize) * double(state.iterations()) / 1e6 / seconds : 0;
    state.counters["MB_per_s"] = figure;
    return figure;
}

// The program's figure beside its baseline from this run.
void reportProgram(benchmark::State& state, double seconds, double baseline,
                   const ProgramSession& session) {
    const double figure = reportThroughput(state, seconds);
    if (baseline > 0) state.counters["pct_of_baseline"] = 100.0 * figure / baseline;
    state.counters["program_peak_MB"] = double(session.peakKb()) / 1024.0;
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
    baselineMBps = reportThroughput(state, total);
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
    reportProgram(state, total, baselineMBps, session);
}

// The file the send benchmarks read, written once.
bool writeBigFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (qint64 written = 0; written < FileSize; written += Chunk)
        if (file.write(pattern()) != Chunk) return false;
    return true;
}

// The receiving peer: connects, reads FileSize bytes in pieces of up to
// 1 MiB and, when asked to, acknowledges each read with the count so far
// modulo 2^32. Seconds from the connect to the last byte; negative on failure.
double receiveAndAcknowledge(quint16 port, bool acknowledge) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    timeval patience{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    QElapsedTimer clock;
    clock.start();
    qint64 received = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        QByteArray buffer(Chunk, Qt::Uninitialized);
        while (received < FileSize) {
            const ssize_t got = ::recv(fd, buffer.data(), size_t(buffer.size()), 0);
            if (got <= 0) break;
            received += got;
            const quint32 ack = htonl(quint32(received));
            if (acknowledge && ::send(fd, &ack, sizeof ack, MSG_NOSIGNAL) != sizeof ack) break;
        }
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ::close(fd);
    return received == FileSize ? seconds : -1;
}

// The send baseline: the same bytes from a file into a loopback socket, in
// pieces of 1 MiB (the program's block), read without acknowledgements.
void BM_RawFileToSocket(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.bin"));
    if (!writeBigFile(path)) {
        state.SkipWithError("can't write the file");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        quint16 port = 0;
        const int listener = listenLoopback(port);
        if (listener < 0) {
            state.SkipWithError("no loopback port");
            return;
        }
        double seconds = -1;
        std::thread receiver([&] { seconds = receiveAndAcknowledge(port, false); });
        const int fd = ::accept(listener, nullptr, nullptr);
        QFile file(path);
        if (fd >= 0 && file.open(QIODevice::ReadOnly)) {
            QByteArray block(Chunk, Qt::Uninitialized);
            bool failed = false;
            while (!failed) {
                const qint64 n = file.read(block.data(), Chunk);
                if (n <= 0) break;
                for (qint64 at = 0; at < n && !failed;) {
                    const ssize_t sent =
                        ::send(fd, block.constData() + at, size_t(n - at), MSG_NOSIGNAL);
                    failed = sent <= 0;
                    at += sent > 0 ? sent : 0;
                }
            }
        }
        receiver.join();
        if (fd >= 0) ::close(fd);
        ::close(listener);
        if (seconds < 0) {
            state.SkipWithError("the copy failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    sendBaselineMBps = reportThroughput(state, total);
}

// The port of the program's offer "... DCC SEND name ADDRESS PORT SIZE".
quint16 offeredPort(const QByteArray& line) {
    const QList<QByteArray> words = line.simplified().split(' ');
    return words.size() >= 3 ? quint16(words.at(words.size() - 2).toUInt()) : 0;
}

// A peer asks the program for a sound; the program offers it over DCC from
// its sound folder, and the peer in a thread takes it, acknowledging as it reads.
void BM_SendThroughProgram(benchmark::State& state) {
    ProgramSession session;
    const QString sounds = session.home() + QStringLiteral("/sounds/");
    if (!QDir().mkpath(sounds) || !writeBigFile(sounds + QStringLiteral("big.wav"))) {
        state.SkipWithError("can't write the file");
        return;
    }
    const QString error =
        session.start(QString::fromLatin1(Me),
                      "[SOUND]\r\nraccept=1\r\npdefaultsoundpath=" + sounds.toUtf8() + "\r\n");
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const QByteArray peer = "peer" + QByteArray::number(++round);
        session.send(":" + peer + "!p@h.example PRIVMSG " + Me + " :!" + Me + " big.wav\r\n");
        const quint16 port = offeredPort(session.lineWith("PRIVMSG " + peer +
                                                              " :\x01"
                                                              "DCC SEND",
                                                          15000));
        if (port == 0) {
            state.SkipWithError("the program offered no file");
            return;
        }
        std::atomic<bool> finished = false;
        double seconds = -1;
        std::thread receiver([&] {
            seconds = receiveAndAcknowledge(port, true);
            finished = true;
        });
        session.runUntil([&] { return finished.load(); }, 120000);
        receiver.join();
        if (seconds < 0) {
            state.SkipWithError("the program did not send the whole file");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    reportProgram(state, total, sendBaselineMBps, session);
}

} // namespace

BENCHMARK(BM_RawSocketToFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveThroughProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFileToSocket)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendThroughProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
