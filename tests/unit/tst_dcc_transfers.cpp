// File transfers over loopback: our sender to our receiver through the CTCP
// lines each side sends, resume (also past 4 GiB), passive offers, IPv6,
// hostile raw peers, the offer questions in order, and the supervisors on
// an injected clock.
#include "dcc/dccoffer.h"
#include "dcc/filetransfers.h"
#include "dcc/transfer.h"
#include "settings/settings.h"
#include "support/freeports.h"
#include "support/recorders.h"
#include "unit/dcctransferlink.h"

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QTimer>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zephlin;

namespace {
// Upper bound in milliseconds for the QTRY waits on whole transfers; the other QTRY checks keep
// QTest's default wait.
constexpr int TransferTimeoutMs = 30000;

// The seed is the same on every call, so a given size always yields the same bytes; both the
// sender's file and the expected received content come from here.
QByteArray randomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// A file that cannot be opened reads as the text <missing>, which no expected content here equals,
// so even the empty-file row fails when nothing was saved.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the file opened and every byte was written; an empty array counts as written once
// the file exists.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One user: its FileTransfers on a clock the test moves.
struct Side {
    QTemporaryDir dir;
    Settings settings;
    RecordingDccLink link;
    RecordingFrontEnd ui;
    // Milliseconds on the injected clock; it moves only through tick or when a test writes to it
    // directly.
    qint64 now = 1'000'000;
    // Declared after dir, settings, link and ui, which its constructor takes, so those are built
    // first.
    FileTransfers transfers;

    explicit Side(const QString& nick, int firstPort)
        : link(nick), transfers(link, ui, settings, dir.path()) {
        // setClock hands FileTransfers this lambda, and the tests then move time by changing now,
        // so tick can jump minutes ahead in one step.
        transfers.setClock([this] { return now; });
        settings.dcc.portfirst = firstPort;
        // Lines the link hands back for a second pass re-enter through deliver, as a fresh server
        // line would.
        link.onRedispatch = [this](const QString& line) { deliver(line); };
    }
    // The sending folder with a trailing slash, so a file name can be appended directly.
    QString folder() const { return dir.path() + u'/'; }
    QString received() const { return transfers.receivedFilesFolder(); }
    // A server line ":nick!u@h PRIVMSG me :\1TEXT\1" handed to the handlers.
    void deliver(const QString& line) {
        // The nick is the text between the leading ':' and the first '!'; for ":alice!u@h ..."
        // that gives alice.
        const QString nick = line.mid(1, line.indexOf(u'!') - 1);
        const qsizetype start = line.indexOf(QChar(1));
        // Takes everything after the first \1 except the last character, which must be the closing
        // \1: ":a!u@h PRIVMSG b :\1DCC SEND x 1 2 3\1" gives DCC SEND x 1 2 3.
        const QString text = line.mid(start + 1, line.size() - start - 2);
        // Matching uses a lower-cased copy, so DCC, dcc or Dcc all reach the same handler, while
        // the handler still gets the text as sent.
        const QString lower = text.toLower();
        // Lines matching none of the three prefixes are dropped; "dcc resume" has no trailing
        // space, unlike the other two prefixes.
        if (lower.startsWith(QLatin1String("dcc send ")))
            transfers.handlefileoffer(line, nick, QStringLiteral("u@h"), text);
        else if (lower.startsWith(QLatin1String("dcc resume")))
            transfers.handleresumerequest(nick, text);
        else if (lower.startsWith(QLatin1String("dcc accept ")))
            transfers.handleresumeaccept(nick, text);
    }
    // Wraps text in \1 markers inside a PRIVMSG line from nick to this side and handles it at
    // once, with no peer and no event-loop turn.
    void offerFrom(const QString& nick, const QString& text) {
        deliver(u':' + nick + QStringLiteral("!u@h PRIVMSG ") + link.nick +
                QStringLiteral(" :\x01") + text + QChar(1));
    }
    // Id of the newest row on that page, or 0 when the page has no rows.
    TransferTable::RowId lastRow(TransferTable::Direction page) {
        TransferTable& table =
            page == TransferTable::Sending ? transfers.outbound() : transfers.inbound();
        return table.rows() ? table.idAt(table.rows() - 1) : 0;
    }
    QString status(TransferTable::Direction page) {
        TransferTable& table =
            page == TransferTable::Sending ? transfers.outbound() : transfers.inbound();
        return table.cell(lastRow(page), TransferTable::Status);
    }
    // Short state word for the newest row, such as done, receiving or killed by sender, as opposed
    // to the longer Status cell text.
    QString state(TransferTable::Direction page) {
        return transfers.stateText(page, lastRow(page));
    }
    // Advances the clock and then runs the outbound and inbound supervisor timers once each, in
    // that order, with nothing else happening between the steps.
    void tick(qint64 ms) {
        now += ms;
        transfers.dccfileouttimerTimer();
        transfers.dccfileintimerTimer();
    }
};

// Two users whose PRIVMSG CTCP lines reach each other after the handler
// that sent them has returned, as over a server.
struct Pair {
    // alice is built before bob, in declaration order; each side takes its own free port block.
    Side alice{QStringLiteral("alice"), freePortBlock()};
    Side bob{QStringLiteral("bob"), freePortBlock()};
    Pair() {
        route(alice, bob);
        route(bob, alice);
    }
    // Replaces from's outgoing-line hook: only PRIVMSG lines cross, each rewritten as the server
    // line the other side would receive.
    static void route(Side& from, Side& to) {
        from.link.onLine = [&from, &to](const QString& line) {
            if (!line.startsWith(QLatin1String("PRIVMSG "))) return;
            // Keeps everything after the first " :", \1 markers included, so deliver on the other
            // side can find them.
            const QString text = line.mid(line.indexOf(QLatin1String(" :")) + 2);
            const QString server = u':' + from.link.nick + QStringLiteral("!u@h PRIVMSG ") +
                                   to.link.nick + QStringLiteral(" :") + text;
            // Posted with zero delay on to's transfers, so delivery waits for the event loop and
            // the sending handler has already returned; the lambda holds to by reference, so the
            // Pair must outlive any pending delivery.
            QTimer::singleShot(0, &to.transfers, [&to, server] { to.deliver(server); });
        };
    }
};

// A peer that sends bytes on whatever connects, and keeps what comes back.
struct RawSender : QObject {
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    // Bytes written in one go to the connection; when empty, the peer connects and stays silent.
    QByteArray payload;
    QByteArray acks;
    // When set, the peer closes right after queuing payload; peerClosingHalfWay uses this to cut a
    // 1000-byte offer at 500 bytes.
    bool closeAfter = false;

