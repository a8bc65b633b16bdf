// Capability negotiation, SASL PLAIN, away-notify, multi-prefix, server-time
// stamps, the dead-connection watch and reconnects.
#include "net/capabilities.h"
#include "net/connectionwatch.h"
#include "net/ircmessage.h"
#include "support/dispatchharness.h"

#include <QTest>

using namespace zephlin;

class TestNetModern : public QObject {
    Q_OBJECT
private slots:
    void parsesCapLines_data();
    void parsesCapLines();
    void saslPlainLines_data();
    void saslPlainLines();
    void capListGoesBeforeNick();
    void negotiates_data();
    void negotiates();
    void laterCapabilityChanges();
    void awayNotifyMarksMembers();
    void whoRepliesMarkThoseAwayAlready();
    void multiPrefixNames_data();
    void multiPrefixNames();
    void stampsChatLines_data();
    void stampsChatLines();
    void watchPingsAfterSilence();
    void retryDelaysDouble();
    void silentServerIsLost();
    void lostConnectionReconnects_data();
    void lostConnectionReconnects();
    void timedOutReconnectTriesAgain();
};

namespace {
// Welcome is the 001 reply that ends negotiation and logs in; Account and Password are the SASL
// settings, and the AUTHENTICATE lines expected below are their PLAIN encoding written out as
// fixed text.
const QString Welcome = QStringLiteral(":irc.test 001 me :Welcome");
const QString Account = QStringLiteral("jilles");
const QString Password = QStringLiteral("sesame");

// Rebuilds each parsed entry as text, a - in front for a removal and =value behind when there is a
// value, so rows can list capabilities as plain strings.
QStringList capNames(const CapLine& line) {
    QStringList names;
    for (const CapEntry& entry : line.caps)
        names << (entry.removed ? QStringLiteral("-") : QString()) + entry.name +
                     (entry.value.isEmpty() ? QString() : u'=' + entry.value);
    return names;
}

// The text of a chat's last line, its words joined as the view shows them.
QString lastLine(Tpickeritem* chat) {
    // Joins every run from the first run of the last line up to the end of the model, so it relies
    // on the last line's runs being the model's final runs. The chat must hold at least one line.
    ChatTextModel& text = *chat->chattext;
    const qsizetype first = text.line(text.linecount() - 1).firstrun;
    QString joined;
    for (qsizetype run = first; run < text.runcount(); ++run)
        joined += text.runtext(run);
    return joined;
}
} // namespace

// The subcommand comes back upper-case and names lower-case, while a value such as PLAIN,EXTERNAL
// keeps its case. A * before the list marks more lines to come; a single word needs no colon;
// entries that are only - or have no name before = are skipped. A line with no subcommand, or not
// a CAP command, gives no CapLine.
void TestNetModern::parsesCapLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("subcommand");
    QTest::addColumn<bool>("more");
    QTest::addColumn<QStringList>("caps");
    QTest::newRow("ls") << ":irc.test CAP * LS :multi-prefix sasl=PLAIN,EXTERNAL" << true << "LS"
                        << false << QStringList{"multi-prefix", "sasl=PLAIN,EXTERNAL"};
    QTest::newRow("ls continued") << ":irc.test CAP * LS * :away-notify" << true << "LS" << true
                                  << QStringList{"away-notify"};
    QTest::newRow("ack with removal")
        << ":irc.test CAP me ack :-server-time Multi-Prefix" << true << "ACK" << false
        << QStringList{"-server-time", "multi-prefix"};
    QTest::newRow("one word without colon")
        << "CAP me NAK sasl" << true << "NAK" << false << QStringList{"sasl"};
    QTest::newRow("empty list") << ":irc.test CAP * LS :" << true << "LS" << false << QStringList{};
    QTest::newRow("bare minus and equals skipped")
        << ":irc.test CAP * LS :- =x ok" << true << "LS" << false << QStringList{"ok"};
    QTest::newRow("no subcommand") << ":irc.test CAP *" << false << "" << false << QStringList{};
    QTest::newRow("not cap") << ":irc.test NOTICE * :CAP" << false << "" << false << QStringList{};
}

