// The notify list: polls, arrivals and departures, the radar, the tool bar.
#include "net/notifylist.h"
#include "support/dispatchharness.h"

#include <QDateTime>
#include <QTest>

using namespace zephlin;

// Qt Test fixture: each private slot runs as one test, a slot ending in _data feeds rows to the
// slot of the same name through QFETCH, and every test builds its own DispatchHarness, so no state
// carries from one test to the next.
class TestNotify : public QObject {
    Q_OBJECT
private slots:
    void pollsOnlyWithEntries();
    void probeNeedsTheWholeNick();
    void arrivalsAfterReconnectAreOnIrc();
    void radarFillsTheColumns();
    void addingNumbersNewNicks();
    void renamingRules_data();
    void renamingRules();
    void buttonsFollowTheSelection();
    void longListsPollInSeveralLines_data();
    void longListsPollInSeveralLines();
    void answersOfOnePollAreTakenTogether();
    void droppedPollLineKeepsItsFriends();
    void droppedMonitorLineGoesAgain();
    void typedLineGoesBeforeTheRadar();
    void monitorReplacesPolling();
    void monitorRepliesAnnounce_data();
    void monitorRepliesAnnounce();
    void fullMonitorListFallsBackToIson();
    void monitorFollowsEdits();
};

namespace {
// 29 friends with long names: "A" + 29 letters first, "Z" + 29 letters last.
QStringList longFriends() {
    QStringList friends;
    // The first letter cycles A..Z and the i / 26 suffix keeps repeats apart, e.g. i = 0 gives "A"
    // + 29 × "a" + "0" and i = 26 gives "A" + 29 × "a" + "1", both 31 characters.
    for (int i = 0; i < NotifyList::MaxEntries; ++i)
        friends << QString(QChar(u'A' + i % 26)) + QString(29, QChar(u'a' + i % 26)) +
                       QString::number(i / 26);
    return friends;
}

// The lambda captures now by reference, so the caller's variable must outlive the stage's use of
// it, and raising now is how a test moves time; setRate takes a burst size and the interval
// between later lines.
void useClock(DispatchHarness& h, int burst, int intervalMs, qint64& now) {
    OutputStage& stage = h.connection->outputStage();
    stage.setClock([&now] { return now; });
    stage.setRate(burst, intervalMs);
}
} // namespace

void TestNotify::pollsOnlyWithEntries() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    // With no entries a poll sends nothing at all.
    notify.poll();
    QVERIFY(h.sent.isEmpty());
    notify.setCaptions({"zed", "Amy"});
    notify.poll();
    // Names are sent in case-insensitive order, not in the order given, so "zed", "Amy" goes out
    // as "Amy zed".
    QCOMPARE(h.sent, QStringList{"ISON Amy zed"});
}

void TestNotify::probeNeedsTheWholeNick() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions({"bob", "bobby"});
    // 303 is the ISON reply. "Bobby" matches "bobby" ignoring case but does not mark "bob", so a
    // name must match whole, not as a prefix.
    h.recv(":irc.test 303 me :Bobby");
    QCOMPARE(notify.entries()[0].mark, NotifyEntry::Offline);
    QCOMPARE(notify.entries()[1].mark, NotifyEntry::Online);
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("bobby is on IRC."));
    // An empty 303 reply names nobody, so every polled entry counts as offline and bobby departs.
    h.recv(":irc.test 303 me :");
    QCOMPARE(notify.entries()[1].mark, NotifyEntry::Offline);
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("bobby has Left IRC."));
    QCOMPARE(h.events.count("a user on your notify list has joined irc"), 1);
    QCOMPARE(h.events.count("a user on your notify list as left irc"), 1);
}

