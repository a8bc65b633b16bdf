/*
 * Unit tests for the line-level network helpers: ReceiveBuffer cutting received bytes into lines,
 * decodeWireLine choosing between UTF-8 and Latin-1, splitOutgoingLine cutting or shortening lines
 * to send, choosePort stepping through a port list, nextNickname, convertescapes and stripCodes.
 * Each check is data driven: a slot ending in _data adds named rows, and Qt Test then runs the
 * slot of the same name once per row, which reads that row with QFETCH and compares. The helpers
 * drain and chunks let the buffer tests feed bytes in pieces of any size and collect each line as
 * it becomes complete.
 */
#include "core/textcodes.h"
#include "core/wiretext.h"
#include "net/login.h"
#include "net/outgoing.h"
#include "net/receivebuffer.h"

#include <QTest>

using namespace zephlin;

namespace {
// Takes lines until takeLine reports none left, so only complete lines come out and a tail without
// LF stays in the buffer. Each view is copied into a QString before the next call; Latin-1 maps
// every byte to one character, so a kept CR or a high byte shows up unchanged in the comparison.
QStringList drain(ReceiveBuffer& buffer) {
    QStringList lines;
    QByteArrayView view;
    while (buffer.takeLine(view))
        lines << QString::fromLatin1(view.data(), view.size());
    return lines;
}

// Cuts bytes into pieces of size bytes, the last one shorter: 11 bytes with size 5 give 5, 5 and
// 1. Empty input gives no pieces at all.
QList<QByteArray> chunks(const QByteArray& bytes, int size) {
    QList<QByteArray> result;
    for (qsizetype i = 0; i < bytes.size(); i += size)
        result << bytes.mid(i, size);
    return result;
}
} // namespace

class TestNetLines : public QObject {
    Q_OBJECT
private slots:
    void splitsReceivedBytes_data();
    void splitsReceivedBytes();
    void dropsOversizedPartialLine();
    void keepsCompleteLinesBeforeOversizedPartial();
    void decodesWireText_data();
    void decodesWireText();
    void cutsOutgoingLines_data();
    void cutsOutgoingLines();
    void choosesPort_data();
    void choosesPort();
    void walksNicknames_data();
    void walksNicknames();
    void convertsTypedEscapes_data();
    void convertsTypedEscapes();
    void stripsCodes_data();
    void stripsCodes();
};

// leftOver is pendingBytes after the last drain, the bytes after the last LF. In the last row,
// chunks of 5 are "one LF t", "wo LF th" and "r", so one and two come out and thr, 3 bytes, waits.
void TestNetLines::splitsReceivedBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qsizetype>("leftOver");
    QTest::newRow("crlf and lf in one read") << QByteArray("abc\r\ndef\n") << 100
                                             << QStringList{"abc", "def"} << qsizetype(0);
    QTest::newRow("partial line waits") << QByteArray("abc") << 100 << QStringList{}
                                        << qsizetype(3);
    QTest::newRow("byte by byte") << QByteArray("abc\r\ndef\n") << 1
                                  << QStringList{"abc", "def"} << qsizetype(0);
    // A CR LF with nothing before it is an empty line, returned rather than skipped.
    QTest::newRow("crlf alone is an empty line") << QByteArray("\r\nx\n") << 100
                                                 << QStringList{"", "x"} << qsizetype(0);
    // Only a CR right before the LF is dropped; a CR anywhere else stays in the line.
    QTest::newRow("cr elsewhere stays") << QByteArray("a\rb\n") << 100 << QStringList{"a\rb"}
                                        << qsizetype(0);
    QTest::newRow("embedded cr and crlf end") << QByteArray("a\rb\r\n") << 100
                                              << QStringList{"a\rb"} << qsizetype(0);
    // With chunks of 4 the first append ends in the CR and its LF comes in the next one, so the
    // buffer must hold the CR until it sees the LF and then still strip it.
    QTest::newRow("cr split from its lf") << QByteArray("abc\r\ndef\r\n") << 4
                                          << QStringList{"abc", "def"} << qsizetype(0);
    QTest::newRow("tail after last lf") << QByteArray("one\ntwo\nthr") << 5
                                        << QStringList{"one", "two"} << qsizetype(3);
}