void TestNetModern::parsesCapLines() {
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const std::optional<CapLine> cap = CapLine::parse(IrcMessage::parse(line));
    QCOMPARE(cap.has_value(), valid);
    // Invalid rows stop here, so their other columns are never read.
    if (!cap) return;
    QFETCH(QString, subcommand);
    QFETCH(bool, more);
    QFETCH(QStringList, caps);
    QCOMPARE(cap->subcommand, subcommand);
    QCOMPARE(cap->more, more);
    QCOMPARE(capNames(*cap), caps);
}

// Each payload is the account, NUL, the account again, NUL and the password as UTF-8, encoded in
// Base64 and sent in pieces of 400 characters. In the two-chunk row 4 + 400 = 404 bytes encode to
// 540 characters: 400, then 140.
void TestNetModern::saslPlainLines_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("lines");
    // The example exchange of the SASL PLAIN mechanism's documentation.
    QTest::newRow("short") << Account << Password
                           << QStringList{"AUTHENTICATE amlsbGVzAGppbGxlcwBzZXNhbWU="};
    // 300 bytes encode to exactly 400 characters: a "+" says nothing follows.
    const QString exact(296, u'p');
    const QByteArray exactEncoded = QByteArray("a\0a\0", 4).append(exact.toLatin1()).toBase64();
    QTest::newRow("exactly one chunk")
        << "a" << exact
        << QStringList{"AUTHENTICATE " + QString::fromLatin1(exactEncoded), "AUTHENTICATE +"};
    const QString longer(400, u'q');
    const QString encoded =
        QString::fromLatin1(QByteArray("a\0a\0", 4).append(longer.toLatin1()).toBase64());
    QTest::newRow("two chunks") << "a" << longer
                                << QStringList{"AUTHENTICATE " + encoded.left(400),
                                               "AUTHENTICATE " + encoded.mid(400)};
    QTest::newRow("utf-8 password")
        << "b" << QString::fromUtf8("pä") << QStringList{"AUTHENTICATE YgBiAHDDpA=="};
}

void TestNetModern::saslPlainLines() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QStringList, lines);
    QCOMPARE(zephlin::saslPlainLines(account, password), lines);
}

// Opening the connection sends CAP LS 302 before NICK and USER and leaves negotiation open. The
// test waits on the server side until USER has arrived, so all three lines are there to compare.
void TestNetModern::capListGoesBeforeNick() {
    DispatchHarness h(QStringLiteral("me"), false);
    QVERIFY(!h.server.waitForLine(QStringLiteral("USER")).isEmpty());
    const QStringList lines = h.server.receivedLines();
    QCOMPARE(lines.mid(0, 2), (QStringList{"CAP LS 302", "NICK me"}));
    QVERIFY(lines.value(2).startsWith(QLatin1String("USER ")));
    QVERIFY(h.connection->capabilities().isNegotiating());
    // A server without CAP welcomes at once: nothing more to say.
    h.recv(Welcome);
    QVERIFY(!h.connection->capabilities().isNegotiating());
    QVERIFY(!h.sent.contains(QStringLiteral("CAP END")));
}