void TestNotify::arrivalsAfterReconnectAreOnIrc() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions({"amy", "zed"});
    // The first answer after the list is set only reports who is there ("is on IRC"); a change
    // seen in a later answer is an arrival ("has joined").
    h.recv(":irc.test 303 me :amy");
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("amy is on IRC."));
    h.recv(":irc.test 303 me :amy zed");
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("zed has joined IRC."));
    // After reset, tag() is 1 and the next answer is again treated as a first sighting, so zed is
    // announced as being on IRC rather than as joining.
    notify.reset();
    QCOMPARE(notify.tag(), 1);
    h.recv(":irc.test 303 me :amy zed");
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("zed is on IRC."));
}

void TestNotify::radarFillsTheColumns() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions({"amy"});
    // Eight switch characters, one per column; a '0' hides that column and stops its radar
    // inquiry.
    notify.setColumnSwitches("11111001"); // ping on, server and time off, version on
    // The PING stamp counts seconds to the local wall time, as if that were UTC.
    const QDateTime wall(QDate(2026, 12, 12), QTime(22, 0), Qt::LocalTime);
    // The timer's clock is pinned so the PING payload is predictable.
    h.connection->lagisontimer().setClock([ms = wall.toMSecsSinceEpoch()] { return ms; });
    h.recv(":irc.test 303 me :amy");
    // An arrival triggers the radar: WHOIS plus CTCP PING and VERSION. TIME is switched off, so no
    // TIME request is sent.
    QCOMPARE(h.sent, (QStringList{"WHOIS amy", "PRIVMSG amy :\x01PING 1797112800\x01",
                                  "PRIVMSG amy :\x01VERSION\x01"}));
    // 311 supplies the real name and user@host. With only 311 and 318 received, the server column
    // reads "N/A" and the channels column reads "None".
    h.recv(":irc.test 311 me amy ~amy host * :Amy Pond");
    h.recv(":irc.test 318 me amy :End");
    // The CTCP reply arrives as a NOTICE; the text after the VERSION keyword fills the Version
    // column.
    h.recv(":amy!a@h NOTICE me :\x01VERSION tardis 2\x01");
    const QStringList columns = notify.entries()[0].columns;
    QCOMPARE(columns[NotifyEntry::Name], QStringLiteral("Amy Pond"));
    QCOMPARE(columns[NotifyEntry::Address], QStringLiteral("~amy@host"));
    QCOMPARE(columns[NotifyEntry::Server], QStringLiteral("N/A"));
    QCOMPARE(columns[NotifyEntry::Channels], QStringLiteral("None"));
    QCOMPARE(columns[NotifyEntry::Version], QStringLiteral("tardis 2"));
    QVERIFY(!notify.columnShown(NotifyEntry::Time));
    QVERIFY(notify.columnShown(NotifyEntry::Ping));
    // Nothing is written into any chat for the radar.
    QVERIFY(h.chats.written.isEmpty());
}

void TestNotify::addingNumbersNewNicks() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    // On an empty list the first new entry is NewNick1.
    notify.addEntry();
    QCOMPARE(notify.captions(), QStringList{"NewNick1"});
    notify.setCaptions({"newnick1", "NewNick7"});
    // Numbering ignores case and continues past the highest number in use: newnick1 and NewNick7
    // lead to NewNick8. addEntry returns the new entry's index.
    const int added = notify.addEntry();
    QCOMPARE(notify.entries()[std::size_t(added)].caption, QStringLiteral("NewNick8"));
}

void TestNotify::renamingRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("caption");
    // caption is a name that must exist afterwards: the new name on success, "amy" when the rename
    // is refused. Surrounding blanks are trimmed, and duplicates are found ignoring case ("ZED"
    // against "zed").
    QTest::newRow("renamed and trimmed")
        << "  Rory " << int(NotifyList::EditResult::Renamed) << "Rory";
    QTest::newRow("blank inside") << "Rory Williams" << int(NotifyList::EditResult::Disallowed)
                                  << "amy";
    QTest::newRow("at sign") << "r@ry" << int(NotifyList::EditResult::Disallowed) << "amy";
    QTest::newRow("another entry's name")
        << "ZED" << int(NotifyList::EditResult::Duplicate) << "amy";
    QTest::newRow("empty") << "   " << int(NotifyList::EditResult::Empty) << "amy";
}