// Drains after every append, so a line must come out as soon as its LF arrives, not only once all
// bytes are in.
void TestNetLines::splitsReceivedBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunkSize);
    QFETCH(QStringList, lines);
    QFETCH(qsizetype, leftOver);
    ReceiveBuffer buffer;
    QStringList got;
    for (const QByteArray& chunk : chunks(bytes, chunkSize)) {
        buffer.append(chunk);
        got << drain(buffer);
    }
    QCOMPARE(got, lines);
    QCOMPARE(buffer.pendingBytes(), leftOver);
}

// With no LF in sight, pendingBytes must stay at or below MaxLineBytes however much of the line
// has come in.
void TestNetLines::dropsOversizedPartialLine() {
    ReceiveBuffer buffer;
    const QByteArray huge(ReceiveBuffer::MaxLineBytes + 10, 'x');
    for (const QByteArray& chunk : chunks(huge, 4096))
        buffer.append(chunk);
    QVERIFY(buffer.pendingBytes() <= ReceiveBuffer::MaxLineBytes);
    // The rest of the oversized line goes too, up to its LF.
    buffer.append(QByteArray("still the same line\nnext\n"));
    QCOMPARE(drain(buffer), QStringList{"next"});
}

// The complete line and the start of the oversized one arrive in one append: first must still come
// out, while the y's, including the yyy that ends them, are dropped and second follows.
void TestNetLines::keepsCompleteLinesBeforeOversizedPartial() {
    ReceiveBuffer buffer;
    buffer.append(QByteArray("first\r\n") + QByteArray(ReceiveBuffer::MaxLineBytes + 1, 'y'));
    buffer.append(QByteArray("yyy\r\nsecond\r\n"));
    QCOMPARE(drain(buffer), (QStringList{"first", "second"}));
}

// A line is read as UTF-8 only when all of it is valid UTF-8; otherwise the whole line, ASCII part
// included, is read as Latin-1, one character per byte. Overlong forms, encoded surrogates and a
// sequence cut short at the end all count as invalid.
void TestNetLines::decodesWireText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("PRIVMSG #a :hi") << QStringLiteral("PRIVMSG #a :hi");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QStringLiteral("café €");
    QTest::newRow("four-byte utf-8") << QByteArray("\xf0\x9f\x98\x80")
                                     << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("latin-1 fallback") << QByteArray("caf\xe9") << QStringLiteral("café");
    QTest::newRow("overlong is not utf-8") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
    QTest::newRow("surrogate is not utf-8") << QByteArray("\xed\xa0\x80")
                                            << QString::fromLatin1("\xed\xa0\x80");
    QTest::newRow("truncated sequence") << QByteArray("ab\xe2\x82") << QString::fromLatin1("ab\xe2\x82");
}

void TestNetLines::decodesWireText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeWireLine(bytes), text);
}

