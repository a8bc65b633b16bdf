// The ignore list and flood protection: alone with a recording host, and
// behind the dispatcher, receiving raw lines and checking what was shown.
#include "dcc/connectiondcclink.h"
#include "protection/connectionprotectionlink.h"
#include "protection/ignorelist.h"
#include "protection/protectionhost.h"
#include "settings/inifile.h"
#include "support/dispatchharness.h"

#include <QSignalSpy>
#include <QTest>

using namespace zephlin;

namespace {
// Protection host double. It records statuses, and events as "event arg arg". changeNickname only
// replaces nick.
struct RecordingHost : ProtectionHost {
    QStringList statuses;
    QStringList events; // "event nick address"
    QString nick = QStringLiteral("me");
    QStringList nicks{QStringLiteral("me")};
    void setStatus(const QString& text) override { statuses << text; }
    void fireChatEvent(const QString& event, const QStringList& args) override {
        events << (QStringList{event} + args).join(u' ');
    }
    QString defaultNick() const override { return nick; }
    QStringList nicknames() const override { return nicks; }
    void changeNickname(const QString& next) override { nick = next; }
};

// Rows as the Ignore page shows them: "nick address time-left".
QStringList rows(const IgnoreList& list) {
    QStringList shown;
    for (const IgnoreEntry& entry : list.entries())
        shown << QStringList{entry.nick, entry.address, timeLeftText(entry.minutesLeft)}.join(u'|');
    return shown;
}

// A real session whose dispatcher asks this ignore list, on a clock the test moves.
struct ProtectedSession {
    // Test clock in milliseconds. The ignore list reads it through the lambda, so tests move time
    // by changing nowMs.
    qint64 nowMs = 1000000;
    ConnectionProtectionLink link;
    // ignore is declared after link and before h, so it already exists when h's callback stores
    // its address.
    IgnoreList ignore{link, [this] { return nowMs; }};
    DispatchHarness h{QStringLiteral("me"), true,
                      [this](ConnectionServices& services) { services.protection = &ignore; }};

    explicit ProtectedSession(const QStringList& nicks = {QStringLiteral("me")}) {
        // The link gets its connection only once h has been built.
        link.setConnection(h.connection.get());
        h.settings.user.nicks = nicks;
        ignore.settings().floodprotection = true;
    }
};
} // namespace

class TestProtectionIgnore : public QObject {
    Q_OBJECT
private slots:
    void floodTripsAfterNLinesPastTheFirst_data();
    void floodTripsAfterNLinesPastTheFirst();
    void floodRecordFollowsNickChange();
    void floodProtectionOffLetsEverythingThrough();
    void floodRecordsExpireOldestFirst();
    void inquiriesAndDccQuestionsIgnore();
    void ignoredSendersAreNotShown_data();
    void ignoredSendersAreNotShown();
    void alreadyIgnoring_data();
    void alreadyIgnoring();
    void listIsFullAt500();
    void addAndRemoveReport();
    void defaultTimeComesFromTheChoice_data();
    void defaultTimeComesFromTheChoice();
    void minuteTimerCountsDown_data();
    void minuteTimerCountsDown();
    void permanentEntriesSurviveRestart();
    void storedSettingsAreRead_data();
    void storedSettingsAreRead();
};