    explicit RawSender(QByteArray bytes, const QHostAddress& at = QHostAddress::LocalHost)
        : payload(std::move(bytes)) {
        server.listen(at);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Keeps only the newest connection; each test here connects to a RawSender once.
            peer = server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [this] { acks += peer->readAll(); });
            if (!payload.isEmpty()) peer->write(payload);
            if (closeAfter) peer->disconnectFromHost();
        });
    }
    int port() const { return server.serverPort(); }
    // Reads the last four bytes received as a big-endian number, the newest acknowledgement; with
    // fewer than four bytes it returns 0, and only the tail is read, so earlier acks do not
    // matter.
    quint32 lastAck() const {
        return acks.size() < 4 ? 0 : qFromBigEndian<quint32>(acks.constData() + acks.size() - 4);
    }
};

// A receiver that connects to an offer and acknowledges as told.
struct RawReceiver : QObject {
    QTcpSocket socket;
    // Running total of bytes read, updated before onData runs, so the callback sees a count that
    // includes the current read.
    qint64 received = 0;
    std::function<void(RawReceiver&)> onData;

    // Hooks readyRead before connecting, so the first bytes are counted too.
    void connectTo(int port) {
        connect(&socket, &QTcpSocket::readyRead, this, [this] {
            received += socket.readAll().size();
            if (onData) onData(*this);
        });
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
    // Sends position in the form encodeAck gives, and flushes so the bytes reach the socket
    // without waiting for the event loop.
    void ack(qint64 position) {
        socket.write(encodeAck(position));
        socket.flush();
    }
};

// A sender on its own thread that writes as fast as the kernel takes the
// bytes, as a peer on another machine does, and reads until we close.
struct ThreadSender {
    // Stays -1 until socket() succeeds; port stays 0 when bind, listen or getsockname fails, which
    // the test checks.
    int listener = -1;
    quint16 port = 0;
    std::atomic<bool> stop = false;
    std::thread thread;

    explicit ThreadSender(qint64 size) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Binds to loopback with port 0 left from the zero initialisation, so the kernel picks a
        // free port, which getsockname then reads back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        // The thread starts only after the port is known; on any failure above there is no thread,
        // and the destructor skips the join.
        thread = std::thread([this, size] { serve(size); });
    }
    ~ThreadSender() {
        // stop ends the send and read loops at their next check; shutting the listener down lets a
        // serve still waiting in accept return, so the join can finish.
        stop = true;
        ::shutdown(listener, SHUT_RDWR);
        if (thread.joinable()) thread.join();
        ::close(listener);
    }
    void serve(qint64 size) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) return;
        // A 200 ms receive timeout bounds each recv below, so the stop flag is checked regularly.
        timeval wait{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // Sends from a single 1 MiB block of 'z', each call asking for at most what remains: 32
        // MiB takes at least 32 calls, and more when the kernel accepts only part of a block.
        const QByteArray block(1 << 20, 'z');
        for (qint64 sent = 0; sent < size && !stop;) {
            const ssize_t n =
                ::send(fd, block.constData(), size_t(std::min<qint64>(block.size(), size - sent)),
                       MSG_NOSIGNAL);
            // A send error or zero stops the sending; the receiver closing early ends up here.
            if (n <= 0) break;
            sent += n;
        }
        char acks[4096];
        // Reads and discards acknowledgements until the receiver closes (recv returns 0), stop is
        // set or 500 reads pass; timeouts count as reads, so a silent peer holds it about 100 s at
        // most.
        for (int reads = 0; reads < 500 && !stop; ++reads)
            if (::recv(fd, acks, sizeof acks, 0) == 0) break;
        ::close(fd);
    }
};

} // namespace

// Each slot starts from fresh Sides or a fresh Pair, so no state carries over between tests.
class TestDccTransfers : public QObject {
    Q_OBJECT
private slots:
    void ourSenderToOurReceiver_data();
    void ourSenderToOurReceiver();
    void automaticReceiveNeverOverwrites();
    void resumeAnsweredFromThePrompt();
    void resumePast4GiB();
    void resumeRequestsExpireAndPassiveResume();
    void passiveOffersBothWays();
    void inboundIPv6Offer();
    void peerSendingMoreThanOffered();
    void peerClosingHalfWay();
    void fastSenderLeavesTheEventLoopTurns();
    void peerSendingNothing();
    void offersNobodyTakes();
    void acknowledgementBeyondWhatWasSent();
    void sendIsDoneOnlyOnTheLastAcknowledgement();
    void questionsAnsweredInOrder();
    void droppedReplayDoesNotStrandQueue();
    void toolButtons();
    void closingAllDropsEverything();
};