// PRIVMSG bodies are cut into pieces that each repeat the head and stay within 210 characters and
// 510 bytes. With the 12-byte head, 450 a's give 210, 210 and 30. A euro sign takes 3 bytes, so
// 166 fit (12 + 498 = 510) while 167 would need 513; 211 of them give 166 and 45.
void TestNetLines::cutsOutgoingLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<QByteArray>>("wire");
    const QByteArray head("PRIVMSG #c :");
    QTest::newRow("450 characters in three pieces")
        << QString("PRIVMSG #c :" + QString(450, u'a'))
        << QList<QByteArray>{head + QByteArray(210, 'a'), head + QByteArray(210, 'a'),
                             head + QByteArray(30, 'a')};
    QTest::newRow("empty body sends the head once") << QStringLiteral("PRIVMSG #c :")
                                                   << QList<QByteArray>{head};
    QTest::newRow("privmsg without colon sends nothing") << QStringLiteral("PRIVMSG #c hi")
                                                        << QList<QByteArray>{};
    const QString euro = QString(211, QChar(0x20AC));
    QTest::newRow("multibyte counted in characters")
        << QString("PRIVMSG #c :" + euro)
        << QList<QByteArray>{head + QString(euro.left(166)).toUtf8(),
                             head + QString(euro.left(45)).toUtf8()};
    // Each emoji is two UTF-16 units and 4 UTF-8 bytes: 124 fill 12 + 496 = 508 bytes and a 125th
    // would make 512, so 130 give 124 and 6, and no piece ends between the two halves of one.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QString emojis;
    for (int i = 0; i < 130; ++i)
        emojis += emoji;
    QTest::newRow("never inside a surrogate pair")
        << QString("PRIVMSG #c :" + emojis)
        << QList<QByteArray>{head + QString(emojis.left(2 * 124)).toUtf8(),
                             head + QString(emojis.left(2 * 6)).toUtf8()};
    // A CR, LF or NUL ends the line and nothing after it is sent, so the QUIT here never reaches
    // the wire.
    QTest::newRow("cr lf nul end the line")
        << QStringLiteral("PRIVMSG #c :one\r\nQUIT :bye") << QList<QByteArray>{head + "one"};
    QTest::newRow("nul ends the line") << QString("NICK a" + QString(QChar(0)) + "b")
                                       << QList<QByteArray>{"NICK a"};
    // Lines other than PRIVMSG are shortened, not cut into pieces: the 11-byte NOTICE head leaves
    // room for 499 n's. In the TOPIC row each é takes 2 bytes, so 10 + 250 × 2 = 510, and the cut
    // never falls inside a character.
    QTest::newRow("other lines cut to 510 bytes")
        << QString("NOTICE #c :" + QString(600, u'n'))
        << QList<QByteArray>{"NOTICE #c :" + QByteArray(510 - 11, 'n')};
    QTest::newRow("other lines cut at a character")
        << QString("TOPIC #c :" + QString(300, QChar(0xE9)))
        << QList<QByteArray>{"TOPIC #c :" + QString(250, QChar(0xE9)).toUtf8()};
    // Only the upper-case PRIVMSG head is split; this line is 312 bytes, under the 510 cap, so it
    // goes out whole.
    QTest::newRow("lower-case privmsg is not cut") << QString("privmsg #c :" + QString(300, u'z'))
                                                  << QList<QByteArray>{"privmsg #c :" +
                                                                       QByteArray(300, 'z')};
}

void TestNetLines::cutsOutgoingLines() {
    QFETCH(QString, line);
    QFETCH(QList<QByteArray>, wire);
    const QList<QByteArray> got = splitOutgoingLine(line);
    QCOMPARE(got, wire);
    for (const QByteArray& piece : got)
        QVERIFY(piece.size() <= MaxLineBytes);
}

// chosen is the entry's text, with its + for TLS, or empty when choosePort refuses the list. A new
// or other host starts at the first entry; after a failure on lastPort with lastTls the next entry
// is taken, wrapping after the last, and a port not listed with that TLS setting gives the first.
// The rows pass 1006668 and 1006697 where the login succeeded and expect that same entry again. A
// semicolon, a blank, or a + that is not one leading sign makes the list refused.
void TestNetLines::choosesPort_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("ports");
    QTest::addColumn<QString>("lastHost");
    QTest::addColumn<int>("lastPort");
    QTest::addColumn<bool>("lastTls");
    QTest::addColumn<QString>("chosen"); // empty: refused
    const QString list = QStringLiteral("6667,6668,7000");
    QTest::newRow("new host takes the first") << "irc.a" << list << "" << 0 << false << "6667";
    QTest::newRow("failed 6667 moves on") << "irc.a" << list << "irc.a" << 6667 << false << "6668";
    QTest::newRow("failed 6668 moves on") << "irc.a" << list << "irc.a" << 6668 << false << "7000";
    QTest::newRow("last entry wraps") << "irc.a" << list << "irc.a" << 7000 << false << "6667";
    QTest::newRow("logged in on 6668 keeps it")
        << "irc.a" << list << "irc.a" << 1006668 << false << "6668";
    QTest::newRow("unlisted last port") << "irc.a" << list << "irc.a" << 6697 << false << "6667";
    QTest::newRow("other host starts over")
        << "irc.b" << list << "irc.a" << 1006668 << false << "6667";
    QTest::newRow("single port") << "irc.a" << "6667" << "irc.a" << 6667 << false << "6667";
    QTest::newRow("semicolon refused") << "irc.a" << "6667;6668" << "" << 0 << false << "";
    QTest::newRow("blank refused") << "irc.a" << "6667, 6668" << "" << 0 << false << "";
    const QString mixed = QStringLiteral("6667,+6697,+7000");
    QTest::newRow("tls entry first") << "irc.a" << "+6697" << "" << 0 << false << "+6697";
    QTest::newRow("plain fails over to tls") << "irc.a" << mixed << "irc.a" << 6667 << false << "+6697";
    QTest::newRow("tls fails over to next tls")
        << "irc.a" << mixed << "irc.a" << 6697 << true << "+7000";
    QTest::newRow("same number without tls is another entry")
        << "irc.a" << mixed << "irc.a" << 6697 << false << "6667";
    QTest::newRow("logged in over tls keeps it")
        << "irc.a" << mixed << "irc.a" << 1006697 << true << "+6697";
    QTest::newRow("plus inside refused") << "irc.a" << "66+97" << "" << 0 << false << "";
    QTest::newRow("double plus refused") << "irc.a" << "++6697" << "" << 0 << false << "";
}

