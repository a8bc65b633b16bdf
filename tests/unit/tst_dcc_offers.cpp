// The pure parts of file transfers: offers and resumes parsed from peers,
// names kept inside the receive folder, acknowledgements across 4 GiB,
// folder filters, and the offers we make.
#include "dcc/dccoffer.h"
#include "dcc/filetransfers.h"
#include "settings/settings.h"
#include "support/freeports.h"
#include "support/recorders.h"
#include "unit/dcctransferlink.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestDccOffers : public QObject {
    Q_OBJECT
private slots:
    void sendOfferParsing_data();
    void sendOfferParsing();
    void chatOfferParsing_data();
    void chatOfferParsing();
    void resumeMessageParsing_data();
    void resumeMessageParsing();
    void fileNameConfinement_data();
    void fileNameConfinement();
    void uniqueNames_data();
    void uniqueNames();
    void folderFilters_data();
    void folderFilters();
    void acknowledgementsAcross4GiB_data();
    void acknowledgementsAcross4GiB();
    void acknowledgementsSplitAnywhere();
    void progressTexts_data();
    void progressTexts();
    void offerForms_data();
    void offerForms();
    void oneOfferPerFileAndNick();
    void noPortLeftShowsOnTheRow();
    void malformedOffersAreRefused_data();
    void malformedOffersAreRefused();
    void resumeRequests_data();
    void resumeRequests();
    void acceptWithoutRequestRefused_data();
    void acceptWithoutRequestRefused();
};

void TestDccOffers::sendOfferParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("token");
    const QString lo = QStringLiteral("127.0.0.1");
    QTest::newRow("plain") << "DCC SEND file.txt 2130706433 1060 5000" << true << "file.txt" << lo
                           << 1060 << qint64(5000) << "";
    QTest::newRow("lower-case keyword")
        << "dcc send a.b 2130706433 1060 1" << true << "a.b" << lo << 1060 << qint64(1) << "";
    // Quotes allow blanks and keep them, even one before the dot.
    QTest::newRow("quoted with blanks kept as is")
        << "DCC SEND \"my song .wav\" 2130706433 1061 7" << true << "my song .wav" << lo << 1061
        << qint64(7) << "";
    QTest::newRow("size 0") << "DCC SEND e 2130706433 1060 0" << true << "e" << lo << 1060
                            << qint64(0) << "";
    // The size is kept as qint64, so 5000000000 passes 32 bits intact.
    QTest::newRow("size past 4 GiB")
        << "DCC SEND big.iso 3232235777 5000 5000000000" << true << "big.iso"
        << "192.168.1.1" << 5000 << qint64(5000000000) << "";
    // A blank after the size is tolerated.
    QTest::newRow("trailing blank after size")
        << "DCC SEND f 2130706433 1060 12 " << true << "f" << lo << 1060 << qint64(12) << "";
    // A colon-form IPv6 address is taken as text.
    QTest::newRow("IPv6 text") << "DCC SEND f.bin ::1 1060 10" << true << "f.bin"
                               << "::1" << 1060 << qint64(10) << "";
    // Port 0 marks a passive offer and needs the token; a nonzero port with a token is the reply
    // to one, and the token is kept.
    QTest::newRow("passive with token")
        << "DCC SEND f.bin 2130706433 0 10 77" << true << "f.bin" << lo << 0 << qint64(10) << "77";
    QTest::newRow("reply with token") << "DCC SEND f.bin 2130706433 4000 10 77" << true << "f.bin"
                                      << lo << 4000 << qint64(10) << "77";
    // With a nonzero port, a malformed token is dropped and the offer stays valid.
    QTest::newRow("odd token on an active offer dropped")
        << "DCC SEND f 2130706433 1060 10 a;b" << true << "f" << lo << 1060 << qint64(10) << "";
    // Refused: missing fields; sizes with suffixes, signs, exponents or past 64 bits; dotted or
    // host-name addresses, and 4294967296, one past 32 bits; ports past 65535; names with
    // separators, dot names, empty names or control characters; broken quotes; and a CHAT offer.
    const QStringList bad = {
        "DCC SEND f.bin 2130706433 0 10",       // port 0 without token
        "DCC SEND f.bin 2130706433 0 10 a\x02", // token that is no token
        "DCC SEND f.bin 2130706433 1060",       // no size
        "DCC SEND f.bin 2130706433",
        "DCC SEND f.bin",
        "DCC SEND ",
        "DCC SEND f 2130706433 1060 12ab",
        "DCC SEND f 2130706433 1060 -5",
        "DCC SEND f 2130706433 1060 1e3",
        "DCC SEND f 2130706433 1060 99999999999999999999",
        "DCC SEND f localhost 1060 10",
        "DCC SEND f 1.2.3.4 1060 10",
        "DCC SEND f 4294967296 1060 10",
        "DCC SEND f 2130706433 70000 10",
        "DCC SEND f 2130706433 port 10",
        "DCC SEND ../../etc/passwd 2130706433 1060 10",
        "DCC SEND a/b 2130706433 1060 10",
        "DCC SEND ..\\x 2130706433 1060 10",
        "DCC SEND \"../x y\" 2130706433 1060 10",
        "DCC SEND . 2130706433 1060 10",
        "DCC SEND .. 2130706433 1060 10",
        "DCC SEND \"\" 2130706433 1060 10",
        "DCC SEND a\x01z 2130706433 1060 10",
        "DCC SEND \"unclosed 2130706433 1060 10",
        "DCC SEND \"glued\"x 2130706433 1060 10",
        "DCC CHAT chat 2130706433 1060",
    };
    // Each bad text becomes its own row named after it, with empty expectations that are never
    // read.
    for (const QString& text : bad)
        QTest::newRow(qPrintable("refused: " + text)) << text << false << ""
                                                      << "" << 0 << qint64(0) << "";
    // Built with length 31, so the \0 stays in the string instead of ending it.
    QTest::newRow("refused: NUL in name")
        << QString::fromLatin1("DCC SEND a\0b 2130706433 1060 10", 31) << false << ""
        << "" << 0 << qint64(0) << "";
}