// Columns give the name as offered, the name it is saved under, the size and the sender's block
// size; 3000000 bytes in 4096-byte blocks is 732 full blocks and a last one of 1728, while 8192 *
// 4 is exactly four whole blocks.
void TestDccTransfers::ourSenderToOurReceiver_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("block");
    QTest::newRow("3 MB in 4 KiB blocks") << "data.bin"
                                          << "data.bin" << qint64(3000000) << qint64(4096);
    QTest::newRow("whole blocks") << "w.bin"
                                  << "w.bin" << qint64(8192 * 4) << qint64(8192);
    QTest::newRow("1 MiB blocks") << "big.bin"
                                  << "big.bin" << qint64(5 << 20) << qint64(1 << 20);
    QTest::newRow("one byte") << "one"
                              << "one" << qint64(1) << qint64(1 << 20);
    QTest::newRow("empty file") << "empty.txt"
                                << "empty.txt" << qint64(0) << qint64(4096);
    // The blank in my song.wav is saved as an underscore.
    QTest::newRow("blanks in the name") << "my song.wav"
                                        << "my_song.wav" << qint64(7000) << qint64(4096);
}

void TestDccTransfers::ourSenderToOurReceiver() {
    QFETCH(QString, file);
    QFETCH(QString, saved);
    QFETCH(qint64, size);
    QFETCH(qint64, block);
    Pair p;
    const QByteArray bytes = randomBytes(size);
    QVERIFY(writeFile(p.alice.folder() + file, bytes));
    // Sender block size for this row; 5 << 20 in 1 << 20 blocks is five 1 MiB blocks.
    p.alice.transfers.setBlockSize(block);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(p.alice.transfers.sendfile("bob", file, p.alice.dir.path(), false));
    // Both sides run on this one thread through the event loop that QTRY spins; the sender reaches
    // done first and the receiver is checked after it.
    QTRY_COMPARE_WITH_TIMEOUT(p.alice.state(TransferTable::Sending), QStringLiteral("done"),
                              TransferTimeoutMs);
    QTRY_COMPARE(p.bob.state(TransferTable::Receiving), QStringLiteral("done"));
    const qint64 took = elapsed.elapsed();
    QCOMPARE(readFile(p.bob.received() + saved), bytes);
    // Progress is drawn by the refresh timer, a few times a second: never
    // once per block.
    const quint64 refreshes = quint64(took / 250 + 2);
    // Three cell changes per refresh plus 12: a 1000 ms transfer gives refreshes = 1000 / 250 + 2
    // = 6 and allows 3 * 6 + 12 = 30 changes on each side, against 733 blocks for the 3 MB row.
    const quint64 allowed = 3 * refreshes + 12;
    QVERIFY2(p.alice.transfers.outbound().cellChanges() <= allowed,
             qPrintable(QString::number(p.alice.transfers.outbound().cellChanges())));
    QVERIFY(p.bob.transfers.inbound().cellChanges() <= allowed);

    // Moving the clock 5001 ms lets the receiving row show its final Status, status line and
    // finish event; peerClosingHalfWay shows that 5000 alone is not enough.
    p.bob.tick(5001);
    const QString path = p.bob.received() + saved;
    QCOMPARE(p.bob.status(TransferTable::Receiving), QStringLiteral("Done."));
    QCOMPARE(p.bob.link.lastStatus(), "Successfully Received " + path + " from alice.");
    const TransferTable& in = p.bob.transfers.inbound();
    QCOMPARE(in.cell(in.idAt(0), TransferTable::Done), QString::number(size));
    QCOMPARE(in.cell(in.idAt(0), TransferTable::Completed), QStringLiteral("100%"));
    QVERIFY(p.bob.link.eventNames().contains("Inbound DCC File Transfer Finish"));
    QCOMPARE(p.bob.transfers.inboundCount(), 0);

    // The sending side is ticked 10001 ms before its Done. status and finish event are checked.
    p.alice.tick(10001);
    QCOMPARE(p.alice.status(TransferTable::Sending), QStringLiteral("Done."));
    QCOMPARE(p.alice.link.lastStatus(), "File Successfully Sent to bob(" + file + ")");
    // The event names in order: the offer, the completed send, then the finish once the row has
    // settled.
    QCOMPARE(p.alice.link.eventNames(), (QStringList{"Sending File to User", "File Sent",
                                                     "Outbound DCC File Transfer Finish"}));
    QCOMPARE(p.alice.transfers.outboundCount(), 0);
}

void TestDccTransfers::automaticReceiveNeverOverwrites() {
    Pair p;
    // Bob's received folder is made by hand so two files can already sit under the offered name.
    QVERIFY(QDir().mkpath(p.bob.received()));
    QVERIFY(writeFile(p.bob.received() + "song.wav", "old"));
    QVERIFY(writeFile(p.bob.received() + "song (1).wav", "older"));
    const QByteArray bytes = randomBytes(10000);
    QVERIFY(writeFile(p.alice.folder() + "song.wav", bytes));
    QVERIFY(p.alice.transfers.sendfile("bob", "song.wav", p.alice.dir.path(), false));
    QTRY_COMPARE_WITH_TIMEOUT(p.bob.state(TransferTable::Receiving), QStringLiteral("done"),
                              TransferTimeoutMs);
    QCOMPARE(readFile(p.bob.received() + "song.wav"), QByteArray("old"));
    QCOMPARE(readFile(p.bob.received() + "song (1).wav"), QByteArray("older"));
    // With song.wav and song (1).wav taken, the new file lands at song (2).wav and neither old
    // file changes.
    QCOMPARE(readFile(p.bob.received() + "song (2).wav"), bytes);
    const TransferTable& in = p.bob.transfers.inbound();
    QCOMPARE(in.cell(in.idAt(0), TransferTable::FileName), p.bob.received() + "song (2).wav");
}