void TestNotify::renamingRules() {
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, caption);
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions({"amy", "zed"});
    QCOMPARE(int(notify.renameEntry(notify.indexOf("amy"), text)), result);
    QVERIFY(notify.indexOf(caption) >= 0);
}

void TestNotify::buttonsFollowTheSelection() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    // An index of -1 means nothing is selected, and every button is off.
    QCOMPARE(notify.buttons(-1), NotifyList::Buttons{});
    notify.setCaptions({"amy"});
    // An offline entry enables only the first three buttons; once it is online, all six are on.
    NotifyList::Buttons offline{true, true, true, false, false, false};
    QCOMPARE(notify.buttons(0), offline);
    h.recv(":irc.test 303 me :amy");
    NotifyList::Buttons online{true, true, true, true, true, true};
    QCOMPARE(notify.buttons(0), online);
    QStringList many;
    for (int i = 0; i < NotifyList::MaxEntries; ++i)
        many << QStringLiteral("n%1").arg(i);
    notify.setCaptions(many);
    // A full list turns off add, whatever is selected.
    QVERIFY(!notify.buttons(0).add);
    // Removing one of MaxEntries entries leaves MaxEntries - 1, and the returned value is
    // MaxEntries - 2, the last index of what remains.
    QCOMPARE(notify.removeEntry(3), NotifyList::MaxEntries - 2);
}

void TestNotify::longListsPollInSeveralLines_data() {
    QTest::addColumn<QStringList>("friends");
    QTest::addColumn<int>("lines");
    QStringList wide;
    for (int i = 0; i < NotifyList::MaxEntries; ++i)
        wide << QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')) + QString(20, QChar(0x00e9));
    QTest::newRow("short names") << QStringList{"amy", "zed", "bob"} << 1;
    QTest::newRow("29 names of 31 letters") << longFriends() << 2;
    QTest::newRow("29 names of 42 bytes each") << wide << 3;
}

void TestNotify::longListsPollInSeveralLines() {
    QFETCH(QStringList, friends);
    QFETCH(int, lines);
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions(friends);
    notify.poll();
    QCOMPARE(h.sent.size(), lines);
    QStringList asked;
    for (const QString& line : h.sent) {
        // Bytes count, not characters. Each line plus two bytes must stay within 510, so 29 names
        // of 31 bytes (about 928 bytes with blanks) need 2 lines, while 29 names of 42 bytes
        // (about 1247 bytes) need 3.
        QVERIFY2(line.toUtf8().size() + 2 <= 510, qPrintable(line));
        QVERIFY(line.startsWith(QLatin1String("ISON ")));
        asked << line.mid(5).split(u' ');
    }
    // Joining the lines' names gives back the caption list in order, so no name is lost or
    // repeated across lines.
    QCOMPARE(asked, notify.captions());
}

void TestNotify::answersOfOnePollAreTakenTogether() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions(longFriends());
    const QString first = notify.captions().first();
    const QString last = notify.captions().last();
    notify.poll();
    // The long list splits into two ISON lines, and the last caption closes the second line.
    QCOMPARE(h.sent.size(), 2);
    QVERIFY(h.sent[1].endsWith(last));
    // An answer to only the first line announces nothing; changes are decided once both answers of
    // the poll are in.
    h.recv(":irc.test 303 me :" + first);
    QVERIFY(h.ui.statuses.isEmpty()); // half an answer decides nothing
    h.recv(":irc.test 303 me :" + last);
    QCOMPARE(h.ui.statuses, (QStringList{first + " is on IRC.", last + " is on IRC."}));
    // Named only in the second answer: still on IRC.
    h.ui.statuses.clear();
    notify.poll();
    // The empty first answer and the upper-case second answer make first leave, while last stays
    // online quietly.
    h.recv(":irc.test 303 me :");
    h.recv(":irc.test 303 me :" + last.toUpper());
    QCOMPARE(h.ui.statuses, QStringList{first + " has Left IRC."});
    // And the other way round.
    h.ui.statuses.clear();
    notify.poll();
    h.recv(":irc.test 303 me :" + first);
    h.recv(":irc.test 303 me :");
    QCOMPARE(h.ui.statuses, (QStringList{first + " has joined IRC.", last + " has Left IRC."}));
    QCOMPARE(h.events.count("a user on your notify list as left irc"), 2);
}