// One CAP REQ, sent after the last LS line, names only the wanted capabilities the server lists;
// account-notify, extended-join and chghost are never asked for. CAP END follows an ACK or NAK, or
// comes at once when nothing is wanted. sasl is requested only with an account set, and not when
// PLAIN is missing from its list.
void TestNetModern::negotiates_data() {
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("failed"); // "SASL login failed." shown
    const QString ls = QStringLiteral(":irc.test CAP * LS :");
    QTest::newRow("wanted ones requested")
        << QStringList{ls + "account-notify away-notify multi-prefix server-time",
                       ":irc.test CAP * ACK :away-notify multi-prefix server-time"}
        << false << QStringList{"CAP REQ :away-notify multi-prefix server-time", "CAP END"}
        << QStringList{"away-notify", "multi-prefix", "server-time"} << false;
    QTest::newRow("list over two lines")
        << QStringList{":irc.test CAP * LS * :multi-prefix extended-join", ls + "server-time",
                       ":irc.test CAP * ACK :multi-prefix server-time"}
        << false << QStringList{"CAP REQ :multi-prefix server-time", "CAP END"}
        << QStringList{"multi-prefix", "server-time"} << false;
    QTest::newRow("nothing wanted ends at once")
        << QStringList{ls + "account-notify chghost"} << false << QStringList{"CAP END"}
        << QStringList{} << false;
    QTest::newRow("refused request ends")
        << QStringList{ls + "multi-prefix", ":irc.test CAP * NAK :multi-prefix"} << false
        << QStringList{"CAP REQ :multi-prefix", "CAP END"} << QStringList{} << false;
    QTest::newRow("sasl not asked without account")
        << QStringList{ls + "sasl"} << false << QStringList{"CAP END"} << QStringList{} << false;
    QTest::newRow("sasl without plain not asked")
        << QStringList{ls + "sasl=EXTERNAL"} << true << QStringList{"CAP END"} << QStringList{}
        << false;
    // After the ACK the client names PLAIN and, on the server's AUTHENTICATE +, sends the payload.
    // CAP END waits for 903, or follows 904 or 905 together with the failure status, and sasl
    // stays enabled either way. AUTHENTICATE or a SASL numeric before any ACK is ignored and sends
    // nothing.
    const QStringList saslStart{ls + "sasl=PLAIN,EXTERNAL", ":irc.test CAP me ACK :sasl",
                                "AUTHENTICATE +"};
    const QStringList saslSent{"CAP REQ :sasl", "AUTHENTICATE PLAIN",
                               "AUTHENTICATE amlsbGVzAGppbGxlcwBzZXNhbWU="};
    QTest::newRow("sasl accepted")
        << saslStart + QStringList{":irc.test 900 me me!u@h jilles :You are now logged in",
                                   ":irc.test 903 me :SASL authentication successful"}
        << true << saslSent + QStringList{"CAP END"} << QStringList{"sasl"} << false;
    QTest::newRow("sasl refused goes on")
        << saslStart + QStringList{":irc.test 904 me :SASL authentication failed"} << true
        << saslSent + QStringList{"CAP END"} << QStringList{"sasl"} << true;
    QTest::newRow("sasl message too long goes on")
        << saslStart + QStringList{":irc.test 905 me :SASL message too long"} << true
        << saslSent + QStringList{"CAP END"} << QStringList{"sasl"} << true;
    QTest::newRow("authenticate before ack ignored")
        << QStringList{"AUTHENTICATE +"} << true << QStringList{} << QStringList{} << false;
    QTest::newRow("sasl numeric outside exchange ignored")
        << QStringList{":irc.test 904 me :SASL authentication failed"} << true << QStringList{}
        << QStringList{} << false;
}

// The account is set before any line arrives. Whatever the row, the welcome and end of MOTD must
// then finish the login without a second CAP END, and without a first one in rows that never sent
// it.
void TestNetModern::negotiates() {
    QFETCH(QStringList, received);
    QFETCH(bool, withAccount);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, enabled);
    QFETCH(bool, failed);
    DispatchHarness h(QStringLiteral("me"), false);
    if (withAccount) {
        h.settings.user.saslAccount = Account;
        h.settings.user.saslPassword = Password;
    }
    for (const QString& line : received)
        h.recv(line);
    QCOMPARE(h.sent, sent);
    QCOMPARE(h.connection->capabilities().enabled(), enabled);
    QCOMPARE(h.ui.statuses.contains(QStringLiteral("SASL login failed.")), failed);
    // The welcome after the negotiation logs in as before.
    h.recv(Welcome);
    h.recv(QStringLiteral(":irc.test 376 me :End of MOTD"));
    QVERIFY(h.connection->isLoggedIn());
    QCOMPARE(h.sent.count(QStringLiteral("CAP END")), sent.count(QStringLiteral("CAP END")));
}