void TestDccTransfers::resumeAnsweredFromThePrompt() {
    Pair p;
    const QByteArray bytes = randomBytes(5000);
    QVERIFY(writeFile(p.alice.folder() + "file.bin", bytes));
    QVERIFY(QDir().mkpath(p.bob.received()));
    QVERIFY(writeFile(p.bob.received() + "file.bin", bytes.left(1000)));
    // With fileinboundaction at 1, each offer becomes a question in ui.fileOffers, and
    // answerPending gives the answers queued here.
    p.bob.settings.dcc.fileinboundaction = 1;
    // Resume into the folder that already holds the first 1000 bytes.
    p.bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Resume, p.bob.received()});
    QVERIFY(p.alice.transfers.sendfile("bob", "file.bin", p.alice.dir.path(), false));
    // The first port alice listens on, which her offer names and which the RESUME and ACCEPT lines
    // must repeat.
    const int port = p.alice.transfers.listeningPorts().value(0);
    QTRY_COMPARE(p.bob.ui.fileOffers.size(), 1);
    QCOMPARE(p.bob.ui.fileOffers[0].size, qint64(5000));
    QCOMPARE(p.bob.ui.answerPending(), 1);
    // The resume request goes out as soon as the answer is given, naming the port and the 1000
    // bytes held; both lines call the file file.ext.
    QCOMPARE(p.bob.link.ctcps(),
             QStringList{QStringLiteral("DCC RESUME file.ext %1 1000").arg(port)});
    QCOMPARE(p.bob.transfers.resumeRequestCount(), 1);
    // value(1) because alice's first CTCP is the offer itself and the second is her acceptance.
    QTRY_COMPARE(p.alice.link.ctcps().value(1),
                 QStringLiteral("DCC ACCEPT file.ext %1 1000").arg(port));
    QTRY_COMPARE_WITH_TIMEOUT(p.alice.state(TransferTable::Sending), QStringLiteral("done"),
                              TransferTimeoutMs);
    QTRY_COMPARE(p.bob.state(TransferTable::Receiving), QStringLiteral("done"));
    QCOMPARE(readFile(p.bob.received() + "file.bin"), bytes);
    QCOMPARE(p.bob.transfers.resumeRequestCount(), 0);
    // Only the missing part travelled.
    const TransferTable& in = p.bob.transfers.inbound();
    // Done shows the full 5000 even though 4000 crossed the wire, and the sender still has a
    // single row: the resume continues the first offer.
    QCOMPARE(in.cell(in.idAt(0), TransferTable::Done), QStringLiteral("5000"));
    QCOMPARE(p.alice.transfers.outbound().rows(), 1);
}

void TestDccTransfers::resumePast4GiB() {
    // Sparse files: only the last 3 MiB are real, and only they travel, so
    // every acknowledgement has wrapped past 2^32.
    constexpr qint64 Size = (qint64(4) << 30) + (3 << 20) + 123;
    // Size = 4294967296 + 3145728 + 123 = 4298113147 and Have = 4294967296 + 1048576 = 4296015872,
    // so 2097275 bytes remain to travel, all of them above 2^32.
    constexpr qint64 Have = (qint64(4) << 30) + (1 << 20);
    Pair p;
    // tail fills the last 3 MiB of the source, starting at 4298113147 - 3145728 = 4294967419.
    const QByteArray tail = randomBytes(3 << 20);
    {
        QFile source(p.alice.folder() + "huge.img");
        QVERIFY(source.open(QIODevice::WriteOnly));
        // resize extends the file without writing it, so the source is sparse where the filesystem
        // allows it; only the tail is written.
        QVERIFY(source.resize(Size));
        QVERIFY(source.seek(Size - tail.size()));
        QCOMPARE(source.write(tail), qint64(tail.size()));
        QVERIFY(QDir().mkpath(p.bob.received()));
        QFile partial(p.bob.received() + "huge.img");
        QVERIFY(partial.open(QIODevice::WriteOnly));
        // Bob's partial copy is zeros up to Have; the test never checks that region.
        QVERIFY(partial.resize(Have));
    }
    p.bob.settings.dcc.fileinboundaction = 1;
    p.bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Resume, p.bob.received()});
    QVERIFY(p.alice.transfers.sendfile("bob", "huge.img", p.alice.dir.path(), false));
    QTRY_COMPARE(p.bob.ui.fileOffers.size(), 1);
    QCOMPARE(p.bob.ui.fileOffers[0].size, Size);
    // The return value is ignored here; the check below is on the RESUME line.
    p.bob.ui.answerPending();
    // The resume position is sent as the full number 4296015872.
    QVERIFY(p.bob.link.ctcps().value(0).endsWith(" " + QString::number(Have)));
    QTRY_COMPARE_WITH_TIMEOUT(p.alice.state(TransferTable::Sending), QStringLiteral("done"),
                              TransferTimeoutMs);
    QTRY_COMPARE(p.bob.state(TransferTable::Receiving), QStringLiteral("done"));
    QFile result(p.bob.received() + "huge.img");
    QCOMPARE(result.size(), Size);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // What travelled is the source from the resume point on.
    QVERIFY(result.seek(Have));
    // Have - 4294967419 = 1048453 bytes into tail is where the resume starts, leaving 2097275
    // bytes to compare.
    QCOMPARE(result.readAll(), tail.mid(Have - (Size - tail.size())));
    // After the row settles, Done must show the full 4298113147.
    p.bob.tick(5001);
    QCOMPARE(p.bob.transfers.inbound().cell(p.bob.lastRow(TransferTable::Receiving),
                                            TransferTable::Done),
             QString::number(Size));
}