void TestDccOffers::sendOfferParsing() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Invalid rows stop after the has_value check, so their other columns are never compared.
    const auto offer = parseSendOffer(text);
    QCOMPARE(offer.has_value(), valid);
    if (!valid) return;
    // QTEST compares against the column of that name in the current row.
    QTEST(offer->fileName, "name");
    QTEST(offer->host, "host");
    QTEST(int(offer->port), "port");
    QTEST(offer->size, "size");
    QTEST(offer->token, "token");
}

void TestDccOffers::chatOfferParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("token");
    const QString lo = QStringLiteral("127.0.0.1");
    // The word after CHAT must be chat in any letter case; chatter is refused.
    QTest::newRow("active") << "DCC CHAT chat 2130706433 1060" << true << lo << 1060 << "";
    QTest::newRow("upper-case keyword")
        << "DCC CHAT CHAT 2130706433 1060" << true << lo << 1060 << "";
    QTest::newRow("IPv6 text") << "DCC CHAT chat ::1 1060" << true << "::1" << 1060 << "";
    QTest::newRow("passive") << "DCC CHAT chat 2130706433 0 77" << true << lo << 0 << "77";
    // The answer to a passive offer carries a real port and the same token, and a trailing blank
    // is allowed.
    QTest::newRow("answer to a passive offer")
        << "DCC CHAT chat 2130706433 4000 77 " << true << lo << 4000 << "77";
    QTest::newRow("odd token on an active offer dropped")
        << "DCC CHAT chat 2130706433 1060 a;b" << true << lo << 1060 << "";
    // Refused: port 0 without a valid token, a 33-digit token, a missing port, non-numeric or
    // dotted addresses, ports out of range, and a SEND offer.
    const QStringList bad = {
        "DCC CHAT chat 2130706433 0",     // port 0 without token
        "DCC CHAT chat 2130706433 0 a;b", // token that is no token
        "DCC CHAT chat 2130706433 0 " + QString(33, u'7'),
        "DCC CHAT chat 2130706433",
        "DCC CHAT chat ",
        "DCC CHAT chat abc 1060",
        "DCC CHAT chat 1.2.3.4 1060",
        "DCC CHAT chat 2130706433 70000",
        "DCC CHAT chat 2130706433 -1",
        "DCC CHAT chatter 2130706433 1060",
        "DCC SEND f 2130706433 1060 10",
    };
    for (const QString& text : bad)
        QTest::newRow(qPrintable("refused: " + text)) << text << false << "" << 0 << "";
}