void TestNotify::droppedPollLineKeepsItsFriends() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions(longFriends());
    const QString first = notify.captions().first();
    const QString last = notify.captions().last();
    // A 303 with no poll outstanding covers every entry: last is online and all others are
    // offline.
    h.recv(":irc.test 303 me :" + last); // an answer to no poll: about everyone
    QCOMPARE(h.ui.lastStatus(), last + " is on IRC.");
    qint64 now = 1'000'000;
    // One line per minute, with room for a single waiting automatic line; a newer automatic line
    // pushes the waiting one out.
    useClock(h, 1, 60000, now);
    h.connection->outputStage().setAutomaticLimit(1);
    h.sent.clear();
    h.ui.statuses.clear();
    notify.poll();
    QCOMPARE(h.sent.size(), 1); // the second line waits...
    h.connection->sendAutomatic(QStringLiteral("WHOIS someone"));
    QCOMPARE(h.connection->outputStage().queued(), 1); // ...and is pushed out
    // Only the names on the answered line change state. last, whose line was pushed out, keeps the
    // Online it had.
    h.recv(":irc.test 303 me :" + first);
    // The friends of the answered line are settled, the others keep their state.
    QCOMPARE(h.ui.statuses, QStringList{first + " has joined IRC."});
    QCOMPARE(notify.entries().back().mark, NotifyEntry::Online);
}

void TestNotify::typedLineGoesBeforeTheRadar() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    QStringList friends;
    for (int i = 0; i < 10; ++i)
        friends << QStringLiteral("friend%1").arg(i);
    notify.setCaptions(friends);
    qint64 now = 1'000'000;
    // A burst of five lines, then one every 2000 ms.
    useClock(h, 5, 2000, now);
    notify.poll();
    // All ten arrive at once, giving 40 radar lines. The ISON line and four radar lines use the
    // burst of 5, and 36 wait.
    h.recv(":irc.test 303 me :" + friends.join(u' '));
    // WHOIS, PING, VERSION and TIME for each: what the burst left waits.
    QCOMPARE(h.sent.size(), 5);
    OutputStage& stage = h.connection->outputStage();
    QCOMPARE(stage.queued(SendLane::Automatic), 36);
    QCOMPARE(h.connection->inquiries().count(), 40);
    // A CTCP answer waits behind them.
    h.recv(":pal!p@h PRIVMSG me :\x01TIME\x01");
    QCOMPARE(stage.queued(SendLane::Automatic), 37);
    // A typed line jumps ahead of the automatic lane but still waits for the interval: nothing at
    // 1999 ms, and it goes out at 2000 ms.
    h.connection->sendLine(QStringLiteral("PRIVMSG #c :typed now"));
    now += 1999;
    stage.drain();
    QCOMPARE(h.sent.size(), 5);
    now += 1;
    stage.drain();
    QCOMPARE(h.sent.size(), 6);
    QCOMPARE(h.sent.last(), QStringLiteral("PRIVMSG #c :typed now"));
    now += 2000;
    stage.drain();
    // friend0's four lines went out in the burst, so friend1's WHOIS is next.
    QCOMPARE(h.sent.last(), QStringLiteral("WHOIS friend1"));
    for (int i = 0; i < 40 && stage.queued() > 0; ++i) {
        now += 2000;
        stage.drain();
    }
    // Total sent: 5 in the burst, the typed line, the 36 radar lines and the TIME answer, which
    // goes last.
    QCOMPARE(h.sent.size(), 5 + 1 + 36 + 1);
    QVERIFY(h.sent.last().startsWith(QLatin1String("NOTICE pal :\x01TIME ")));
}