// Columns: the floodlines setting, the lines sent, the milliseconds between them, the target, how
// many lines are shown, and the nick afterwards.
void TestProtectionIgnore::floodTripsAfterNLinesPastTheFirst_data() {
    QTest::addColumn<int>("floodlines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("nickAfter");
    // N lines after the first within five whole seconds trip on line N + 1.
    QTest::newRow("10: ten lines pass") << 10 << 10 << 100 << "#room" << 10 << "me";
    QTest::newRow("10: eleventh trips") << 10 << 11 << 100 << "#room" << 10 << "me";
    QTest::newRow("10: twelve, the rest dropped") << 10 << 12 << 100 << "#room" << 10 << "me";
    QTest::newRow("1: second trips") << 1 << 2 << 0 << "#room" << 1 << "me";
    QTest::newRow("100: 101st trips") << 100 << 101 << 10 << "#room" << 100 << "me";
    // Line i arrives (i-1)*step ms after the first. With 599 the eleventh comes at 5990 ms, still
    // inside the window; with 600 it comes at 6000 ms, when the record is purged, so it opens a
    // fresh record and is shown.
    QTest::newRow("eleventh at 5.99 s trips") << 10 << 11 << 599 << "#room" << 10 << "me";
    QTest::newRow("eleventh at 6 s: record purged") << 10 << 11 << 600 << "#room" << 11 << "me";
    // A private flood to your own nick moves you to the next nick in the list. A channel starting
    // with & is treated like # and keeps the nick.
    QTest::newRow("private flood moves to next nick") << 10 << 11 << 100 << "me" << 10 << "me2";
    QTest::newRow("private: ten lines keep the nick") << 10 << 10 << 100 << "me" << 10 << "me";
    QTest::newRow("& channel keeps the nick") << 10 << 11 << 100 << "&local" << 10 << "me";
}

void TestProtectionIgnore::floodTripsAfterNLinesPastTheFirst() {
    QFETCH(int, floodlines);
    QFETCH(int, lines);
    QFETCH(int, stepMs);
    QFETCH(QString, target);
    QFETCH(int, shown);
    QFETCH(QString, nickAfter);
    // Three nicks, so a private flood has one to move to.
    ProtectedSession s({"me", "me2", "me3"});
    s.ignore.setFloodLines(floodlines);
    // Any target except "me" is joined as a channel; private lines land in bob's chat instead.
    const bool channel = target != QLatin1String("me");
    if (channel) s.h.joined(target, "me bob");
    s.h.sent.clear();
    s.h.ui.statuses.clear();
    for (int i = 1; i <= lines; ++i) {
        s.h.recv(QStringLiteral(":bob!b@h PRIVMSG %1 :line %2").arg(target).arg(i));
        s.nowMs += stepMs;
    }
    QStringList expected;
    for (int i = 1; i <= shown; ++i)
        expected << QStringLiteral("<bob> line %1").arg(i);
    QCOMPARE(s.h.chats.linesIn(channel ? target : QStringLiteral("bob")), expected);
    const bool tripped = shown < lines;
    // The cast matches the type returned by entries().size(), as QCOMPARE needs both sides to have
    // the same type.
    QCOMPARE(s.ignore.entries().size(), size_t(tripped ? 1 : 0));
    QCOMPARE(s.h.ui.statuses.contains(
                 "WARNING!  bob is Flooding you and has been placed on the Ignore List."),
             tripped);
    QCOMPARE(s.h.events.count("You are being Flooded"), tripped ? 1 : 0);
    if (tripped) {
        QCOMPARE(rows(s.ignore), QStringList{"bob|b@h|10 minutes"});
        // The record that tripped is gone.
        QVERIFY(s.ignore.floodList().items().empty());
    }
    const bool moved = nickAfter != QLatin1String("me");
    // The only line sent is the nick change, to the second nick, me2.
    QCOMPARE(s.h.sent, moved ? QStringList{"NICK " + nickAfter} : QStringList{});
    QCOMPARE(s.h.ui.statuses.contains(
                 "WARNING!  Due to Flooding, your Nickname is being changed to me2."),
             moved);
}

// Six lines as bob, a nick change, then a notice as bobby. The record follows the address and
// takes the new nick, and notices count too. The count is 6 after seven lines, because the first
// line only opens the record.
void TestProtectionIgnore::floodRecordFollowsNickChange() {
    ProtectedSession s;
    s.h.joined("#room", "me bob");
    for (int i = 1; i <= 6; ++i)
        s.h.recv(QStringLiteral(":bob!b@h PRIVMSG #room :a%1").arg(i));
    s.h.recv(":bob!b@h NICK :bobby");
    s.h.recv(":bobby!b@h NOTICE #room :b1");
    QCOMPARE(s.ignore.floodList().items().size(), size_t(1));
    QCOMPARE(s.ignore.floodList().items().front().nick, QStringLiteral("bobby"));
    QCOMPARE(s.ignore.floodList().items().front().count, 6);
    // Four more lines make eleven, so the last one, b5, trips; b4 is the last line shown.
    for (int i = 2; i <= 5; ++i)
        s.h.recv(QStringLiteral(":bobby!b@h PRIVMSG #room :b%1").arg(i));
    // Eleven lines from one address under two nicks: the last is the flood.
    QCOMPARE(rows(s.ignore), QStringList{"bobby|b@h|10 minutes"});
    QCOMPARE(s.h.chats.linesIn("#room").last(), QStringLiteral("<bobby> b4"));
    // The flood event's arguments are the nick and then the address.
    QCOMPARE(s.h.events.events.last().args, (QStringList{"bobby", "b@h"}));
}

void TestProtectionIgnore::floodProtectionOffLetsEverythingThrough() {
    ProtectedSession s;
    s.ignore.settings().floodprotection = false;
    s.h.joined("#room", "me bob");
    for (int i = 1; i <= 30; ++i)
        s.h.recv(QStringLiteral(":bob!b@h PRIVMSG #room :%1").arg(i));
    QCOMPARE(s.h.chats.linesIn("#room").size(), 30);
    QVERIFY(s.ignore.entries().empty());
    QVERIFY(s.ignore.floodList().items().empty());
}

// record(now, nick, address, limit) returns true when a line trips the flood; items lists the
// newest record first. At 6000 the record for a1, opened at 0, is purged; at 8000 the one for a2,
// opened at 2000, goes the same way.
void TestProtectionIgnore::floodRecordsExpireOldestFirst() {
    FloodList flood;
    auto addresses = [&] {
        QStringList seen;
        for (const Tflooditem& item : flood.items())
            seen << QStringLiteral("%1:%2").arg(item.address).arg(item.count);
        return seen;
    };
    QVERIFY(!flood.record(0, "n1", "a1", 10));
    QVERIFY(!flood.record(2000, "n2", "a2", 10));
    QVERIFY(!flood.record(4000, "n3", "a3", 10));
    QVERIFY(!flood.record(5999, "n1", "a1", 10)); // five whole seconds: still counted
    QCOMPARE(addresses(), (QStringList{"a3:0", "a2:0", "a1:1"}));
    QVERIFY(!flood.record(6000, "n4", "a4", 10));
    QCOMPARE(addresses(), (QStringList{"a4:0", "a3:0", "a2:0"}));
    QVERIFY(!flood.record(8000, "n3", "a3", 10));
    QCOMPARE(addresses(), (QStringList{"a4:0", "a3:1"}));
    // A purged address starts again from nothing.
    QVERIFY(!flood.record(8000, "n2", "a2", 1));
    QVERIFY(flood.record(8001, "n2", "a2", 1));
    QCOMPARE(addresses(), (QStringList{"a4:0", "a3:1"}));
}

void TestProtectionIgnore::inquiriesAndDccQuestionsIgnore() {
    ProtectedSession s;
    s.h.joined("#room", "me bob amy");
    // The whois tagged "ignore30" ends in a 30-minute entry whose address is user@host from the
    // 311 reply.
    s.h.connection->inquiries().whois("bob", "ignore30", nullptr);
    s.h.recv(":irc.test 311 me bob ~bob h1 * :B");
    s.h.recv(":irc.test 318 me bob :End");
    // "Ignore this User" from a DCC question takes the list's default time.
    ConnectionDccLink dcc(*s.h.connection);
    // Ignoring from a DCC question takes the default time, which is 10 minutes here.
    dcc.ignoreUser("amy", "a@h2");
    QCOMPARE(rows(s.ignore), (QStringList{"bob|~bob@h1|30 minutes", "amy|a@h2|10 minutes"}));
    QVERIFY(s.h.ui.statuses.contains("Now Ignoring bob (~bob@h1) for 30 minutes."));
    QCOMPARE(s.h.events.count("Ignoring User"), 2);
    s.h.recv(":bob!~bob@h1 PRIVMSG #room :hidden");
    s.h.recv(":amy!a@h2 PRIVMSG #room :hidden too");
    QVERIFY(s.h.chats.linesIn("#room").isEmpty());
}

// Matching ignores case for both nick and address. A permanent nick-only entry matches any
// address, and a PART is still shown.
void TestProtectionIgnore::ignoredSendersAreNotShown_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");
    // bob!b@h is ignored for a time; carl is ignored permanently by nick only.
    QTest::newRow("message") << ":bob!b@h PRIVMSG #room :hi" << QStringList{};
    QTest::newRow("notice") << ":bob!b@h NOTICE #room :hi" << QStringList{};
    QTest::newRow("nick in other case") << ":BOB!x@y PRIVMSG #room :hi" << QStringList{};
    QTest::newRow("address under another nick") << ":zed!B@H PRIVMSG #room :hi" << QStringList{};
    QTest::newRow("permanent nick, any address")
        << ":carl!c@new PRIVMSG #room :hi" << QStringList{};
    QTest::newRow("not ignored") << ":amy!a@h PRIVMSG #room :hi" << QStringList{"<amy> hi"};
    QTest::newRow("joins are not messages")
        << ":bob!b@h PART #room :bye" << QStringList{"*** bob has Left the Channel."};
}