void TestDccOffers::chatOfferParsing() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto offer = parseChatOffer(text);
    QCOMPARE(offer.has_value(), valid);
    if (!valid) return;
    QTEST(offer->host, "host");
    QTEST(int(offer->port), "port");
    QTEST(offer->token, "token");
    // What we send reads back the same.
    const auto again = parseChatOffer(chatOfferText(offer->address, offer->port, offer->token));
    QVERIFY(again);
    QCOMPARE(again->host, offer->host);
    QCOMPARE(again->token, offer->token);
}

void TestDccOffers::resumeMessageParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("token");
    // RESUME and ACCEPT go through one parser with the same fields.
    QTest::newRow("resume") << "DCC RESUME file.ext 1060 1000" << true << "file.ext" << 1060
                            << qint64(1000) << "";
    QTest::newRow("accept") << "DCC ACCEPT file.ext 1060 1000" << true << "file.ext" << 1060
                            << qint64(1000) << "";
    QTest::newRow("quoted name") << "DCC ACCEPT \"my file.txt\" 1061 5" << true << "my file.txt"
                                 << 1061 << qint64(5) << "";
    // Positions past 32 bits are kept.
    QTest::newRow("past 4 GiB") << "DCC RESUME f 1060 6442450944" << true << "f" << 1060
                                << qint64(6442450944) << "";
    // A passive message has port 0 and needs a trailing token, as send offers do.
    QTest::newRow("passive") << "DCC RESUME file.ext 0 1000 55" << true << "file.ext" << 0
                             << qint64(1000) << "55";
    // Refused: port 0 without a token, a non-numeric, negative or missing position, no name, and a
    // name holding CR LF.
    for (const char* text : {"DCC RESUME file.ext 0 1000", "DCC RESUME file.ext 1060 x",
                             "DCC RESUME file.ext 1060", "DCC RESUME file.ext", "DCC RESUME",
                             "DCC RESUME f\r\nQUIT 1060 10", "DCC RESUME file.ext 1060 -1"})
        QTest::newRow(text) << text << false << "" << 0 << qint64(0) << "";
}

void TestDccOffers::resumeMessageParsing() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto message = parseResumeMessage(text);
    QCOMPARE(message.has_value(), valid);
    if (!valid) return;
    QTEST(message->fileName, "name");
    QTEST(int(message->port), "port");
    QTEST(message->position, "position");
    QTEST(message->token, "token");
}

// confineFileName keeps the part after the last / or \, and gives empty when that part is empty, .
// or .., or when any control character is present anywhere.
void TestDccOffers::fileNameConfinement_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("confined");
    QTest::newRow("plain") << "a.txt"
                           << "a.txt";
    QTest::newRow("blanks") << "my song.wav"
                            << "my song.wav";
    QTest::newRow("dots inside") << "a..b"
                                 << "a..b";
    QTest::newRow("climbing") << "../../etc/passwd"
                              << "passwd";
    QTest::newRow("backslashes") << "..\\..\\win.ini"
                                 << "win.ini";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "passwd";
    QTest::newRow("folder only") << "dir/"
                                 << "";
    QTest::newRow("dot") << "."
                         << "";
    QTest::newRow("dot dot") << ".."
                             << "";
    QTest::newRow("ends in dot dot") << "a/.."
                                     << "";
    QTest::newRow("empty") << ""
                           << "";
    // The literal is split so that b is not read as part of the \x01 escape.
    QTest::newRow("control") << "a\x01"
                                "b"
                             << "";
    QTest::newRow("newline") << "a\nb"
                             << "";
    QTest::newRow("delete") << "a\x7f"
                            << "";
    // Length 3 keeps the \0 inside.
    QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3) << "";
}