void TestDccTransfers::resumeRequestsExpireAndPassiveResume() {
    // A lone Side: offers arrive through offerFrom, and replies only collect in bob.link with
    // nobody answering.
    Side bob(QStringLiteral("bob"), freePortBlock());
    QVERIFY(QDir().mkpath(bob.received()));
    QVERIFY(writeFile(bob.received() + "a.bin", QByteArray(400, 'a')));
    QVERIFY(writeFile(bob.received() + "p.bin", QByteArray(400, 'p')));
    bob.settings.dcc.fileinboundaction = 1;
    // Two Resume answers with no folder, one for each offer below.
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Resume, {}});
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Resume, {}});
    // An active offer on port 1 for 1000 bytes, against the 400 held in a.bin.
    bob.offerFrom("alice", "DCC SEND a.bin 2130706433 1 1000");
    QCOMPARE(bob.ui.answerPending(), 1);
    // Port 0 with a trailing 55 is a passive offer; the RESUME line carries the 55 back.
    bob.offerFrom("alice", "DCC SEND p.bin 2130706433 0 1000 55");
    QCOMPARE(bob.ui.answerPending(), 1);
    QCOMPARE(bob.link.ctcps(),
             (QStringList{"DCC RESUME file.ext 1 400", "DCC RESUME file.ext 0 400 55"}));
    QCOMPARE(bob.transfers.resumeRequestCount(), 2);
    // At 240000 ms neither request has expired, and at 240001 below the remaining one has, so the
    // limit lies just past 240000 ms.
    bob.now += 240000;
    bob.transfers.expireresumerequests();
    QCOMPARE(bob.transfers.resumeRequestCount(), 2);
    // The passive one is accepted: Bob listens and tells where.
    bob.transfers.handleresumeaccept("alice", "DCC ACCEPT file.ext 0 400 55");
    QCOMPARE(bob.transfers.resumeRequestCount(), 1);
    const QString reply = bob.link.ctcps().value(2);
    QVERIFY2(reply.startsWith("DCC SEND p.bin 2130706433 ") && reply.endsWith(" 1000 55"),
             qPrintable(reply));
    // Field 4 of the reply, counting from 0, is the port bob now listens on, and it is his only
    // one.
    QCOMPARE(bob.transfers.listeningPorts(), QList<int>{reply.section(u' ', 4, 4).toInt()});
    bob.now += 1;
    // One more millisecond expires the remaining active request.
    bob.transfers.expireresumerequests();
    QCOMPARE(bob.transfers.resumeRequestCount(), 0);
    // A late acceptance finds nothing to resume.
    bob.transfers.handleresumeaccept("alice", "DCC ACCEPT file.ext 1 400");
    QCOMPARE(bob.transfers.inbound().rows(), 1);
}

void TestDccTransfers::passiveOffersBothWays() {
    Pair p;
    // A passive send: the offer carries port 0 and a closing token instead of a port to connect
    // to.
    p.alice.settings.dcc.passive = true;
    const QByteArray bytes = randomBytes(200000);
    QVERIFY(writeFile(p.alice.folder() + "p.bin", bytes));
    QVERIFY(p.alice.transfers.sendfile("bob", "p.bin", p.alice.dir.path(), false));
    const QString offer = p.alice.link.ctcps().value(0);
    // Fields, split on spaces and counted from 0: DCC SEND p.bin address port size token.
    QCOMPARE(offer.section(u' ', 4, 4), QStringLiteral("0"));
    const QString token = offer.section(u' ', -1);
    // Bob listens and answers with his port and the same token; Alice connects.
    QTRY_COMPARE(p.bob.link.ctcps().size(), 1);
    const QString reply = p.bob.link.ctcps().value(0);
    // Bob's reply keeps the file name, size and token, and puts his own port in field 4.
    QVERIFY2(reply.startsWith("DCC SEND p.bin 2130706433 ") && reply.endsWith(" 200000 " + token),
             qPrintable(reply));
    // The port comes from bob's configured block, at or above portfirst.
    QVERIFY(reply.section(u' ', 4, 4).toInt() >= p.bob.settings.dcc.portfirst);
    QTRY_COMPARE_WITH_TIMEOUT(p.bob.state(TransferTable::Receiving), QStringLiteral("done"),
                              TransferTimeoutMs);
    QTRY_COMPARE(p.alice.state(TransferTable::Sending), QStringLiteral("done"));
    QCOMPARE(readFile(p.bob.received() + "p.bin"), bytes);
    // The reply was no new offer to Alice.
    QCOMPARE(p.alice.transfers.inbound().rows(), 0);
}

void TestDccTransfers::inboundIPv6Offer() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    const QByteArray bytes = randomBytes(70000);
    // The raw peer listens on the IPv6 loopback, and the offer gives its address as the text ::1.
    RawSender peer(bytes, QHostAddress::LocalHostIPv6);
    QVERIFY(peer.server.isListening());
    bob.offerFrom("v6", QStringLiteral("DCC SEND v6.bin ::1 %1 70000").arg(peer.port()));
    QTRY_COMPARE(bob.state(TransferTable::Receiving), QStringLiteral("done"));
    QCOMPARE(readFile(bob.received() + "v6.bin"), bytes);
    // The peer's last acknowledgement is 70000, the whole offer.
    QTRY_COMPARE(peer.lastAck(), quint32(70000));
}