void TestNetLines::choosesPort() {
    QFETCH(QString, host);
    QFETCH(QString, ports);
    QFETCH(QString, lastHost);
    QFETCH(int, lastPort);
    QFETCH(bool, lastTls);
    QFETCH(QString, chosen);
    const std::optional<ServerPort> port = choosePort(host, ports, lastHost, lastPort, lastTls);
    QCOMPARE(port ? port->text() : QString(), chosen);
}

// The nick after the current one, wrapping from the last to the first; the match is case-exact, so
// B counts as unlisted and gives the first, and an empty list keeps the current nick.
void TestNetLines::walksNicknames_data() {
    QTest::addColumn<QStringList>("nicks");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("next");
    const QStringList abc{"a", "b", "c"};
    QTest::newRow("middle") << abc << "b" << "c";
    QTest::newRow("last wraps") << abc << "c" << "a";
    QTest::newRow("unlisted gives first") << abc << "zed" << "a";
    QTest::newRow("exact case") << abc << "B" << "a";
    QTest::newRow("empty list keeps nick") << QStringList{} << "x" << "x";
}

void TestNetLines::walksNicknames() {
    QFETCH(QStringList, nicks);
    QFETCH(QString, nick);
    QFETCH(QString, next);
    QCOMPARE(nextNickname(nicks, nick), next);
}

// In these literals each doubled backslash is one backslash, so the typed text holds two
// backslashes and a letter; b, u, r, o and k become the codes 02, 1f, 16, 0f and 03. With three
// backslashes the last two and the b form the escape and the first one stays.
void TestNetLines::convertsTypedEscapes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("colour") << QStringLiteral("\\\\k4red") << QStringLiteral("\x03" "4red");
    QTest::newRow("all five") << QStringLiteral("\\\\b\\\\u\\\\r\\\\o\\\\k")
                              << QStringLiteral("\x02\x1f\x16\x0f\x03");
    QTest::newRow("capital letter stays") << QStringLiteral("\\\\B") << QStringLiteral("\\\\B");
    QTest::newRow("three backslashes") << QStringLiteral("\\\\\\b")
                                       << QStringLiteral("\\\x02");
}

void TestNetLines::convertsTypedEscapes() {
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(convertescapes(typed), sent);
}

// Bold, underline, reverse and plain codes are removed alone; a colour code also takes up to five
// following characters of colour numbers and comma, so after 12,05 the 99 stays as text. A colour
// code at the very end is simply removed.
void TestNetLines::stripsCodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("bold underline reverse plain") << QStringLiteral("\x02" "a\x1f" "b\x16" "c\x0f" "d")
                                                  << QStringLiteral("abcd");
    QTest::newRow("colour with both numbers") << QStringLiteral("\x03" "4,12red") << QStringLiteral("red");
    QTest::newRow("at most five after the code") << QStringLiteral("\x03" "12,0599x")
                                                 << QStringLiteral("99x");
    QTest::newRow("lone colour code") << QStringLiteral("a\x03") << QStringLiteral("a");
}

void TestNetLines::stripsCodes() {
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(stripCodes(text), plain);
}

QTEST_GUILESS_MAIN(TestNetLines)
#include "tst_net_lines.moc"