void TestDccOffers::fileNameConfinement() {
    QFETCH(QString, name);
    QFETCH(QString, confined);
    QCOMPARE(confineFileName(name), confined);
    // isPlainFileName holds only when confinement changes nothing and leaves a name: "a.txt" is
    // plain, while "/etc/passwd" confines to "passwd" and is not.
    QCOMPARE(isPlainFileName(name), !confined.isEmpty() && confined == name);
}

void TestDccOffers::uniqueNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << "new.wav"
                          << ""
                          << "new.wav";
    QTest::newRow("first two taken") << "song.wav"
                                     << ""
                                     << "song (2).wav";
    QTest::newRow("no extension") << "noext"
                                  << ""
                                  << "noext (1)";
    QTest::newRow("dot file") << ".hidden"
                              << ""
                              << ".hidden (1)";
    QTest::newRow("last dot only") << "a.tar.gz"
                                   << ""
                                   << "a.tar (1).gz";
    // A name in the busy set counts as taken though nothing is on disk.
    QTest::newRow("written by another transfer") << "x.txt"
                                                 << "x.txt"
                                                 << "x (1).txt";
    // A symlink to a missing file still counts as taken.
    QTest::newRow("dangling link counts") << "link.txt"
                                          << ""
                                          << "link (1).txt";
}

void TestDccOffers::uniqueNames() {
    QFETCH(QString, name);
    QFETCH(QString, taken);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Each is created empty; opening for write is enough.
    for (const char* existing : {"song.wav", "song (1).wav", "noext", ".hidden", "a.tar.gz"}) {
        QFile file(folder + existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // link.txt points at nowhere, which is never created.
    QVERIFY(QFile::link(folder + "nowhere", folder + "link.txt"));
    QSet<QString> busy;
    // The busy set holds full paths, folder and name together.
    if (!taken.isEmpty()) busy.insert(folder + taken);
    QTEST(uniqueFileName(folder, name, busy), "expected");
}

void TestDccOffers::folderFilters_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected"); // "T/" stands for the temporary folder
    QTest::newRow("match") << ".wav"
                           << "T/sound/";
    QTest::newRow("case") << ".WAV"
                          << "T/sound/";
    QTest::newRow("trimmed line and target") << ".txt"
                                             << "T/docs/";
    QTest::newRow("missing folder falls back") << ".mid"
                                               << "nofilter";
    QTest::newRow("no line") << ".zip"
                             << "nofilter";
    QTest::newRow("no extension") << ""
                                  << "nofilter";
}

void TestDccOffers::folderFilters() {
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sound") && QDir(dir.path()).mkpath("docs"));
    // Each line is a pattern, then a folder; the TXT line has blanks around it and a final
    // separator, and *.wav appears twice, with the existing folder first.
    const QStringList filters = {
        "*.nothing",
        "*.wav " + dir.path() + "/sound",
        "*.mid " + dir.path() + "/music",
        "   *.TXT " + dir.path() + "/docs/   ",
        "*.wav /elsewhere",
    };
    expected.replace(QLatin1String("T/"), dir.path() + u'/');
    // Matching ignores letter case, and a hit returns its folder with a final separator; the
    // earlier *.wav line decides, and a missing folder, no match or no extension all give
    // "nofilter".
    QCOMPARE(filterfolder(filters, extension), expected);
}

// The wire holds the position's low 32 bits, high byte first; unwrapAck rebuilds the full position
// from them and the previous acknowledged one. At 4294967296 the bits are 0, and with previous
// 4294963200 it climbs back to 4294967296; 8589934602 is 2 * 2^32 + 10, so its wire is 0000000a.
void TestDccOffers::acknowledgementsAcross4GiB_data() {
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<qint64>("previous");
    QTest::newRow("first block") << qint64(4096) << QByteArray::fromHex("00001000") << qint64(0);
    QTest::newRow("just below 4 GiB")
        << qint64(4294967295) << QByteArray::fromHex("ffffffff") << qint64(4294000000);
    QTest::newRow("4 GiB wraps to 0")
        << qint64(4294967296) << QByteArray::fromHex("00000000") << qint64(4294963200);
    QTest::newRow("past 4 GiB") << qint64(4294971392) << QByteArray::fromHex("00001000")
                                << qint64(4294967296);
    QTest::newRow("past 8 GiB, resumed")
        << qint64(8589934602) << QByteArray::fromHex("0000000a") << qint64(8589000000);
    QTest::newRow("2 GiB") << qint64(2147483648) << QByteArray::fromHex("80000000")
                           << qint64(2147483000);
}

void TestDccOffers::acknowledgementsAcross4GiB() {
    QFETCH(qint64, position);
    QFETCH(QByteArray, wire);
    QFETCH(qint64, previous);
    QCOMPARE(encodeAck(position), wire);
    quint32 value = 0;
    AckReader reader;
    // feed calls the callback with each complete 4-byte value; returning true asks for more.
    reader.feed(wire.constData(), wire.size(), [&](quint32 v) {
        value = v;
        return true;
    });
    QCOMPARE(unwrapAck(value, previous), position);
}

void TestDccOffers::acknowledgementsSplitAnywhere() {
    const QByteArray stream = QByteArray::fromHex("000010000000200000003000");
    // Cuts at every offset from 0 to 12, including an empty first or second part; the reader
    // carries partial bytes between feeds, so every split yields the same three values.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        QList<quint32> values;
        AckReader reader;
        const auto take = [&](quint32 v) {
            values << v;
            return true;
        };
        reader.feed(stream.constData(), cut, take);
        reader.feed(stream.constData() + cut, stream.size() - cut, take);
        QCOMPARE(values, (QList<quint32>{4096, 8192, 12288}));
    }
    // A stop drops the rest of that read.
    QList<quint32> values;
    AckReader reader;
    reader.feed(stream.constData(), stream.size(), [&](quint32 v) {
        values << v;
        return false;
    });
    QCOMPARE(values, QList<quint32>{4096});
}