void TestDccTransfers::peerSendingMoreThanOffered() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    const QByteArray bytes = randomBytes(50000);
    // The peer writes 50000 bytes into an offer of 1000.
    RawSender peer(bytes);
    bob.offerFrom("eve", QStringLiteral("DCC SEND more.bin 2130706433 %1 1000").arg(peer.port()));
    QTRY_COMPARE(bob.state(TransferTable::Receiving), QStringLiteral("done"));
    // Bob acknowledges exactly the offered 1000 bytes and keeps only those.
    QTRY_COMPARE(peer.lastAck(), quint32(1000));
    QCOMPARE(readFile(bob.received() + "more.bin"), bytes.left(1000));
    // We closed: whatever else the peer sends goes nowhere.
    QTRY_COMPARE(peer.peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(QFileInfo(bob.received() + "more.bin").size(), qint64(1000));
}

void TestDccTransfers::peerClosingHalfWay() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    // 500 bytes and then a close, against an offer of 1000.
    RawSender peer(randomBytes(500));
    peer.closeAfter = true;
    bob.offerFrom("eve", QStringLiteral("DCC SEND half.bin 2130706433 %1 1000").arg(peer.port()));
    QTRY_COMPARE(bob.state(TransferTable::Receiving), QStringLiteral("killed by sender"));
    const QString path = bob.received() + "half.bin";
    QCOMPARE(QFileInfo(path).size(), qint64(500));
    // At 5000 ms the row still reads Receiving...; one more millisecond brings the terminated
    // status, the status line and the error event.
    bob.tick(5000);
    QCOMPARE(bob.status(TransferTable::Receiving), QStringLiteral("Receiving..."));
    bob.tick(1);
    QCOMPARE(bob.status(TransferTable::Receiving), QStringLiteral("Transfer Terminated by eve"));
    QCOMPARE(bob.link.lastStatus(), "File Receive Terminated (" + path + ") by eve.");
    QCOMPARE(bob.link.eventNames().last(), QStringLiteral("Error Receiving File"));
    QCOMPARE(bob.transfers.inboundCount(), 0);
}

void TestDccTransfers::fastSenderLeavesTheEventLoopTurns() {
    constexpr qint64 Size = qint64(32) << 20;
    Side bob(QStringLiteral("bob"), freePortBlock());
    ThreadSender peer(Size);
    // Port 0 means the raw socket setup failed and no sending thread exists.
    QVERIFY(peer.port != 0);
    // The most written between two turns of the event loop.
    const QString path = bob.received() + "fast.bin";
    // before is the file size at the previous timer run, and mostInOneTurn is the largest growth
    // between two runs.
    qint64 before = 0, mostInOneTurn = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = QFileInfo(path).size();
        mostInOneTurn = std::max(mostInOneTurn, now - before);
        before = now;
    });
    // A zero-interval timer runs once per event-loop pass, so it samples the file between turns.
    turn.start(0);
    bob.offerFrom("eve",
                  QStringLiteral("DCC SEND fast.bin 2130706433 %1 %2").arg(peer.port).arg(Size));
    QTRY_COMPARE_WITH_TIMEOUT(bob.state(TransferTable::Receiving), QStringLiteral("done"),
                              TransferTimeoutMs);
    // All 32 MiB arrived.
    QCOMPARE(QFileInfo(path).size(), Size);
    // Two blocks of 1 MiB a turn, and at most one more turn's worth before
    // the timer's: never the whole file in one go.
    QVERIFY2(mostInOneTurn <= 4 * Transfer::MaxBlock, qPrintable(QString::number(mostInOneTurn)));
}

void TestDccTransfers::peerSendingNothing() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    // Accepts the connection and never writes.
    RawSender peer(QByteArray{});
    bob.offerFrom("eve", QStringLiteral("DCC SEND mute.bin 2130706433 %1 1000").arg(peer.port()));
    // The row reads receiving once connected, even with no data.
    QTRY_COMPARE(bob.state(TransferTable::Receiving), QStringLiteral("receiving"));
    // After 240000 idle ms the row still reads Receiving...; at 240001 it times out, the same
    // limit as for an unanswered offer.
    bob.tick(240000);
    QCOMPARE(bob.status(TransferTable::Receiving), QStringLiteral("Receiving..."));
    bob.tick(1);
    const QString path = bob.received() + "mute.bin";
    QCOMPARE(bob.status(TransferTable::Receiving), QStringLiteral("Timeout Error: Can't find eve"));
    QCOMPARE(bob.link.lastStatus(), "File Receive Aborted (" + path + ") Can't find eve.");
    QCOMPARE(bob.transfers.inboundCount(), 0);
}

void TestDccTransfers::offersNobodyTakes() {
    Side alice(QStringLiteral("alice"), freePortBlock());
    QVERIFY(writeFile(alice.folder() + "a.txt", "abc"));
    QVERIFY(alice.transfers.sendfile("bob", "a.txt", alice.dir.path(), false));
    // Five seconds in, the countdown shows 235 of 240 seconds left.
    alice.tick(5000);
    QCOMPARE(alice.status(TransferTable::Sending), QStringLiteral("Looking...235 sec. to Timeout"));
    alice.tick(235000);
    QCOMPARE(alice.status(TransferTable::Sending), QStringLiteral("Looking...0 sec. to Timeout"));
    // One millisecond past 240 seconds the offer times out and its listener closes.
    alice.tick(1);
    QCOMPARE(alice.status(TransferTable::Sending), QStringLiteral("Timeout Error: Can't find bob"));
    QCOMPARE(alice.link.lastStatus(), QStringLiteral("File Send Aborted: Can't find bob"));
    QCOMPARE(alice.link.eventNames().last(), QStringLiteral("Error Sending File"));
    QVERIFY(alice.transfers.listeningPorts().isEmpty());

    // A passive offer we answer by listening times out the same way.
    alice.offerFrom("carol", QStringLiteral("DCC SEND p.bin 2130706433 0 10 42"));
    // Answering carol's passive offer opens one listener, which the timeout below closes again.
    QCOMPARE(alice.transfers.listeningPorts().size(), 1);
    // 240001 ms in one tick is past the same limit.
    alice.tick(240001);
    const QString path = alice.received() + "p.bin";
    QCOMPARE(alice.status(TransferTable::Receiving),
             QStringLiteral("Timeout Error: Can't find carol"));
    QCOMPARE(alice.link.lastStatus(), "File Receive Aborted (" + path + ") Can't find carol.");
    QVERIFY(alice.transfers.listeningPorts().isEmpty());
}