void TestProtectionIgnore::ignoredSendersAreNotShown() {
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    ProtectedSession s;
    s.h.joined("#room", "me bob amy");
    // bob is ignored for 5 minutes; carl has no address, and 0 makes his entry permanent.
    s.ignore.addIgnore("bob", "b@h", 5);
    s.ignore.addIgnore("carl", QString(), 0);
    // Lines already shown by the join are counted and skipped.
    const int before = int(s.h.chats.linesIn("#room").size());
    s.h.recv(line);
    QCOMPARE(s.h.chats.linesIn("#room").mid(before), shown);
}

// A new entry is refused when its nick or its address, in any letter case, is already on the list.
// An empty address matches nothing.
void TestProtectionIgnore::alreadyIgnoring_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("entries");
    // bob!b@h is on the list.
    QTest::newRow("same nick, new address") << "Bob"
                                            << "n@w"
                                            << "Already ignoring n@w (Bob)." << 1;
    QTest::newRow("same address, other nick") << "bobby"
                                              << "B@H"
                                              << "Already ignoring B@H (bobby)." << 1;
    QTest::newRow("someone else") << "zed"
                                  << "z@h"
                                  << "Now Ignoring zed z@h" << 2;
    // With an empty address the status ends in a blank after the nick.
    QTest::newRow("empty address is no match") << "zed"
                                               << ""
                                               << "Now Ignoring zed " << 2;
}