void TestDccOffers::progressTexts_data() {
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("percent");
    // An empty file counts as complete rather than dividing by zero.
    QTest::newRow("empty file") << qint64(0) << qint64(0) << "100%";
    // 4096 of 5000 is 81.92 percent, shown as 81, so the fraction is cut, not rounded.
    QTest::newRow("truncated") << qint64(4096) << qint64(5000) << "81%";
    QTest::newRow("whole") << qint64(5000) << qint64(5000) << "100%";
    QTest::newRow("past 4 GiB") << qint64(3221225472) << qint64(6442450944) << "50%";
    // 2^51 of 2^52: the percentage must not overflow at such sizes.
    QTest::newRow("huge") << (qint64(1) << 51) << (qint64(1) << 52) << "50%";
}

void TestDccOffers::progressTexts() {
    QFETCH(qint64, position);
    QFETCH(qint64, size);
    QTEST(percentText(position, size), "percent");
    // The text is the first value divided by the second, with no decimals when the result is
    // whole: 1000000 over 1000 gives 1000, and 1500 over 1000 gives 1.5.
    QCOMPARE(speedText(1000000, 1000), QStringLiteral("1000"));
    QCOMPARE(speedText(1500, 1000), QStringLiteral("1.5"));
    QCOMPARE(speedText(0, 1000), QStringLiteral("0"));
}