void TestDccTransfers::acknowledgementBeyondWhatWasSent() {
    Side alice(QStringLiteral("alice"), freePortBlock());
    QVERIFY(writeFile(alice.folder() + "a.bin", randomBytes(100000)));
    // 4096-byte blocks keep the sender from finishing all 100000 bytes before the bad
    // acknowledgement arrives.
    alice.transfers.setBlockSize(4096);
    QVERIFY(alice.transfers.sendfile("bob", "a.bin", alice.dir.path(), false));
    RawReceiver bob;
    // Every read is answered with 0x7fffffff, beyond the 100000-byte file, which ends the send as
    // killed by the receiver.
    bob.onData = [](RawReceiver& r) { r.ack(0x7fffffff); };
    bob.connectTo(alice.transfers.listeningPorts().value(0));
    QTRY_COMPARE(alice.state(TransferTable::Sending), QStringLiteral("Killed by Dest."));
    alice.tick(10001);
    QCOMPARE(alice.status(TransferTable::Sending), QStringLiteral("Transfer Terminated by bob"));
    QCOMPARE(alice.link.lastStatus(), QStringLiteral("File Send Terminated by bob"));
    // The bad acknowledgement stopped the send before the whole file went out.
    QVERIFY(bob.received < 100000);
}

void TestDccTransfers::sendIsDoneOnlyOnTheLastAcknowledgement() {
    Side alice(QStringLiteral("alice"), freePortBlock());
    QVERIFY(writeFile(alice.folder() + "a.bin", randomBytes(20000)));
    alice.transfers.setBlockSize(4096);
    QVERIFY(alice.transfers.sendfile("bob", "a.bin", alice.dir.path(), false));
    const int port = alice.transfers.listeningPorts().value(0);
    {
        // Every byte arrives but the receiver never confirms them all.
        RawReceiver bob;
        // After all 20000 bytes arrive, it confirms only 10000 and closes, so the send counts as
        // killed, not done.
        bob.onData = [](RawReceiver& r) {
            if (r.received == 20000) {
                r.ack(10000);
                r.socket.disconnectFromHost();
            }
        };
        bob.connectTo(port);
        QTRY_COMPARE(alice.state(TransferTable::Sending), QStringLiteral("Killed by Dest."));
    }
    // The first receiver is gone by now; 10001 ms settles the killed row.
    alice.tick(10001);
    QCOMPARE(alice.status(TransferTable::Sending), QStringLiteral("Transfer Terminated by bob"));

    // The last acknowledgement, cut in two, completes a send.
    QVERIFY(alice.transfers.sendfile("bob", "a.bin", alice.dir.path(), false));
    RawReceiver bob;
    bob.onData = [](RawReceiver& r) {
        if (r.received != 20000) return;
        // The final acknowledgement goes as 3 bytes and then the last byte 20 ms later, so the
        // sender must join them before counting 20000.
        const QByteArray ack = encodeAck(20000);
        r.socket.write(ack.left(3));
        r.socket.flush();
        // r is captured by reference; passing the socket as context object drops the callback if
        // the socket is destroyed first.
        QTimer::singleShot(20, &r.socket, [&r, ack] { r.socket.write(ack.mid(3)); });
    };
    bob.connectTo(alice.transfers.listeningPorts().value(0));
    QTRY_COMPARE(alice.state(TransferTable::Sending), QStringLiteral("done"));
    // The state is done while Status still reads Shutting Down..., because no tick has run.
    QCOMPARE(alice.status(TransferTable::Sending), QStringLiteral("Shutting Down..."));
}

void TestDccTransfers::questionsAnsweredInOrder() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    bob.settings.dcc.fileinboundaction = 1;
    // Only one offer is asked at a time; the rest wait in a queue.
    bob.offerFrom("alice", "DCC SEND cool.zthzzz 2130706433 1 10");
    bob.offerFrom("carol", "DCC SEND b.txt 2130706433 1 20");
    bob.offerFrom("dave", "DCC SEND c.txt 2130706433 1 30");
    QCOMPARE(bob.ui.fileOffers.size(), 1);
    QCOMPARE(bob.transfers.queuedOfferCount(), 2);
    // The offered name cool.zthzzz is shown as cool.zth with the theme flag set.
    QCOMPARE(bob.ui.fileOffers[0].fileName, QStringLiteral("cool.zth"));
    QVERIFY(bob.ui.fileOffers[0].theme);
    QCOMPARE(bob.ui.fileOffers[0].folder, bob.received());
    // Answers are used in order: reject alice, ignore carol, reject dave.
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Reject, {}});
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::IgnoreUser, {}});
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Reject, {}});
    // 3 answered because each answer replays the next queued offer, which asks a new question
    // within the same call.
    QCOMPARE(bob.ui.answerPending(), 3);
    QStringList asked;
    for (const FileOfferQuestion& q : bob.ui.fileOffers)
        asked << q.nick + u' ' + q.fileName + u' ' + QString::number(q.size);
    QCOMPARE(asked, (QStringList{"alice cool.zth 10", "carol b.txt 20", "dave c.txt 30"}));
    // Both queued offers were replayed and recorded in link.redispatched, carol's first.
    QCOMPARE(bob.link.redispatched.size(), 2);
    QVERIFY(bob.link.redispatched[0].startsWith(":carol!"));
    // Ignoring records carol's nick together with the u@h host that deliver supplies.
    QCOMPARE(bob.link.ignored, QStringList{"carol u@h"});
    QCOMPARE(bob.transfers.queuedOfferCount(), 0);
    QCOMPARE(bob.transfers.inbound().rows(), 0);
}

