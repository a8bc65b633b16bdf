// DCC file transfers over loopback, 1 GiB each way through FileTransfers,
// each beside a baseline measured in the same run: plain blocking socket
// calls moving the same bytes between the socket and a file. The peer runs
// in a thread of its own, as another program would, and waits for the
// acknowledgements as a real peer does. MB/s counts 10^6 bytes from
// connect to the last acknowledgement.
#include "../fuzz/nullsinks.h"
#include "benchmain.h"
#include "dcc/dcclink.h"
#include "dcc/dccoffer.h"
#include "dcc/filetransfers.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// 1 MiB: the read and write size for the baselines, and the peer's send block.
constexpr qint64 Chunk = 1 << 20;

qint64 transferSize() {
    // Returns 0 when unset or not a number, so values of 0 or below fall back to 1024 MiB; for
    // example, 64 gives 67,108,864 bytes.
    const qint64 mib = qEnvironmentVariableIntValue("ZEPHLIN_DCC_BENCH_MIB");
    return (mib > 0 ? mib : 1024) << 20;
}

QTemporaryDir& scratch() {
    // Beside the work tree's disk, not in memory.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_dcc-XXXXXX"));
    // Static, so every benchmark writes into the same folder.
    return dir;
}

struct Link : zephlin::DccLink {
    void sendLine(const QString&) override {}
    void setStatus(const QString&) override {}
    QString defaultNick() const override { return QStringLiteral("me"); }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    void fireChatEvent(zephlin::Tpickeritem*, const QString&, const QStringList&) override {}
    void ignoreUser(const QString&, const QString&) override {}
    void redispatch(const QString&) override {}
    QString formatDccChatLine(const QString&, const QString& line) override { return line; }
};

int listenLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port stays 0, so the kernel picks a free one and getsockname reads it back. Any failure
    // aborts the run.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port = ntohs(address.sin_port);
    return fd;
}

int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    // Blocking connect; it needs a listener already bound, and a failure aborts.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    return fd;
}

bool sendAll(int fd, const char* data, qint64 n) {
    while (n > 0) {
        // Loops over partial sends. MSG_NOSIGNAL turns a closed peer into an error return instead
        // of SIGPIPE; an error or a zero return gives false.
        const ssize_t sent = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        n -= sent;
    }
    return true;
}

// A peer sender: accepts one connection, streams size bytes while reading
// acknowledgements, then waits for the one that covers everything.
struct PeerSender {
    int listener = -1;
    int port = 0;
    // Written by the thread and read after wait(). It stays 0 unless every byte was acknowledged,
    // and report() then skips the iteration.
    std::atomic<double> seconds{0};
    std::thread thread;

    PeerSender(qint64 size, std::function<void()> finished) {
        // Listens before the thread starts, so the port is known when the constructor returns; the
        // thread then blocks in accept.
        listener = listenLoopback(port);
        thread = std::thread([this, size, finished] {
            const int fd = ::accept(listener, nullptr, nullptr);
            // The clock starts at accept, so connection setup is inside the timed span.
            const auto start = Clock::now();
            if (run(fd, size))
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ::close(fd);
            finished();
        });
    }
    ~PeerSender() {
        // Joins before closing the listener, which the thread may still be blocked on.
        wait();
        ::close(listener);
    }
    void wait() {
        if (thread.joinable()) thread.join();
    }
    static bool run(int fd, qint64 size) {
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        static const QByteArray block(Chunk, 'x');
        qint64 sent = 0;
        qint64 acked = 0;
        zephlin::AckReader acks;
        char in[4096];
        const int limitMs = 120000;
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (acked < size && Clock::now() < deadline) {
            // POLLOUT is asked for only while bytes remain; after that the loop only waits for
            // acknowledgements.
            pollfd p{fd, short(POLLIN | (sent < size ? POLLOUT : 0)), 0};
            // A one-second poll timeout rechecks the 120 s deadline; errors also just loop.
            if (::poll(&p, 1, 1000) <= 0) continue;
            if (p.revents & POLLIN) {
                const ssize_t n = ::recv(fd, in, sizeof in, 0);
                if (n <= 0) return false;
                // The callback runs for each acknowledgement found in the bytes read; unwrapAck
                // gets the previous total along with the wire value and returns the new total.
                acks.feed(in, n, [&](quint32 wire) {
                    acked = zephlin::unwrapAck(wire, acked);
                    return true;
                });
            }
            if ((p.revents & POLLOUT) && sent < size) {
                const ssize_t n = ::send(fd, block.constData(),
                                         size_t(std::min(Chunk, size - sent)), MSG_NOSIGNAL);
                if (n > 0) sent += n;
            }
        }
        // Success needs an acknowledgement equal to the full size, not just the bytes having been
        // sent.
        return acked == size;
    }
};