// The LS offers nothing wanted, so CAP END goes out and the welcome logs in; sent is cleared so
// only later lines count. A NEW after login is answered with a REQ, its ACK enables the capability
// without another CAP END, and DEL removes it again.
void TestNetModern::laterCapabilityChanges() {
    DispatchHarness h(QStringLiteral("me"), false);
    h.settings.user.saslAccount = Account;
    h.settings.user.saslPassword = Password;
    h.recv(QStringLiteral(":irc.test CAP * LS :chghost"));
    h.recv(Welcome);
    h.sent.clear();
    // SASL after the login is no use; away-notify is.
    h.recv(QStringLiteral(":irc.test CAP me NEW :sasl away-notify"));
    QCOMPARE(h.sent, QStringList{"CAP REQ :away-notify"});
    h.recv(QStringLiteral(":irc.test CAP me ACK :away-notify"));
    QCOMPARE(h.connection->capabilities().enabled(), QStringList{"away-notify"});
    QCOMPARE(h.sent.count(QStringLiteral("CAP END")), 0);
    h.recv(QStringLiteral(":irc.test CAP me DEL :away-notify"));
    QCOMPARE(h.connection->capabilities().enabled(), QStringList{});
}

// The AWAY comes from Bob and still marks bob in both channels, so the nick is matched here
// without regard to case, unlike nextNickname. AWAY with no text clears the mark everywhere.
void TestNetModern::awayNotifyMarksMembers() {
    DispatchHarness h;
    h.joined(QStringLiteral("#a"), QStringLiteral("me bob"));
    h.joined(QStringLiteral("#b"), QStringLiteral("bob"));
    h.recv(QStringLiteral(":Bob!u@h AWAY :lunch"));
    QVERIFY(h.channel("#a")->nicklist->find(QStringLiteral("bob"))->away);
    QVERIFY(h.channel("#b")->nicklist->find(QStringLiteral("bob"))->away);
    QVERIFY(!h.channel("#a")->nicklist->find(QStringLiteral("me"))->away);
    // A rank change keeps the mark.
    h.recv(QStringLiteral(":op!u@h MODE #a +o bob"));
    QCOMPARE(h.channel("#a")->nicklist->find(QStringLiteral("bob"))->cls, MemberClass::Operator);
    QVERIFY(h.channel("#a")->nicklist->find(QStringLiteral("bob"))->away);
    h.recv(QStringLiteral(":bob!u@h AWAY"));
    QVERIFY(!h.channel("#a")->nicklist->find(QStringLiteral("bob"))->away);
    QVERIFY(!h.channel("#b")->nicklist->find(QStringLiteral("bob"))->away);
}

// WHO is sent on joining only once away-notify is enabled, so #plain, joined before, gets none. In
// a 352 reply the flags field decides: G marks the member away, H does not, and a reply cut short
// after the server name is ignored. Replies for a closed channel or for a nick not in it neither
// change a mark nor add a member.
void TestNetModern::whoRepliesMarkThoseAwayAlready() {
    DispatchHarness h;
    h.joined(QStringLiteral("#plain"), QStringLiteral("me bob"));
    QVERIFY(!h.sent.contains(QStringLiteral("WHO #plain")));
    h.recv(QStringLiteral(":irc.test CAP me NEW :away-notify"));
    h.recv(QStringLiteral(":irc.test CAP me ACK :away-notify"));
    h.sent.clear();
    h.joined(QStringLiteral("#a"), QStringLiteral("me bob @amy"));
    QVERIFY(h.sent.contains(QStringLiteral("WHO #a")));
    h.recv(QStringLiteral(":irc.test 352 me #a u h irc.test bob G :0 Bob"));
    h.recv(QStringLiteral(":irc.test 352 me #a u h irc.test amy H@ :0 Amy"));
    h.recv(QStringLiteral(":irc.test 352 me #a u h irc.test me H :0 Me"));
    h.recv(QStringLiteral(":irc.test 352 me #a u h irc.test"));
    h.recv(QStringLiteral(":irc.test 315 me #a :End of /WHO list."));
    UserList& list = *h.channel("#a")->nicklist;
    QVERIFY(list.find(QStringLiteral("bob"))->away);
    QVERIFY(!list.find(QStringLiteral("amy"))->away);
    QVERIFY(!list.find(QStringLiteral("me"))->away);
    // A reply for a channel not open, or a nick not in it, changes nothing.
    h.recv(QStringLiteral(":irc.test 352 me #gone u h irc.test bob H :0 Bob"));
    h.recv(QStringLiteral(":irc.test 352 me #a u h irc.test zed G :0 Zed"));
    QVERIFY(list.find(QStringLiteral("bob"))->away);
    QVERIFY(!list.find(QStringLiteral("zed")));
}