void TestProtectionIgnore::alreadyIgnoring() {
    QFETCH(QString, nick);
    QFETCH(QString, address);
    QFETCH(QString, status);
    QFETCH(int, entries);
    RecordingHost host;
    IgnoreList list(host);
    list.addIgnore("bob", "b@h", 5);
    list.addIgnore(nick, address, 5);
    QCOMPARE(host.statuses.last(), status);
    QCOMPARE(int(list.entries().size()), entries);
    // One event per entry added; a refused duplicate fires none.
    QCOMPARE(host.events.size(), entries);
}

void TestProtectionIgnore::listIsFullAt500() {
    RecordingHost host;
    // The clock is fixed at 0, so no flood record ever ages out during this test.
    IgnoreList list(host, [] { return qint64(0); });
    for (int i = 0; i < 499; ++i)
        list.addIgnore(QStringLiteral("n%1").arg(i), QStringLiteral("a%1@h").arg(i), 5);
    list.addIgnore("last", "last@h", 5);
    QCOMPARE(list.entries().size(), size_t(500));
    QCOMPARE(host.statuses.last(), QStringLiteral("Now Ignoring last last@h"));
    list.addIgnore("over", "over@h", 5);
    QCOMPARE(list.entries().size(), size_t(500));
    QCOMPARE(host.statuses.last(), QStringLiteral("Ignore list is full."));
    // Full comes before already ignoring.
    list.addIgnore("n0", "a0@h", 5);
    QCOMPARE(host.statuses.last(), QStringLiteral("Ignore list is full."));
    // A flood is still dropped though the list refuses its sender.
    list.setFloodLines(1);
    QVERIFY(!list.checkFlood("#c", "fl", "fl@h"));
    QVERIFY(list.checkFlood("#c", "fl", "fl@h"));
    QCOMPARE(list.entries().size(), size_t(500));
    QVERIFY(list.floodList().items().empty());
    // One removed makes room again.
    list.removeIgnore(0);
    list.addIgnore("over", "over@h", 5);
    QCOMPARE(list.entries().back().nick, QStringLiteral("over"));
}