// A peer receiver: connects, reads everything, acknowledges every read.
struct PeerReceiver {
    std::atomic<double> seconds{0};
    std::thread thread;

    PeerReceiver(int port, qint64 size, std::function<void()> finished) {
        thread = std::thread([port, size, finished, this] {
            const int fd = connectLoopback(port);
            const auto start = Clock::now();
            QByteArray buffer(Chunk, Qt::Uninitialized);
            qint64 received = 0;
            while (received < size) {
                const ssize_t n = ::recv(fd, buffer.data(), size_t(Chunk), 0);
                if (n <= 0) break;
                received += n;
                // Acknowledges the running total after every read; only the first four bytes of
                // the encoding are sent.
                const QByteArray ack = zephlin::encodeAck(received);
                sendAll(fd, ack.constData(), 4);
            }
            // Time is recorded only when the full size arrived; a short read leaves seconds at 0.
            if (received == size)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ::close(fd);
            finished();
        });
    }
    ~PeerReceiver() { wait(); }
    void wait() {
        if (thread.joinable()) thread.join();
    }
};

QString sourceFile() {
    static const QString path = [] {
        const QString file = scratch().filePath(QStringLiteral("source.bin"));
        QFile out(file);
        const QByteArray block(Chunk, 'y');
        if (!out.open(QIODevice::WriteOnly)) std::abort();
        // Whole Chunk blocks; transferSize always counts whole MiB, so the file matches it
        // exactly.
        for (qint64 written = 0; written < transferSize(); written += Chunk)
            out.write(block);
        return file;
    }();
    return path;
}

// Filled by the baseline benchmarks and read by their FileTransfers counterparts, which must run
// after them.
double baselineReceive = 0;
double baselineSend = 0;

// Figures over all iterations: total bytes over total time.
struct Figures {
    double seconds = 0;
    qint64 bytes = 0;
    // For example, 1,073,741,824 bytes in 2 s is 536.9 MB/s.
    double mbps() const { return seconds > 0 ? double(bytes) / 1e6 / seconds : 0; }
};

void report(benchmark::State& state, Figures& figures, double seconds, qint64 bytes) {
    // Seconds of 0 means the peer never saw the transfer complete.
    if (seconds <= 0) {
        state.SkipWithError("the transfer did not complete");
        return;
    }
    state.SetIterationTime(seconds);
    figures.seconds += seconds;
    figures.bytes += bytes;
}

void finish(benchmark::State& state, const Figures& figures, double* baseline, double reference) {
    state.counters["MB/s"] = figures.mbps();
    // A baseline run stores its rate; the other runs report their rate as a fraction of that, only
    // once a reference exists.
    if (baseline)
        *baseline = figures.mbps();
    else if (reference > 0)
        state.counters["of_baseline"] = figures.mbps() / reference;
}