// Each entry is a rank letter and the nick, as the rows show: a for op, b for voice, c for
// neither. With several prefixes the highest counts, and mystatus follows the user's own rank,
// slime when there is none.
void TestNetModern::multiPrefixNames_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("mystatus");
    QTest::newRow("op and voice is op")
        << "@+bob +amy me" << QStringList{"abob", "bamy", "cme"} << "slime";
    QTest::newRow("own op and voice") << "@+me +bob" << QStringList{"ame", "bbob"} << "op";
    QTest::newRow("own voice only") << "+me" << QStringList{"bme"} << "voice";
}

void TestNetModern::multiPrefixNames() {
    QFETCH(QString, names);
    QFETCH(QStringList, entries);
    QFETCH(QString, mystatus);
    DispatchHarness h;
    h.joined(QStringLiteral("#m"), names);
    QCOMPARE(h.members(QStringLiteral("#m")), entries);
    QCOMPARE(h.channel(QStringLiteral("#m"))->mystatus, mystatus);
}

// The fixed clock is five and a half minutes after the time tag, so the HH:mm of the stamp shows
// which one was used: the tag when it is there and readable, the clock when it is missing or
// unreadable, and no stamp at all when timestamps are off.
void TestNetModern::stampsChatLines_data() {
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QDateTime>("shown"); // invalid: no stamp
    const QDateTime clock(QDate(2026, 3, 1), QTime(8, 5), Qt::UTC);
    const QDateTime sent(QDate(2026, 3, 1), QTime(7, 59, 30), Qt::UTC);
    QTest::newRow("off") << false << "@time=2026-03-01T07:59:30.000Z " << QDateTime();
    QTest::newRow("server time") << true << "@time=2026-03-01T07:59:30.000Z " << sent;
    QTest::newRow("no tag: now") << true << "" << clock;
    QTest::newRow("bad tag: now") << true << "@time=yesterday " << clock;
}

// The clock is fixed through lagisontimer and the registry reads each line's time from the
// connection, so the stamp depends only on the row. The stamp is shown in local time, so the
// expected text is built from shown the same way.
void TestNetModern::stampsChatLines() {
    QFETCH(bool, switchOn);
    QFETCH(QString, tags);
    QFETCH(QDateTime, shown);
    DispatchHarness h;
    const QDateTime clock(QDate(2026, 3, 1), QTime(8, 5), Qt::UTC);
    h.connection->lagisontimer().setClock([clock] { return clock.toMSecsSinceEpoch(); });
    h.registry.setLineTime([&h] { return h.connection->lineTime(); });
    h.settings.chats.timestamps = switchOn;
    h.joined(QStringLiteral("#t"), QStringLiteral("me bob"));
    h.recv(tags + QStringLiteral(":bob!u@h PRIVMSG #t :hello"));
    // Runs hold the words; blanks between them are not compared.
    QString line = lastLine(h.channel(QStringLiteral("#t")));
    line.remove(u' ');
    const QString stamp = shown.isValid()
                              ? u'[' + shown.toLocalTime().toString(QStringLiteral("HH:mm")) + u']'
                              : QString();
    QVERIFY2(line.startsWith(stamp + QStringLiteral("<bob>hello")), qPrintable(line));
}

// Trace: one ms short of SilenceMs after watch() gives no ping, at SilenceMs one pingDue, and a
// second check adds none. heard() just before AnswerMs runs out starts the silence over, so
// AnswerMs later no silent fires; SilenceMs after heard() the second ping comes, and AnswerMs
// after it, with nothing heard, silent. unwatch() stops both signals.
void TestNetModern::watchPingsAfterSilence() {
    qint64 now = 1000;
    ConnectionWatch watch;
    watch.setClock([&now] { return now; });
    int pings = 0, silences = 0;
    connect(&watch, &ConnectionWatch::pingDue, [&] { ++pings; });
    connect(&watch, &ConnectionWatch::silent, [&] { ++silences; });
    watch.watch();
    now += ConnectionWatch::SilenceMs - 1;
    watch.check();
    QCOMPARE(pings, 0);
    now += 1;
    watch.check();
    QCOMPARE(pings, 1);
    watch.check();
    QCOMPARE(pings, 1); // one PING per silence
    // An answer in time starts the silence over.
    now += ConnectionWatch::AnswerMs - 1;
    watch.heard();
    now += ConnectionWatch::AnswerMs;
    watch.check();
    QCOMPARE(silences, 0);
    now += ConnectionWatch::SilenceMs - ConnectionWatch::AnswerMs;
    watch.check();
    QCOMPARE(pings, 2);
    now += ConnectionWatch::AnswerMs;
    watch.check();
    QCOMPARE(silences, 1);
    // Not watching: nothing more.
    watch.unwatch();
    now += 10 * ConnectionWatch::SilenceMs;
    watch.check();
    QCOMPARE(pings, 2);
    QCOMPARE(silences, 1);
}