namespace {
// Logged in on a server that offers MONITOR, with these friends.
void monitorSession(DispatchHarness& h, const QStringList& friends) {
    h.connection->notifyList().setCaptions(friends);
    // The 005 (ISUPPORT) token MONITOR=100 switches the list from ISON polling to MONITOR.
    h.recv(QStringLiteral(":irc.test 005 me MONITOR=100 PREFIX=(ov)@+ :are supported"));
}

QStringList statusesOf(const DispatchHarness& h, const QString& nick) {
    QStringList found;
    for (const QString& status : h.ui.statuses)
        if (status.startsWith(nick + u' ')) found << status;
    return found;
}
} // namespace

void TestNotify::monitorReplacesPolling() {
    DispatchHarness h;
    monitorSession(h, {"zed", "Amy"});
    NotifyList& notify = h.connection->notifyList();
    notify.poll();
    // One MONITOR + line with comma-separated names, in case-insensitive order; the monitored list
    // keeps them lower-cased.
    QCOMPARE(h.sent, QStringList{"MONITOR + Amy,zed"});
    QCOMPARE(notify.monitored(), (QStringList{"amy", "zed"}));
    // Later polls send nothing: the server tells.
    h.sent.clear();
    notify.poll();
    QCOMPARE(h.sent, QStringList{});
    // A new connection asks afresh, as the server knows nothing of the old.
    h.connection->disconnectCleanup();
    QVERIFY(!notify.monitorOffered());
    QCOMPARE(notify.monitored(), QStringList{});
}

void TestNotify::monitorRepliesAnnounce_data() {
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<int>("arrivals");
    QTest::addColumn<int>("departures");
    const QString online = QStringLiteral(":irc.test 730 me :");
    const QString offline = QStringLiteral(":irc.test 731 me :");
    // 730 lists nick!user@host entries that are online, and 731 lists bare nicks that are offline.
    QTest::newRow("online at once")
        << QStringList{online + "Amy!a@h"} << QStringList{"Amy is on IRC."} << 1 << 0;
    // Announcements use the entry's caption "Amy" even when the reply spells it "amy".
    QTest::newRow("offline, then arrives") << QStringList{offline + "Amy", online + "amy!a@h"}
                                           << QStringList{"Amy has joined IRC."} << 1 << 0;
    QTest::newRow("leaves") << QStringList{online + "Amy!a@h", offline + "Amy"}
                            << QStringList{"Amy is on IRC.", "Amy has Left IRC."} << 1 << 1;
    // stranger is not on the list and is ignored; zed's arrival also counts as an event, giving 2.
    QTest::newRow("several in one reply") << QStringList{online + "Amy!a@h,stranger!s@h,zed!z@h"}
                                          << QStringList{"Amy is on IRC."} << 2 << 0;
    QTest::newRow("repeated online is quiet") << QStringList{online + "Amy!a@h", online + "Amy!a@h"}
                                              << QStringList{"Amy is on IRC."} << 1 << 0;
}

void TestNotify::monitorRepliesAnnounce() {
    QFETCH(QStringList, replies);
    QFETCH(QStringList, statuses);
    QFETCH(int, arrivals);
    QFETCH(int, departures);
    DispatchHarness h;
    monitorSession(h, {"zed", "Amy"});
    h.connection->notifyList().poll();
    for (const QString& reply : replies)
        h.recv(reply);
    QCOMPARE(statusesOf(h, QStringLiteral("Amy")), statuses);
    QCOMPARE(h.events.count(QStringLiteral("a user on your notify list has joined irc")), arrivals);
    QCOMPARE(h.events.count(QStringLiteral("a user on your notify list as left irc")), departures);
}