void runLoop(QEventLoop& loop) {
    // Quits after 180 s if finished never fires, so a stuck transfer ends the iteration instead of
    // hanging.
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_ReceiveBaseline(benchmark::State& state) {
    const qint64 size = transferSize();
    const QString target = scratch().filePath(QStringLiteral("baseline-in.bin"));
    Figures figures;
    for (auto _ : state) {
        // The finished callback does nothing: this thread receives with blocking calls, with no
        // event loop to wake.
        PeerSender peer(size, [] {});
        const int fd = connectLoopback(peer.port);
        const int out =
            ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QByteArray buffer(Chunk, Qt::Uninitialized);
        qint64 received = 0;
        while (received < size) {
            const ssize_t n = ::recv(fd, buffer.data(), size_t(Chunk), 0);
            // Stops on an error, end of stream or a short write.
            if (n <= 0 || ::write(out, buffer.constData(), size_t(n)) != n) break;
            received += n;
        }
        // A single acknowledgement of the whole count after all the data, which is what the peer
        // waits for.
        const QByteArray ack = zephlin::encodeAck(received);
        sendAll(fd, ack.constData(), 4);
        ::close(out);
        char drain;
        (void)::recv(fd, &drain, 1, 0); // until the peer has it and closes
        ::close(fd);
        // Joined before reading seconds.
        peer.wait();
        report(state, figures, peer.seconds, size);
        QFile::remove(target);
    }
    finish(state, figures, &baselineReceive, 0);
}

void BM_ReceiveThroughFileTransfers(benchmark::State& state) {
    const qint64 size = transferSize();
    zephlin::Settings settings;
    Link link;
    NullFrontEnd ui;
    zephlin::FileTransfers transfers(link, ui, settings, scratch().path());
    Figures figures;
    for (auto _ : state) {
        QEventLoop loop;
        {
            PeerSender peer(size, [&loop] {
                // finished runs on the peer's thread; the queued call makes the loop's own thread
                // perform the quit.
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            const QString text =
                QStringLiteral("DCC SEND in.bin 2130706433 %1 %2").arg(peer.port).arg(size);
            transfers.handlefileoffer(QString(), QStringLiteral("peer"), QStringLiteral("u@h"),
                                      text);
            // Leaving the block destroys the peer, which joins its thread before the file is
            // checked.
            runLoop(loop);
            report(state, figures, peer.seconds, size);
        }
        if (QFileInfo(transfers.receivedFilesFolder() + QStringLiteral("in.bin")).size() != size)
            state.SkipWithError("the file is not whole");
        // Closes the transfer and removes it from the receiving table, so each iteration starts
        // with an empty table.
        transfers.closealltransfers();
        transfers.removeSelected(zephlin::TransferTable::Receiving, {0});
        QFile::remove(transfers.receivedFilesFolder() + QStringLiteral("in.bin"));
    }
    finish(state, figures, nullptr, baselineReceive);
}

void BM_SendBaseline(benchmark::State& state) {
    const qint64 size = transferSize();
    const QString source = sourceFile();
    Figures figures;
    for (auto _ : state) {
        int port = 0;
        const int listener = listenLoopback(port);
        PeerReceiver peer(port, size, [] {});
        // The peer thread connects on its own, so this accept does not block for long.
        const int fd = ::accept(listener, nullptr, nullptr);
        const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY);
        QByteArray buffer(Chunk, Qt::Uninitialized);
        ssize_t n = 0;
        while ((n = ::read(in, buffer.data(), size_t(Chunk))) > 0)
            if (!sendAll(fd, buffer.constData(), n)) break;
        ::close(in);
        char drain[4096];
        // Reads until the peer closes, which it does after receiving everything, so its timing
        // includes the last acknowledgements.
        while (::recv(fd, drain, sizeof drain, 0) > 0) {
        }
        ::close(fd);
        ::close(listener);
        peer.wait();
        report(state, figures, peer.seconds, size);
    }
    finish(state, figures, &baselineSend, 0);
}

void BM_SendThroughFileTransfers(benchmark::State& state) {
    const qint64 size = transferSize();
    const QString source = sourceFile();
    zephlin::Settings settings;
    // The first port FileTransfers tries when it listens for a send.
    settings.dcc.portfirst = 22000;
    Link link;
    NullFrontEnd ui;
    zephlin::FileTransfers transfers(link, ui, settings, scratch().path());
    Figures figures;
    for (auto _ : state) {
        if (!transfers.sendfile(QStringLiteral("peer"), QStringLiteral("source.bin"),
                                scratch().path(), false)) {
            state.SkipWithError("nothing was offered");
            break;
        }
        QEventLoop loop;
        {
            // value(0) yields 0 if no port is listening.
            PeerReceiver peer(transfers.listeningPorts().value(0), size, [&loop] {
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            runLoop(loop);
            report(state, figures, peer.seconds, size);
        }
        transfers.closealltransfers();
        transfers.removeSelected(zephlin::TransferTable::Sending, {0});
    }
    finish(state, figures, nullptr, baselineSend);
}

} // namespace

// Registration order puts each baseline before its FileTransfers counterpart, which needs the
// baseline's rate.
BENCHMARK(BM_ReceiveBaseline)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveThroughFileTransfers)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendBaseline)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendThroughFileTransfers)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