// Each scheduleRetry after a retry doubles the delay from 10 seconds, capped at 300: 160 doubled
// would be 320, so the last two are 300. retryDue fires at the full delay and not one ms before.
// loggedIn() and cancelRetry() each start the series over at 10, and a cancelled retry never fires
// however long the clock runs.
void TestNetModern::retryDelaysDouble() {
    qint64 now = 0;
    ConnectionWatch watch;
    watch.setClock([&now] { return now; });
    int retries = 0;
    connect(&watch, &ConnectionWatch::retryDue, [&] { ++retries; });
    QList<int> delays;
    for (int i = 0; i < 7; ++i) {
        watch.scheduleRetry();
        delays << watch.retryDelaySeconds();
        now += qint64(delays.last()) * 1000 - 1;
        watch.check();
        QCOMPARE(retries, i);
        now += 1;
        watch.check();
        QCOMPARE(retries, i + 1);
    }
    QCOMPARE(delays, (QList<int>{10, 20, 40, 80, 160, 300, 300}));
    // A completed login starts the series over; so does the user's cancel.
    watch.loggedIn();
    watch.scheduleRetry();
    QCOMPARE(watch.retryDelaySeconds(), 10);
    watch.scheduleRetry();
    watch.cancelRetry();
    QVERIFY(!watch.retryPending());
    now += 1000000;
    watch.check();
    QCOMPARE(retries, 7);
    watch.scheduleRetry();
    QCOMPARE(watch.retryDelaySeconds(), 10);
}

// The connection's watch reads the clock set on lagisontimer. SilenceMs after the last received
// line it sends the PING; AnswerMs later, with no reply, it drops the connection, tells the user
// and schedules a retry with the first 10-second delay.
void TestNetModern::silentServerIsLost() {
    DispatchHarness h;
    qint64 now = 5000000;
    h.connection->lagisontimer().setClock([&now] { return now; });
    h.recv(QStringLiteral(":irc.test NOTICE me :still here"));
    now += ConnectionWatch::SilenceMs;
    h.connection->watch().check();
    QCOMPARE(h.sent, QStringList{"PING :ZephlinIRC"});
    now += ConnectionWatch::AnswerMs;
    h.connection->watch().check();
    QVERIFY(h.ui.statuses.contains(
        QStringLiteral("No answer from the server: the connection is lost.")));
    QVERIFY(!h.connection->isConnected());
    QVERIFY(h.connection->watch().retryPending());
    QCOMPARE(h.ui.statuses.last(),
             QStringLiteral("Connection lost. Reconnecting in 10 seconds..."));
}

// A close after the user's own QUIT, typed in upper or lower case, does not reconnect; a socket
// close or ERROR line without one does, and only then are the chats kept instead of torn down.
void TestNetModern::lostConnectionReconnects_data() {
    QTest::addColumn<QString>("before"); // what the user sent before the close
    QTest::addColumn<QString>("close");  // "socket" or the ERROR line
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("server closes") << ""
                                   << "socket" << true;
    QTest::newRow("server error") << ""
                                  << "ERROR :Closing link (ping timeout)" << true;
    QTest::newRow("after the user's quit") << "QUIT :bye"
                                           << "ERROR :Closing link (quit)" << false;
    QTest::newRow("typed quit, socket") << "quit"
                                        << "socket" << false;
}