void TestDccTransfers::droppedReplayDoesNotStrandQueue() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    bob.settings.dcc.fileinboundaction = 1;
    bob.offerFrom("alice", "DCC SEND a.txt 2130706433 1 10");
    // Carol offers a name containing ../.
    bob.offerFrom("carol", "DCC SEND ../b.txt 2130706433 1 20");
    bob.offerFrom("dave", "DCC SEND c.txt 2130706433 1 30");
    QCOMPARE(bob.transfers.queuedOfferCount(), 2);
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Reject, {}});
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Reject, {}});
    // Carol's offer is refused on its replay; Dave's is asked about at once.
    QCOMPARE(bob.ui.answerPending(), 2);
    QCOMPARE(bob.link.redispatched.size(), 2);
    // Only two questions were asked, alice's and dave's; carol's never reached the front end.
    QCOMPARE(bob.ui.fileOffers.size(), 2);
    QCOMPARE(bob.ui.fileOffers[1].nick, QStringLiteral("dave"));
    QCOMPARE(bob.transfers.queuedOfferCount(), 0);
    QCOMPARE(bob.link.lastStatus(), QStringLiteral("Refused DCC offer from carol."));
}

void TestDccTransfers::toolButtons() {
    Pair p;
    QVERIFY(writeFile(p.alice.folder() + "a.txt", "abc"));
    QVERIFY(writeFile(p.bob.folder() + "b.txt", "def"));
    QVERIFY(p.alice.transfers.sendfile("bob", "a.txt", p.alice.dir.path(), false));
    QTRY_COMPARE(p.bob.state(TransferTable::Receiving), QStringLiteral("done"));
    p.bob.tick(5001);
    // Bob's outgoing lines now go nowhere, so the offer to nobody stays unanswered.
    p.bob.link.onLine = nullptr;
    // Bob's own offer to someone who never comes, below the done row.
    QVERIFY(p.bob.transfers.sendfile("nobody", "b.txt", p.bob.dir.path(), false));
    // A passive offer from carol, which bob answers by listening.
    p.bob.offerFrom("carol", "DCC SEND c.txt 2130706433 0 10 9");
    TransferTable& in = p.bob.transfers.inbound();
    QCOMPARE(in.rows(), 2);
    // Given rows 1 and 0, the path comes from row 0, the finished a.txt; row 1 alone, carol's open
    // transfer, has none.
    QCOMPARE(p.bob.transfers.openablePath({1, 0}), p.bob.received() + "a.txt");
    QCOMPARE(p.bob.transfers.openablePath({1}), QString());
    // Drops the finished row and leaves carol's.
    p.bob.transfers.removeDead(TransferTable::Receiving);
    QCOMPARE(in.rows(), 1);
    QCOMPARE(in.cell(in.idAt(0), TransferTable::Nick), QStringLiteral("carol"));
    // Two listeners: the offer to nobody and the passive answer to carol.
    QCOMPARE(p.bob.transfers.listeningPorts().size(), 2);
    p.bob.transfers.removeSelected(TransferTable::Receiving, {0});
    // Index 7 matches no row and is passed over.
    p.bob.transfers.removeSelected(TransferTable::Sending, {0, 7});
    QCOMPARE(in.rows(), 0);
    QCOMPARE(p.bob.transfers.outbound().rows(), 0);
    QCOMPARE(p.bob.transfers.inboundCount(), 0);
    QCOMPARE(p.bob.transfers.outboundCount(), 0);
    QVERIFY(p.bob.transfers.listeningPorts().isEmpty());
}

void TestDccTransfers::closingAllDropsEverything() {
    Side bob(QStringLiteral("bob"), freePortBlock());
    QVERIFY(writeFile(bob.folder() + "b.txt", "def"));
    // Bob's own offer to alice opens a listener.
    QVERIFY(bob.transfers.sendfile("alice", "b.txt", bob.dir.path(), false));
    bob.settings.dcc.fileinboundaction = 1;
    bob.offerFrom("alice", "DCC SEND x.txt 2130706433 1 10");
    // alice's offer is asked and carol's waits in the queue.
    bob.offerFrom("carol", "DCC SEND y.txt 2130706433 1 10");
    QCOMPARE(bob.transfers.queuedOfferCount(), 1);
    bob.transfers.closealltransfers();
    QCOMPARE(bob.transfers.outboundCount(), 0);
    QCOMPARE(bob.transfers.queuedOfferCount(), 0);
    QVERIFY(bob.transfers.listeningPorts().isEmpty());
    // The question still open answers into nothing.
    bob.ui.fileOfferAnswers.enqueue({FileOfferChoice::Accept, bob.received()});
    // Count of lines sent so far, to show that the answer below sends none.
    const int linesBefore = int(bob.link.lines.size());
    // The one open question is still answered, but Accept neither sends a line nor adds a row.
    QCOMPARE(bob.ui.answerPending(), 1);
    QCOMPARE(bob.link.lines.size(), linesBefore);
    QCOMPARE(bob.transfers.inbound().rows(), 0);
    QVERIFY(bob.link.redispatched.isEmpty());
    // The row of the closed offer stays until removed.
    QCOMPARE(bob.transfers.outbound().rows(), 1);
}

QTEST_GUILESS_MAIN(TestDccTransfers)
#include "tst_dcc_transfers.moc"