namespace {
// A FileTransfers over a recording link, with a folder of files to offer.
struct OfferFixture {
    // Also the folder handed to FileTransfers; receivedFiles looks for Received Files under it.
    QTemporaryDir dir;
    Settings settings;
    RecordingDccLink link;
    RecordingFrontEnd ui;
    // Declared after link, ui and settings, which it takes, since members are built in declaration
    // order.
    FileTransfers transfers{link, ui, settings, dir.path()};
    // The port range starts at the block freePortBlock returns; oneOfferPerFileAndNick counts its
    // expected ports from there.
    OfferFixture() { settings.dcc.portfirst = freePortBlock(); }
    QString folder() const { return dir.path() + u'/'; }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder() + name);
        // Warns on a failed or short write; the test then fails on its own checks.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(name));
    }
    int receivedFiles() const {
        // A missing folder lists no entries, so this reads 0 when nothing arrived.
        return int(QDir(folder() + "Received Files")
                       .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                       .size());
    }
};
} // namespace

void TestDccOffers::offerForms_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("theme");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("offer"); // %1: the port
    // A theme offer quotes the name and adds zzz, in both the notice and the CTCP text.
    QTest::newRow("theme") << "cool.zth" << true << "127.0.0.1"
                           << "NOTICE bob :DCC Send \"cool.zthzzz\" (127.0.0.1)"
                           << "DCC SEND \"cool.zthzzz\" 2130706433 %1 5";
    // Blanks in the name become underscores rather than being quoted.
    QTest::newRow("blanks become underscores") << "my song.wav" << false << "127.0.0.1"
                                               << "NOTICE bob :DCC Send my_song.wav (127.0.0.1)"
                                               << "DCC SEND my_song.wav 2130706433 %1 5";
    // An IPv6 address goes out as text rather than as a number.
    QTest::newRow("IPv6 as text") << "a.bin" << false << "::1"
                                  << "NOTICE bob :DCC Send a.bin (::1)"
                                  << "DCC SEND a.bin ::1 %1 5";
}

void TestDccOffers::offerForms() {
    QFETCH(QString, file);
    QFETCH(bool, theme);
    QFETCH(QString, address);
    OfferFixture f;
    f.link.address = address;
    f.write(file, "12345");
    // sendfile takes nick, name, folder and theme flag; a successful active offer listens on one
    // port.
    QVERIFY(f.transfers.sendfile("bob", file, f.dir.path(), theme));
    QCOMPARE(f.transfers.listeningPorts().size(), 1);
    const int port = f.transfers.listeningPorts().first();
    // The first line sent is the notice; the offer itself is the CTCP, with the listening port and
    // the five-byte size.
    QTEST(f.link.lines.value(0), "notice");
    QFETCH(QString, offer);
    QCOMPARE(f.link.ctcps(), QStringList{offer.arg(port)});
    QCOMPARE(f.link.lastStatus(), "Sending " + file + " to bob");
    QCOMPARE(f.link.eventNames(), QStringList{"Sending File to User"});
    const TransferTable& table = f.transfers.outbound();
    QCOMPARE(table.rows(), 1);
    // The row keeps the full path, the size and a timeout countdown.
    QCOMPARE(table.cell(table.idAt(0), TransferTable::FileName), f.folder() + file);
    QCOMPARE(table.cell(table.idAt(0), TransferTable::Size), QStringLiteral("5"));
    QCOMPARE(table.cell(table.idAt(0), TransferTable::Status),
             QStringLiteral("Looking...240 sec. to Timeout"));
}