void TestProtectionIgnore::addAndRemoveReport() {
    RecordingHost host;
    IgnoreList list(host);
    QSignalSpy changed(&list, &IgnoreList::entriesChanged);
    list.addIgnore("bob", "b@h", 0);
    list.addIgnore("amy", "a@h", 1);
    QCOMPARE(host.events, (QStringList{"Ignoring User bob b@h", "Ignoring User amy a@h"}));
    QCOMPARE(rows(list), (QStringList{"bob|b@h|Permanent", "amy|a@h|1 minute"}));
    QVERIFY(list.ignoretimer().isActive());
    // A 60-second timer runs while any timed entry exists.
    QCOMPARE(list.ignoretimer().interval(), 60000);
    list.removeIgnore(1);
    QCOMPARE(host.events.last(), QStringLiteral("User UnIgnored amy a@h"));
    QCOMPARE(host.statuses.last(), QStringLiteral("amy is now off the Ignore List"));
    // A row that does not exist is passed over without error.
    list.removeIgnore(5); // no such row
    QCOMPARE(list.entries().size(), size_t(1));
    host.events.clear();
    host.statuses.clear();
    // removeAll reports nothing and stops the timer.
    list.removeAll();
    QVERIFY(list.entries().empty());
    QVERIFY(host.events.isEmpty());
    QVERIFY(host.statuses.isEmpty());
    QVERIFY(!list.ignoretimer().isActive());
    // The four changes are two adds, one remove and removeAll; the out-of-range remove signals
    // nothing.
    QCOMPARE(changed.count(), 4);
}

void TestProtectionIgnore::defaultTimeComesFromTheChoice_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("timeLeft");
    // timerOn is false only for Permanent, which leaves no entry to count down.
    QTest::addColumn<bool>("timerOn");
    QTest::newRow("1 minute") << 0 << "1 minute" << true;
    QTest::newRow("5 minutes") << 2 << "5 minutes" << true;
    QTest::newRow("10 minutes, the default") << 3 << "10 minutes" << true;
    QTest::newRow("60 minutes") << 6 << "60 minutes" << true;
    QTest::newRow("Permanent") << 7 << "Permanent" << false;
}

void TestProtectionIgnore::defaultTimeComesFromTheChoice() {
    QFETCH(int, choice);
    QFETCH(QString, timeLeft);
    QFETCH(bool, timerOn);
    RecordingHost host;
    IgnoreList list(host);
    list.settings().ignoretime = choice;
    // UseDefaultIgnoreTime takes the time chosen in settings().ignoretime.
    list.addIgnore("bob", "b@h", UseDefaultIgnoreTime);
    QCOMPARE(rows(list), QStringList{"bob|b@h|" + timeLeft});
    QCOMPARE(list.ignoretimer().isActive(), timerOn);
}

