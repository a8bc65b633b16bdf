// The notify list: polls, arrivals and departures, the radar, the tool bar.
#include "net/notifylist.h"
#include "support/dispatchharness.h"

#include <QTest>

using namespace zephlin;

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
};

void TestNotify::pollsOnlyWithEntries() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.poll();
    QVERIFY(h.sent.isEmpty());
    notify.setCaptions({"zed", "Amy"});
    notify.poll();
    QCOMPARE(h.sent, QStringList{"ISON Amy zed"});
}

void TestNotify::probeNeedsTheWholeNick() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions({"bob", "bobby"});
    h.recv(":irc.test 303 me :Bobby");
    QCOMPARE(notify.entries()[0].mark, NotifyEntry::Offline);
    QCOMPARE(notify.entries()[1].mark, NotifyEntry::Online);
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("bobby is on IRC."));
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
    h.recv(":irc.test 303 me :amy");
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("amy is on IRC."));
    h.recv(":irc.test 303 me :amy zed");
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("zed has joined IRC."));
    notify.reset();
    QCOMPARE(notify.tag(), 1);
    h.recv(":irc.test 303 me :amy zed");
    QCOMPARE(h.ui.lastStatus(), QStringLiteral("zed is on IRC."));
}

void TestNotify::radarFillsTheColumns() {
    DispatchHarness h;
    NotifyList& notify = h.connection->notifyList();
    notify.setCaptions({"amy"});
    notify.setColumnSwitches("11111001"); // ping on, server and time off, version on
    h.recv(":irc.test 303 me :amy");
    QCOMPARE(h.sent, (QStringList{"WHOIS amy", "PRIVMSG amy :\x01" "PING " + h.sent.value(1).section("PING ", 1),
                                  "PRIVMSG amy :\x01VERSION\x01"}));
    h.recv(":irc.test 311 me amy ~amy host * :Amy Pond");
    h.recv(":irc.test 318 me amy :End");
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
    notify.addEntry();
    QCOMPARE(notify.captions(), QStringList{"NewNick1"});
    notify.setCaptions({"newnick1", "NewNick7"});
    const int added = notify.addEntry();
    QCOMPARE(notify.entries()[std::size_t(added)].caption, QStringLiteral("NewNick8"));
}

void TestNotify::renamingRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("caption");
    QTest::newRow("renamed and trimmed") << "  Rory " << int(NotifyList::EditResult::Renamed) << "Rory";
    QTest::newRow("blank inside") << "Rory Williams" << int(NotifyList::EditResult::Disallowed) << "amy";
    QTest::newRow("at sign") << "r@ry" << int(NotifyList::EditResult::Disallowed) << "amy";
    QTest::newRow("another entry's name") << "ZED" << int(NotifyList::EditResult::Duplicate) << "amy";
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
    QCOMPARE(notify.buttons(-1), NotifyList::Buttons{});
    notify.setCaptions({"amy"});
    NotifyList::Buttons offline{true, true, true, false, false, false};
    QCOMPARE(notify.buttons(0), offline);
    h.recv(":irc.test 303 me :amy");
    NotifyList::Buttons online{true, true, true, true, true, true};
    QCOMPARE(notify.buttons(0), online);
    QStringList many;
    for (int i = 0; i < NotifyList::MaxEntries; ++i)
        many << QStringLiteral("n%1").arg(i);
    notify.setCaptions(many);
    QVERIFY(!notify.buttons(0).add);
    QCOMPARE(notify.removeEntry(3), NotifyList::MaxEntries - 2);
}

QTEST_MAIN(TestNotify)
#include "tst_net_notify.moc"