// On 734 (list full) the rejected names bob and zed leave the monitored set and are polled at once
// with ISON, while amy stays monitored.
void TestNotify::fullMonitorListFallsBackToIson() {
    DispatchHarness h;
    monitorSession(h, {"zed", "Amy", "bob"});
    NotifyList& notify = h.connection->notifyList();
    notify.poll();
    h.sent.clear();
    h.recv(QStringLiteral(":irc.test 734 me 1 bob,zed :Monitor list is full."));
    QCOMPARE(notify.monitored(), QStringList{"amy"});
    QCOMPARE(h.sent, QStringList{"ISON bob zed"});
    h.recv(QStringLiteral(":irc.test 303 me :zed"));
    QCOMPARE(statusesOf(h, QStringLiteral("zed")), QStringList{"zed is on IRC."});
    // Amy is not asked about, so the ISON answer leaves her alone.
    h.recv(QStringLiteral(":irc.test 730 me :Amy!a@h"));
    QCOMPARE(statusesOf(h, QStringLiteral("Amy")), QStringList{"Amy is on IRC."});
    h.sent.clear();
    notify.poll();
    QCOMPARE(h.sent, QStringList{"ISON bob zed"});
    h.recv(QStringLiteral(":irc.test 303 me :"));
    QCOMPARE(statusesOf(h, QStringLiteral("zed")),
             (QStringList{"zed is on IRC.", "zed has Left IRC."}));
    QCOMPARE(notify.entries()[notify.indexOf("Amy")].mark, NotifyEntry::Online);
}

void TestNotify::droppedMonitorLineGoesAgain() {
    DispatchHarness h;
    qint64 now = 1'000'000;
    // The clock is set before the session so the burst rules apply to the MONITOR line.
    useClock(h, 1, 60000, now);
    monitorSession(h, {"Amy"});
    NotifyList& notify = h.connection->notifyList();
    OutputStage& stage = h.connection->outputStage();
    stage.setAutomaticLimit(1);
    // This line uses the burst of one, so the MONITOR line from the poll has to wait in the lane.
    h.connection->sendAutomatic(QStringLiteral("WHOIS first")); // takes the burst
    h.sent.clear();
    notify.poll();
    // The pushed-out MONITOR + is undone: Amy is not counted as monitored, so the next poll asks
    // again.
    h.connection->sendAutomatic(QStringLiteral("WHOIS second")); // pushes MONITOR out
    QCOMPARE(notify.monitored(), QStringList{});
    // An interval of zero lets everything flow; the older queued WHOIS second goes before the new
    // MONITOR line.
    stage.setRate(1000, 0);
    stage.setAutomaticLimit(OutputStage::DefaultAutomaticLimit);
    notify.poll();
    QCOMPARE(h.sent, (QStringList{"WHOIS second", "MONITOR + Amy"}));
    QCOMPARE(notify.monitored(), QStringList{"amy"});
    // A dropped removal is undone too: the server still watches the nick.
    stage.setRate(1, 60000);
    h.connection->sendAutomatic(QStringLiteral("WHOIS third"));
    stage.setAutomaticLimit(1);
    // The MONITOR - for this removal waits and is then pushed out by WHOIS fourth, so amy stays in
    // the monitored set.
    notify.removeEntry(notify.indexOf("Amy"));
    h.connection->sendAutomatic(QStringLiteral("WHOIS fourth"));
    QCOMPARE(notify.monitored(), QStringList{"amy"});
}

void TestNotify::monitorFollowsEdits() {
    DispatchHarness h;
    monitorSession(h, {"Amy"});
    NotifyList& notify = h.connection->notifyList();
    notify.poll();
    h.sent.clear();
    QCOMPARE(notify.renameEntry(notify.indexOf("Amy"), "Beth"), NotifyList::EditResult::Renamed);
    // A rename removes the old name, lower-cased, and then adds the new caption as typed.
    QCOMPARE(h.sent, (QStringList{"MONITOR - amy", "MONITOR + Beth"}));
    h.sent.clear();
    notify.removeEntry(notify.indexOf("Beth"));
    // Removing the entry sends MONITOR - with the lower-cased name and empties the monitored set.
    QCOMPARE(h.sent, QStringList{"MONITOR - beth"});
    QCOMPARE(notify.monitored(), QStringList{});
}

QTEST_MAIN(TestNotify)
#include "tst_net_notify.moc"