void TestProtectionIgnore::minuteTimerCountsDown_data() {
    QTest::addColumn<QList<int>>("minutes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("timerOn");
    QTest::newRow("1 minute gone at first tick") << QList<int>{1} << 1 << QStringList{} << false;
    QTest::newRow("10 minutes after 8") << QList<int>{10} << 8 << QStringList{"2 minutes"} << true;
    QTest::newRow("10 minutes after 9") << QList<int>{10} << 9 << QStringList{"1 minute"} << true;
    QTest::newRow("10 minutes gone at 10th") << QList<int>{10} << 10 << QStringList{} << false;
    QTest::newRow("permanent stays, timer stops")
        << QList<int>{0, 2} << 2 << QStringList{"Permanent"} << false;
    // An expiring entry must not make the others lose a second minute.
    QTest::newRow("others count once when one expires")
        << QList<int>{5, 1, 3} << 1 << QStringList{"4 minutes", "2 minutes"} << true;
    // The two 1-minute entries expire on the first tick and the 2-minute entries on the second,
    // after which the timer stops.
    QTest::newRow("two expire in one tick")
        << QList<int>{2, 1, 2, 1} << 2 << QStringList{} << false;
}

void TestProtectionIgnore::minuteTimerCountsDown() {
    QFETCH(QList<int>, minutes);
    QFETCH(int, ticks);
    QFETCH(QStringList, left);
    QFETCH(bool, timerOn);
    RecordingHost host;
    IgnoreList list(host);
    for (int i = 0; i < minutes.size(); ++i)
        list.addIgnore(QStringLiteral("n%1").arg(i), QStringLiteral("a%1@h").arg(i), minutes[i]);
    for (int i = 0; i < ticks; ++i)
        list.ignoretimerTimer();
    QStringList shown;
    for (const IgnoreEntry& entry : list.entries())
        shown << timeLeftText(entry.minutesLeft);
    QCOMPARE(shown, left);
    QCOMPARE(list.ignoretimer().isActive(), timerOn);
}

void TestProtectionIgnore::permanentEntriesSurviveRestart() {
    IniFile ini;
    // The stale i7 key must be removed on save, while the MISC section stays as it is.
    ini.parse("[IGNORE]\ni7=stale\n[MISC]\nautolog=1\n");
    {
        RecordingHost host;
        IgnoreList list(host);
        list.addIgnore("bob", "b@h", 0);
        list.addIgnore("amy", "a@h", 10);
        list.addIgnore("carl", "c@h", 0);
        list.settings().floodprotection = true;
        list.setFloodLines(7);
        list.settings().ignoretime = 5;
        list.save(ini);
    }
    // Only permanent entries are saved, numbered from i0 without gaps, so carl becomes i1.
    QCOMPARE(ini.value("IGNORE", "i0"), QStringLiteral("bob"));
    QCOMPARE(ini.value("IGNORE", "i1"), QStringLiteral("carl"));
    QVERIFY(!ini.contains("IGNORE", "i2"));
    QVERIFY(!ini.contains("IGNORE", "i7"));
    QCOMPARE(ini.value("MISC", "autolog"), QStringLiteral("1"));

    IniFile reread;
    reread.parse(ini.toText());
    ProtectedSession s;
    s.ignore.load(reread);
    // Both come back, with no address, and match by nick only.
    QCOMPARE(rows(s.ignore), (QStringList{"bob||Permanent", "carl||Permanent"}));
    QCOMPARE(s.ignore.settings().floodlines, 7);
    QCOMPARE(s.ignore.settings().ignoretime, 5);
    QVERIFY(s.ignore.floodProtectionOn());
    QVERIFY(!s.ignore.ignoretimer().isActive());
    s.h.joined("#room", "me bob amy");
    s.h.recv(":BOB!new@elsewhere PRIVMSG #room :back");
    // zed at bob's old address is shown, because the address was not kept; BOB is still matched by
    // nick.
    s.h.recv(":zed!b@h PRIVMSG #room :old address");
    s.h.recv(":amy!a@h PRIVMSG #room :timed entry forgotten");
    QCOMPARE(s.h.chats.linesIn("#room"),
             (QStringList{"<zed> old address", "<amy> timed entry forgotten"}));
}

void TestProtectionIgnore::storedSettingsAreRead_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("ignoretime");
    QTest::addColumn<bool>("flood");
    QTest::addColumn<int>("floodlines");
    QTest::addColumn<QStringList>("nicks");
    // Defaults: ignoretime 3, which the earlier rows showed as 10 minutes, flood protection off,
    // and 10 lines.
    QTest::newRow("defaults") << "" << 3 << false << 10 << QStringList{};
    QTest::newRow("values") << "ignoretime=0\nfloodprotection=1\nfloodlines=3\n"
                            << 0 << true << 3 << QStringList{};
    // Only the value 1 switches flood protection on; "yes" leaves it off.
    QTest::newRow("only 1 is on") << "floodprotection=yes\n" << 3 << false << 10 << QStringList{};
    // Out-of-range values are brought into range: ignoretime 12 reads as 7, floodlines 0 as 1, and
    // 5000 as 100.
    QTest::newRow("out of range") << "ignoretime=12\nfloodlines=0\n"
                                  << 7 << false << 1 << QStringList{};
    QTest::newRow("too many lines") << "floodlines=5000\n" << 3 << false << 100 << QStringList{};
    // Keys i0 to i499 are read even with gaps; i500 lies beyond them and is ignored.
    QTest::newRow("gaps and the last key") << "i0=a\ni2=b\ni499=c\ni500=d\n"
                                           << 3 << false << 10 << QStringList{"a", "b", "c"};
    // The same nick in other letter case is kept only once.
    QTest::newRow("same nick twice") << "i0=a\ni1=A\n" << 3 << false << 10 << QStringList{"a"};
}

void TestProtectionIgnore::storedSettingsAreRead() {
    QFETCH(QString, section);
    QFETCH(int, ignoretime);
    QFETCH(bool, flood);
    QFETCH(int, floodlines);
    QFETCH(QStringList, nicks);
    IniFile ini;
    // The lower-case [ignore] header is read the same as [IGNORE].
    ini.parse("[ignore]\n" + section);
    RecordingHost host;
    IgnoreList list(host);
    list.load(ini);
    QCOMPARE(list.settings().ignoretime, ignoretime);
    QCOMPARE(list.floodProtectionOn(), flood);
    QCOMPARE(list.settings().floodlines, floodlines);
    QStringList read;
    for (const IgnoreEntry& entry : list.entries())
        read << entry.nick;
    QCOMPARE(read, nicks);
}

QTEST_MAIN(TestProtectionIgnore)
#include "tst_protection_ignore.moc"