void TestDccOffers::oneOfferPerFileAndNick() {
    OfferFixture f;
    f.write("a.txt", "x");
    const int first = f.settings.dcc.portfirst;
    QVERIFY(first > 0);
    // The first ports are in use elsewhere: the offer takes the next free one.
    QTcpServer busy1, busy2;
    QVERIFY(busy1.listen(QHostAddress::Any, quint16(first)));
    QVERIFY(busy2.listen(QHostAddress::Any, quint16(first + 1)));
    QVERIFY(f.transfers.sendfile("bob", "a.txt", f.dir.path(), false));
    // The two busy ports are skipped.
    QCOMPARE(f.transfers.listeningPorts(), QList<int>{first + 2});
    // Refused: the same file and nick in other letter case, the nick Me, a missing file and an
    // empty name; none of them adds a row.
    QVERIFY(!f.transfers.sendfile("BOB", "A.TXT", f.dir.path(), false));
    QVERIFY(!f.transfers.sendfile("Me", "a.txt", f.dir.path(), false));
    QVERIFY(!f.transfers.sendfile("bob", "missing.txt", f.dir.path(), false));
    QVERIFY(!f.transfers.sendfile("bob", "", f.dir.path(), false));
    QCOMPARE(f.transfers.outbound().rows(), 1);
    // outboundCount follows the live offers, one here.
    QCOMPARE(f.transfers.outboundCount(), 1);
    // A passive offer listens nowhere and carries a token.
    f.settings.dcc.passive = true;
    QVERIFY(f.transfers.sendfile("carol", "a.txt", f.dir.path(), false));
    const QString passive = f.link.ctcps().last();
    // Passive: port 0, size 1 and a numeric token; the listening ports stay as they were.
    QVERIFY2(QRegularExpression("^DCC SEND a.txt 2130706433 0 1 [0-9]+$").match(passive).hasMatch(),
             qPrintable(passive));
    QCOMPARE(f.transfers.listeningPorts(), QList<int>{first + 2});
}

void TestDccOffers::noPortLeftShowsOnTheRow() {
    OfferFixture f;
    f.write("a.txt", "x");
    const int only = f.settings.dcc.portfirst;
    QTcpServer busy;
    QVERIFY(busy.listen(QHostAddress::Any, quint16(only)));
    // With portlast equal to portfirst, the range holds only the busy port.
    f.settings.dcc.portlast = only;
    // The offer fails but keeps a row showing the error; it is not counted, nothing listens and no
    // line is sent.
    QVERIFY(!f.transfers.sendfile("bob", "a.txt", f.dir.path(), false));
    const TransferTable& table = f.transfers.outbound();
    QCOMPARE(table.rows(), 1);
    QCOMPARE(table.cell(table.idAt(0), TransferTable::Status),
             QStringLiteral("Error: Can't Open Socket"));
    QCOMPARE(f.transfers.outboundCount(), 0);
    QVERIFY(f.transfers.listeningPorts().isEmpty());
    QVERIFY(f.link.lines.isEmpty());
}

void TestDccOffers::malformedOffersAreRefused_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("text");
    // The fileinboundaction value for the row.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("status");
    const QString refused = QStringLiteral("Refused DCC offer from bob.");
    // An empty nick is still refused, and the text keeps the empty nick.
    QTest::newRow("no nick") << ""
                             << "DCC SEND a.txt 2130706433 1060 10" << 0
                             << "Refused DCC offer from .";
    QTest::newRow("folder part") << "bob"
                                 << "DCC SEND ../../x.txt 2130706433 1060 10" << 0 << refused;
    // With action 1, a folder part is refused before any prompt, so ui.fileOffers stays empty.
    QTest::newRow("folder part, prompt") << "bob"
                                         << "DCC SEND a/x.txt 2130706433 1060 10" << 1 << refused;
    QTest::newRow("size not a number") << "bob"
                                       << "DCC SEND a.txt 2130706433 1060 ten" << 0 << refused;
    QTest::newRow("port 0 without token") << "bob"
                                          << "DCC SEND a.txt 2130706433 0 10" << 0 << refused;
    QTest::newRow("address not a number") << "bob"
                                          << "DCC SEND a.txt example.org 1060 10" << 0 << refused;
    QTest::newRow("only the theme mark") << "bob"
                                         << "DCC SEND zzz 2130706433 1060 10" << 0 << refused;
    // With action 2 the offer is dropped without any status text.
    QTest::newRow("ignored setting says nothing") << "bob"
                                                  << "DCC SEND ../x 1 1 1" << 2 << "";
}