// When a reconnect is due, #keep keeps its lines but loses its members. The resolver is asked only
// when the 10-second delay is fully up, a new connection follows, and after the end of MOTD every
// kept channel is joined again, #keep with its key. The same chat item takes the new members and
// the retry is no longer pending.
void TestNetModern::lostConnectionReconnects() {
    QFETCH(QString, before);
    QFETCH(QString, close);
    QFETCH(bool, reconnects);
    DispatchHarness h;
    qint64 now = 7000000;
    h.connection->lagisontimer().setClock([&now] { return now; });
    h.joined(QStringLiteral("#keep"), QStringLiteral("me bob"));
    h.channel(QStringLiteral("#keep"))->key = QStringLiteral("sekrit");
    h.joined(QStringLiteral("#other"), QStringLiteral("me"));
    h.recv(QStringLiteral(":bob!u@h PRIVMSG #keep :remember me"));
    const qsizetype linesBefore = h.channel(QStringLiteral("#keep"))->chattext->linecount();
    if (!before.isEmpty()) h.connection->sendLine(before);
    if (close == QLatin1String("socket")) {
        h.server.closeClient();
        QVERIFY(QTest::qWaitFor([&] { return !h.connection->isConnected(); }));
    } else {
        h.recv(close);
    }
    QCOMPARE(h.connection->watch().retryPending(), reconnects);
    QCOMPARE(h.teardown.calls.contains(QStringLiteral("chats")), !reconnects);
    if (!reconnects) return;
    Tpickeritem* kept = h.channel(QStringLiteral("#keep"));
    QVERIFY(kept);
    QCOMPARE(kept->chattext->linecount(), linesBefore);
    QCOMPARE(kept->nicklist->count(), 0);
    // The resolver is asked as the reconnect starts: not a moment early.
    const qsizetype asked = h.resolver.asked.size();
    const int connections = h.server.connectionCount();
    now += 10 * 1000 - 1;
    h.connection->watch().check();
    QCOMPARE(h.resolver.asked.size(), asked);
    now += 1;
    h.connection->watch().check();
    QCOMPARE(h.resolver.asked.size(), asked + 1);
    QVERIFY(QTest::qWaitFor([&] { return h.server.connectionCount() == connections + 1; }));
    QVERIFY(QTest::qWaitFor([&] { return h.connection->isConnected(); }));
    h.sent.clear();
    h.recv(Welcome);
    h.recv(QStringLiteral(":irc.test 376 me :End of MOTD"));
    QVERIFY(h.sent.contains(QStringLiteral("JOIN #keep sekrit")));
    QVERIFY(h.sent.contains(QStringLiteral("JOIN #other")));
    QCOMPARE(h.channel(QStringLiteral("#keep")), kept);
    h.joined(QStringLiteral("#keep"), QStringLiteral("me bob carol"));
    QCOMPARE(kept->nicklist->count(), 3);
    QVERIFY(!h.connection->watch().retryPending());
}

// Once the retry fires it is no longer pending while the new try runs. A timeout of that try
// schedules the next retry with the doubled 20-second delay and keeps the chats and the same item
// rather than tearing them down.
void TestNetModern::timedOutReconnectTriesAgain() {
    DispatchHarness h;
    qint64 now = 7000000;
    h.connection->lagisontimer().setClock([&now] { return now; });
    h.joined(QStringLiteral("#keep"), QStringLiteral("me bob"));
    Tpickeritem* kept = h.channel(QStringLiteral("#keep"));
    h.server.closeClient();
    QVERIFY(QTest::qWaitFor([&] { return !h.connection->isConnected(); }));
    QVERIFY(h.connection->watch().retryPending());
    now += 10 * 1000;
    h.connection->watch().check();
    QVERIFY(!h.connection->watch().retryPending());
    // The try is still under way when its time is up.
    emit h.connection->ircsocket().timedOut();
    QVERIFY(h.ui.statuses.contains(QStringLiteral("Connection Timeout - Can't find Server")));
    QVERIFY(h.connection->watch().retryPending());
    QCOMPARE(h.connection->watch().retryDelaySeconds(), 20);
    QVERIFY(!h.teardown.calls.contains(QStringLiteral("chats")));
    QCOMPARE(h.channel(QStringLiteral("#keep")), kept);
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("Connection lost. Reconnecting in 20 seconds..."));
}

QTEST_MAIN(TestNetModern)
#include "tst_net_modern.moc"