void TestDccOffers::malformedOffersAreRefused() {
    QFETCH(QString, nick);
    QFETCH(QString, text);
    QFETCH(int, action);
    OfferFixture f;
    f.settings.dcc.fileinboundaction = action;
    // handlefileoffer takes the raw line, the nick, the user's address and the CTCP text.
    f.transfers.handlefileoffer(":" + nick + "!u@h PRIVMSG me :\x01" + text + "\x01", nick, "u@h",
                                text);
    QTEST(f.link.lastStatus(), "status");
    QCOMPARE(f.transfers.inbound().rows(), 0);
    QCOMPARE(f.ui.fileOffers.size(), 0);
    QVERIFY(f.link.lines.isEmpty());
    // Nothing is written: no Received Files entries and no x.txt in the folder.
    QCOMPARE(f.receivedFiles(), 0);
    QVERIFY(!QFileInfo::exists(f.folder() + "x.txt"));
}

void TestDccOffers::resumeRequests_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("request"); // %1: the offer's port
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("status");
    // An accepted RESUME is answered by ACCEPT with the same name, port and position.
    QTest::newRow("accepted") << "bob"
                              << "DCC RESUME file.ext %1 1000"
                              << "DCC ACCEPT file.ext %1 1000"
                              << "Sending a.bin to bob";
    // The nick matches the offer's in any letter case, and 5000 equals the size and is still
    // accepted.
    QTest::newRow("nick in other case") << "BOB"
                                        << "DCC RESUME file.ext %1 5000"
                                        << "DCC ACCEPT file.ext %1 5000"
                                        << "Sending a.bin to bob";
    QTest::newRow("no transfer on that port") << "bob"
                                              << "DCC RESUME file.ext 1 1000"
                                              << ""
                                              << "Refused DCC offer from bob.";
    QTest::newRow("another nick") << "eve"
                                  << "DCC RESUME file.ext %1 1000"
                                  << ""
                                  << "Refused DCC offer from eve.";
    // 5001 is one past the 5000-byte file.
    QTest::newRow("past the size") << "bob"
                                   << "DCC RESUME file.ext %1 5001"
                                   << ""
                                   << "Refused DCC offer from bob.";
    QTest::newRow("malformed") << "bob"
                               << "DCC RESUME file.ext %1 many"
                               << ""
                               << "Refused DCC offer from bob.";
}

void TestDccOffers::resumeRequests() {
    QFETCH(QString, nick);
    QFETCH(QString, request);
    QFETCH(QString, accept);
    OfferFixture f;
    f.write("a.bin", QByteArray(5000, 'a'));
    QVERIFY(f.transfers.sendfile("bob", "a.bin", f.dir.path(), false));
    // value(0) gives 0 if nothing is listening.
    const int port = f.transfers.listeningPorts().value(0);
    // Cleared so that only the answer to the request is checked.
    f.link.lines.clear();
    // A port with no transfer, another nick or a bad position is refused with no CTCP sent.
    f.transfers.handleresumerequest(nick, request.arg(port));
    QCOMPARE(f.link.ctcps(), accept.isEmpty() ? QStringList() : QStringList{accept.arg(port)});
    QTEST(f.link.lastStatus(), "status");
}

void TestDccOffers::acceptWithoutRequestRefused_data() {
    QTest::addColumn<QString>("accept");
    // An ACCEPT with no earlier RESUME from us is refused, whether active or passive.
    QTest::newRow("never asked for") << "DCC ACCEPT file.ext 1060 1000";
    QTest::newRow("passive, unknown token") << "DCC ACCEPT file.ext 0 1000 77";
    QTest::newRow("malformed") << "DCC ACCEPT file.ext 1060 many";
}

void TestDccOffers::acceptWithoutRequestRefused() {
    QFETCH(QString, accept);
    OfferFixture f;
    // Refused with a status, no row and no CTCP.
    f.transfers.handleresumeaccept("bob", accept);
    QCOMPARE(f.link.lastStatus(), QStringLiteral("Refused DCC offer from bob."));
    QCOMPARE(f.transfers.inbound().rows(), 0);
    QVERIFY(f.link.ctcps().isEmpty());
}

QTEST_GUILESS_MAIN(TestDccOffers)
#include "tst_dcc_offers.moc"
