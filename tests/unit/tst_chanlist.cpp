// The channel list: the entry filter, the sorted rows, the list buttons and
// re-filtering, alone and fed by the dispatcher.
#include "chanlist/adultwords.h"
#include "chanlist/channellist.h"
#include "chanlist/connectionlisthost.h"
#include "support/chanlisthost.h"
#include "support/dispatchharness.h"

#include <QSignalSpy>
#include <QTest>

using namespace zephlin;

namespace {
// Reads the channel column row by row, so the list compares against the model's sorted order.
QStringList shownChannels(ChannelListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, ChannelListModel::ChannelColumn), Qt::DisplayRole)
                     .toString();
    return names;
}

QString cell(ChannelListModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

// One whole fetch: start, every entry, then end. Callers read the model right after this without
// waiting on the event loop, because endChannelList publishes whatever is still pending.
void feed(ChannelList& list, const QStringList& entries) {
    list.startChannelList();
    for (const QString& entry : entries)
        list.addChannelEntry(entry);
    list.endChannelList();
}

// Entry i reads "#c<i> <1 + i % 20> :topic <i>", e.g. i = 25 gives "#c25 6 :topic 25". User counts
// cycle through 1 to 20, and the default filter shows them all.
QStringList numbered(int count) {
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("#c%1 %2 :topic %1").arg(i).arg(1 + i % 20);
    return entries;
}
} // namespace

class TestChannelList : public QObject {
    Q_OBJECT
private slots:
    void entryFilter_data();
    void entryFilter();
    void adultWordList();
    void sortedStablyIgnoringCase_data();
    void sortedStablyIgnoringCase();
    void manyBatchesGiveTheSortedOrder();
    void rowsShowTheEntryParts();
    void arrivalsReachTheModelInBatches();
    void selectionFollowsItsChannelAcrossBatches();
    void fillStatusAndGauge();
    void getChannelListAsksTheServer_data();
    void getChannelListAsksTheServer();
    void listButtonsFollowTheFetch();
    void refilterShowsAnotherSubsetWithoutTheServer();
    void refilterYieldsInSlices_data();
    void refilterYieldsInSlices();
    void bigTurnsReachTheModelInCappedBatches();
    void newListCancelsARunningRefilter();
    void entriesDuringARefilterAreShownOnce();
    void joinAndFavorites_data();
    void joinAndFavorites();
    void shortListToggles();
    void dispatcherFeedsTheList_data();
    void dispatcherFeedsTheList();
    void dispatcherSendsAndCounts();
};

void TestChannelList::entryFilter_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("keyword"); // empty: CheckBox7 not ticked
    QTest::addColumn<bool>("adult");
    QTest::addColumn<bool>("shown");
    // Min. Users 5, Max Users 500.
    QTest::newRow("4 users") << "#a 4 :t"
                             << "" << false << false;
    QTest::newRow("5 users") << "#a 5 :t"
                             << "" << false << true;
    QTest::newRow("500 users") << "#a 500 :t"
                               << "" << false << true;
    QTest::newRow("501 users") << "#a 501 :t"
                               << "" << false << false;
    QTest::newRow("count with blanks") << "#a  50  :t"
                                       << "" << false << true;
    // An entry needs a numeric count, a blank after the name and a colon before the topic, and "*"
    // hides a channel. The count may be padded with blanks.
    QTest::newRow("count not a number") << "#a many :t"
                                        << "" << false << false;
    QTest::newRow("no blank") << "#a"
                              << "" << false << false;
    QTest::newRow("no colon") << "#a 50 topic"
                              << "" << false << false;
    QTest::newRow("hidden channel *") << "* 50 :secret"
                                      << "" << false << false;
    QTest::newRow("two-letter name") << "#a 50 :"
                                     << "" << false << true;
    QTest::newRow("keyword in topic") << "#a 50 :all about Linux"
                                      << "Linux" << false << true;
    QTest::newRow("keyword in name") << "#Linux 50 :t"
                                     << "Linux" << false << true;
    // The keyword is matched case-sensitively, so "Linux" finds neither "#linux" nor "linux here".
    QTest::newRow("keyword other case") << "#linux 50 :linux here"
                                        << "Linux" << false << false;
    // The keyword is searched in the whole raw entry, so "50 :" matches across the count and the
    // topic.
    QTest::newRow("keyword spans parts") << "#a 50 :t"
                                         << "50 :" << false << true;
    QTest::newRow("adult word, filter off") << "#a 50 :free pics"
                                            << "" << false << true;
    QTest::newRow("adult word") << "#a 50 :free pics"
                                << "" << true << false;
    QTest::newRow("adult inside longer word") << "#a 50 :mypicsarchive"
                                              << "" << true << false;
    QTest::newRow("adult word in capitals") << "#a 50 :FSERV open"
                                            << "" << true << false;
    QTest::newRow("adult word in name") << "#jpgtrade 50 :t"
                                        << "" << true << false;
    // The one list word ending in a blank only hides a topic where that blank follows it: "anal
    // stuff" is hidden, "data analysis" is not.
    QTest::newRow("word with blank, longer word") << "#a 50 :data analysis"
                                                  << "" << true << true;
    QTest::newRow("word with blank, the word") << "#a 50 :anal stuff"
                                               << "" << true << false;
    QTest::newRow("clean topic") << "#a 50 :gardening"
                                 << "" << true << true;
}

void TestChannelList::entryFilter() {
    QFETCH(QString, entry);
    QFETCH(QString, keyword);
    QFETCH(bool, adult);
    QFETCH(bool, shown);
    RecordingListHost host;
    ChannelList list(host);
    ChannelFilter filter;
    filter.minUsers = 5;
    filter.maxUsers = 500;
    filter.useKeyword = !keyword.isEmpty();
    filter.keyword = keyword;
    filter.removeAdult = adult;
    list.setFilter(filter);
    feed(list, {entry});
    // rawList and receivedCount keep every entry, even a hidden one; only the rows and shownCount
    // follow the filter.
    QCOMPARE(list.model()->rowCount(), shown ? 1 : 0);
    QCOMPARE(list.shownCount(), shown ? 1 : 0);
    QCOMPARE(list.receivedCount(), 1);
    QCOMPARE(list.rawList(), QStringList{entry});
}

// The list holds 125 distinct lowercase words. Exactly one of them ends in a blank, and that one
// is five characters long, blank included.
void TestChannelList::adultWordList() {
    const QStringList& words = adultWords();
    QCOMPARE(words.size(), 125);
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 125);
    for (const char* named : {"pics", "jpg", "gif", "avi", "fserv"})
        QVERIFY2(words.contains(QLatin1String(named)), named);
    QStringList withBlank;
    for (const QString& word : words) {
        QCOMPARE(word, word.toLower());
        if (word.endsWith(u' ')) withBlank << word;
    }
    QCOMPARE(withBlank.size(), 1);
    QCOMPARE(withBlank.first().size(), 5);
}

void TestChannelList::sortedStablyIgnoringCase_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("firstBatch"); // entries published before the rest
    QTest::addColumn<QStringList>("order");
    const QStringList mixed = {"#Beta 5 :x", "#alpha 5 :y", "#beta 5 :x", "#BETA 5 :x"};
    // Names equal apart from case keep their arrival order (#Beta, #beta, #BETA), however the
    // entries are split into batches.
    QTest::newRow("one batch") << mixed << 4 << QStringList{"#alpha", "#Beta", "#beta", "#BETA"};
    QTest::newRow("two batches") << mixed << 2 << QStringList{"#alpha", "#Beta", "#beta", "#BETA"};
    QTest::newRow("one at a time")
        << mixed << 1 << QStringList{"#alpha", "#Beta", "#beta", "#BETA"};
    QTest::newRow("other arrival") << QStringList{"#beta 5 :x", "#BETA 5 :x", "#Beta 5 :x"} << 1
                                   << QStringList{"#beta", "#BETA", "#Beta"};
    // The whole raw text decides, not the name alone.
    QTest::newRow("rest of the text")
        << QStringList{"#Linux 9 :b", "#linux 10 :a"} << 1 << QStringList{"#linux", "#Linux"};
    // Letters fold to lower case, so "_" stays before them.
    // Past Latin-1 the full text decides, whatever follows.
    QTest::newRow("letters past Latin-1")
        << QStringList{QString::fromUtf8("#\u0101a 5 :x"), QString::fromUtf8("#\u0100z 5 :x"),
                       QString::fromUtf8("#\u00fez 5 :x"), QString::fromUtf8("#\u00ffa 5 :x")}
        << 1
        << QStringList{QString::fromUtf8("#\u00fez"), QString::fromUtf8("#\u00ffa"),
                       QString::fromUtf8("#\u0100z"), QString::fromUtf8("#\u0101a")};
    // "_" is 0x5F and "a" is 0x61, so "#a_" sorts before "#aa", which sorts before "#AB" once that
    // is folded to "#ab".
    QTest::newRow("underscore before letters")
        << QStringList{"#AB 5 :x", "#aa 5 :x", "#a_ 5 :x"} << 3 << QStringList{"#a_", "#aa", "#AB"};
}

void TestChannelList::sortedStablyIgnoringCase() {
    QFETCH(QStringList, entries);
    QFETCH(int, firstBatch);
    QFETCH(QStringList, order);
    RecordingListHost host;
    ChannelList list(host);
    list.startChannelList();
    for (int i = 0; i < entries.size(); ++i) {
        list.addChannelEntry(entries[i]);
        // This waits for the model after every firstBatch entries. With 2 and four entries it
        // waits after the second and the fourth, so the last two are merged into rows already
        // shown. With 4, endChannelList finds nothing left.
        if ((i + 1) % firstBatch == 0) QTRY_COMPARE(list.model()->rowCount(), i + 1);
    }
    list.endChannelList();
    QCOMPARE(shownChannels(*list.model()), order);
}

void TestChannelList::manyBatchesGiveTheSortedOrder() {
    // Mixed case, repeated names and arrival out of order, merged across
    // many turns, against a stable sort of the same texts.
    QStringList entries;
    // A fixed-seed linear congruential generator gives the same 6000 entries on every run. Names
    // are drawn from 3000 values, so they repeat, and an odd state turns "#n123" into "#N123".
    quint32 state = 7;
    for (int i = 0; i < 6000; ++i) {
        state = state * 1103515245u + 12345u;
        QString name = QStringLiteral("#n%1").arg((state >> 8) % 3000);
        if (state & 1) name = name.toUpper();
        entries << name + QStringLiteral(" 5 :t");
    }
    RecordingListHost host;
    ChannelList list(host);
    list.startChannelList();
    for (int i = 0; i < entries.size(); ++i) {
        list.addChannelEntry(entries[i]);
        // The wait after every 500 entries publishes twelve batches, which the model must merge
        // into one order.
        if (i % 500 == 499) QTRY_COMPARE(list.model()->rowCount(), i + 1);
    }
    list.endChannelList();
    QStringList expected = entries;
    // The expected order is a stable case-insensitive sort of the whole raw text, cut down to the
    // name afterwards, so ties keep their arrival order as the model must.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (QString& entry : expected)
        entry = entry.section(u' ', 0, 0);
    QCOMPARE(shownChannels(*list.model()), expected);
}

void TestChannelList::rowsShowTheEntryParts() {
    RecordingListHost host;
    ChannelList list(host);
    // The topic holds bold (\x02), a colour code (\x03 with "4,12") and a reset (\x0F). The cell
    // shows "Bold red and: more": the codes and the colour digits are gone, and the colon inside
    // the topic stays.
    feed(list, {QStringLiteral("#zeph 42 :\x02"
                               "Bold\x02 \x03"
                               "4,12red\x0F and: more")});
    ChannelListModel& model = *list.model();
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Channel");
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Users");
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Topic");
    QCOMPARE(cell(model, 0, 0), "#zeph");
    QCOMPARE(cell(model, 0, 1), "42");
    QCOMPARE(cell(model, 0, 2), "Bold red and: more");
    // The topic cell cannot be edited.
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
}

void TestChannelList::arrivalsReachTheModelInBatches() {
    RecordingListHost host;
    ChannelList list(host);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy progress(&list, &ChannelList::progressChanged);
    list.startChannelList();
    const QStringList entries = numbered(3000);
    for (const QString& entry : entries)
        list.addChannelEntry(entry);
    // Nothing reaches the view until the turn is over.
    QCOMPARE(list.model()->rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(progress.count(), 0);
    // QTRY_COMPARE spins the event loop, letting the deferred publish run: all 3000 rows arrive in
    // one insertion and one progress signal.
    QTRY_COMPARE(list.model()->rowCount(), 3000);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(list.publishCount(), 1);
    for (int i = 0; i < 10; ++i)
        list.addChannelEntry(QStringLiteral("#late%1 3 :x").arg(i));
    // endChannelList publishes the ten late entries at once, as a second insertion, without
    // another turn.
    list.endChannelList();
    QCOMPARE(list.model()->rowCount(), 3010);
    QCOMPARE(inserted.count(), 2);
}

void TestChannelList::selectionFollowsItsChannelAcrossBatches() {
    RecordingListHost host;
    ChannelList list(host);
    list.startChannelList();
    list.addChannelEntry(QStringLiteral("#m 5 :x"));
    QTRY_COMPARE(list.model()->rowCount(), 1);
    // A persistent index on "#m", which is row 0 while it is alone.
    const QPersistentModelIndex selected = list.model()->index(0, 0);
    list.addChannelEntry(QStringLiteral("#a 5 :x"));
    list.addChannelEntry(QStringLiteral("#b 5 :x"));
    list.addChannelEntry(QStringLiteral("#z 5 :x"));
    list.endChannelList();
    QCOMPARE(shownChannels(*list.model()), (QStringList{"#a", "#b", "#m", "#z"}));
    // #a and #b sort before #m, so its row becomes 2. This holds only if the merge inserts rows
    // and moves persistent indexes, rather than resetting the model.
    QCOMPARE(selected.row(), 2);
}

void TestChannelList::fillStatusAndGauge() {
    RecordingListHost host;
    ChannelList list(host);
    QCOMPARE(list.gaugeMaximum(), 0);
    // The announced total becomes the gauge maximum.
    list.setExpectedChannelCount(3);
    ChannelFilter filter;
    filter.minUsers = 10;
    list.setFilter(filter);
    list.startChannelList();
    QCOMPARE(host.statuses, QStringList{"Receiving Channel List..."});
    QVERIFY(!list.viewEnabled());
    QVERIFY(list.receiving());
    for (int users : {1, 20, 30, 2, 3})
        list.addChannelEntry(QStringLiteral("#c%1 %1 :t").arg(users));
    // Five entries arrive, but the gauge stops at the announced 3. With a minimum of 10 users only
    // #c20 and #c30 are shown, hence "2 of 5".
    QTRY_COMPARE(list.gaugeValue(), 3); // never past the announced total
    QCOMPARE(list.receivedCount(), 5);
    list.endChannelList();
    QCOMPARE(host.statuses.last(), "Channel List Ready (2 of 5 Channels shown).");
    QCOMPARE(list.gaugeValue(), 3);
    QVERIFY(list.viewEnabled());
    QVERIFY(!list.receiving());
}

void TestChannelList::getChannelListAsksTheServer_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain") << "irc.libera.chat" << false << "LIST";
    QTest::newRow("special processing") << "irc.libera.chat" << true << "LIST >5,<300";
    QTest::newRow("undernet") << "us.undernet.org" << false << "LIST >5,<300";
    // The filter bounds go into LIST as ">5,<300" when special processing is on, or when the
    // server name contains "undernet" in any case.
    QTest::newRow("undernet in capitals") << "Irc.UnderNet.Org" << false << "LIST >5,<300";
}

void TestChannelList::getChannelListAsksTheServer() {
    QFETCH(QString, server);
    QFETCH(bool, special);
    QFETCH(QString, sent);
    RecordingListHost host;
    host.server = server;
    ChannelList list(host);
    ChannelFilter filter;
    filter.minUsers = 5;
    filter.maxUsers = 300;
    list.setFilter(filter);
    list.setSpecialProcessing(special);
    list.setConnected(true);
    list.getChannelList();
    QCOMPARE(host.sent, QStringList{sent});
}

void TestChannelList::listButtonsFollowTheFetch() {
    RecordingListHost host;
    ChannelList list(host);
    // Get is enabled only while connected and no fetch is running. The list buttons need a
    // received list.
    QVERIFY(!list.getEnabled());
    list.setConnected(true);
    QVERIFY(list.getEnabled());
    QVERIFY(!list.listButtonsEnabled()); // nothing to filter yet
    list.getChannelList();
    QVERIFY(!list.getEnabled());
    list.startChannelList();
    list.addChannelEntry(QStringLiteral("#a 5 :x"));
    QVERIFY(!list.getEnabled());
    list.endChannelList();
    QVERIFY(list.getEnabled());
    QVERIFY(list.listButtonsEnabled());
    // The server refused (334): the buttons come back without a list.
    list.getChannelList();
    QVERIFY(!list.listButtonsEnabled());
    list.enableChannelListButtons();
    QVERIFY(list.getEnabled());
    // Disconnecting turns off Get and the list buttons together.
    list.setConnected(false);
    QVERIFY(!list.getEnabled());
    QVERIFY(!list.listButtonsEnabled());
}

void TestChannelList::refilterShowsAnotherSubsetWithoutTheServer() {
    RecordingListHost host;
    ChannelList list(host);
    feed(list, {"#a 3 :x", "#b 8 :x", "#c 12 :x", "#d 1 :x"});
    QCOMPARE(list.model()->rowCount(), 4);
    ChannelFilter filter;
    filter.minUsers = 5;
    filter.maxUsers = 10;
    list.setFilter(filter);
    host.statuses.clear();
    // refilter rebuilds the rows from rawList without sending anything. Of 3, 8, 12 and 1 users
    // only #b (8) lies in 5..10, and the status counts all four received entries: "1 of 4".
    list.refilter();
    QTRY_VERIFY(!list.refiltering());
    QCOMPARE(shownChannels(*list.model()), QStringList{"#b"});
    QCOMPARE(host.sent, QStringList{});
    QCOMPARE(host.statuses, (QStringList{"Sorting Channel List...",
                                         "Channel List Ready (1 of 4 Channels shown)."}));
    QVERIFY(list.viewEnabled());
}

void TestChannelList::refilterYieldsInSlices_data() {
    QTest::addColumn<int>("msPerRead");
    QTest::addColumn<int>("firstSlice");
    QTest::addColumn<int>("slices");
    // A slice is 10 ms (clock read every 256 entries) or MaxBatchRows rows.
    QTest::newRow("time runs out") << 1 << 2560 << 4;
    // With 0 ms per read time never runs out, so each slice ends at MaxBatchRows rows instead.
    QTest::newRow("rows run out") << 0 << ChannelList::MaxBatchRows << 3;
}

void TestChannelList::refilterYieldsInSlices() {
    QFETCH(int, msPerRead);
    QFETCH(int, firstSlice);
    QFETCH(int, slices);
    RecordingListHost host;
    ChannelList list(host);
    list.setConnected(true);
    feed(list, numbered(10000));
    QCOMPARE(list.model()->rowCount(), 10000);
    qint64 now = 0;
    // Each call adds msPerRead to now, so every read of the clock moves time forward.
    list.setClock([&now, msPerRead] { return now += msPerRead; });
    const int before = list.publishCount();
    list.refilter();
    // The rest waits for later turns.
    QVERIFY(list.refiltering());
    QVERIFY(!list.viewEnabled());
    QVERIFY(!list.listButtonsEnabled());
    // The first slice runs inside refilter itself, and the gauge counts the rows refiltered so
    // far.
    QCOMPARE(list.model()->rowCount(), firstSlice);
    QCOMPARE(list.gaugeValue(), firstSlice);
    QCOMPARE(list.gaugeMaximum(), 10000);
    QTRY_VERIFY(!list.refiltering());
    QCOMPARE(list.model()->rowCount(), 10000);
    QCOMPARE(list.publishCount() - before, slices);
    QVERIFY(list.listButtonsEnabled());
    QCOMPARE(shownChannels(*list.model()).first(), "#c0");
    QCOMPARE(shownChannels(*list.model()).last(), "#c9999");
}

void TestChannelList::bigTurnsReachTheModelInCappedBatches() {
    RecordingListHost host;
    ChannelList list(host);
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    list.startChannelList();
    for (const QString& entry : numbered(10000))
        list.addChannelEntry(entry);
    QTRY_COMPARE(list.model()->rowCount(), 10000);
    // One turn of 10000 entries becomes three insertions. rowsInserted gives first and last
    // inclusive, so last - first + 1 is the size of the first batch, capped at MaxBatchRows.
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(inserted.at(0).at(2).toInt() - inserted.at(0).at(1).toInt() + 1,
             ChannelList::MaxBatchRows);
    // The end of the list takes what is left at once.
    for (const QString& entry : numbered(5000))
        list.addChannelEntry(entry);
    // endChannelList inserts the remaining 5000 at once. numbered repeats the earlier names, so
    // the order is checked with a non-strict is_sorted.
    list.endChannelList();
    QCOMPARE(list.model()->rowCount(), 15000);
    const QStringList names = shownChannels(*list.model());
    QVERIFY(std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
}

void TestChannelList::newListCancelsARunningRefilter() {
    RecordingListHost host;
    ChannelList list(host);
    feed(list, numbered(5000));
    SteppingClock clock;
    list.setClock([&clock] { return clock(); });
    // Over 5000 rows the refilter cannot finish in its first slice, so work is left pending.
    list.refilter();
    QVERIFY(list.refiltering());
    feed(list, {"#new 5 :x"});
    // Starting a new list cancels the pending refilter at once.
    QVERIFY(!list.refiltering());
    // Give a stale slice its chance to run.
    QSignalSpy progress(&list, &ChannelList::progressChanged);
    list.addChannelEntry(QStringLiteral("#after 5 :x"));
    QTRY_COMPARE(list.model()->rowCount(), 2);
    // Only the new list's two rows remain, and the status is still the new list's "1 of 1". A
    // stale slice that ran would have brought back old rows or rewritten the status.
    QCOMPARE(shownChannels(*list.model()), (QStringList{"#after", "#new"}));
    QCOMPARE(host.statuses.last(), "Channel List Ready (1 of 1 Channels shown).");
}

void TestChannelList::entriesDuringARefilterAreShownOnce() {
    RecordingListHost host;
    ChannelList list(host);
    feed(list, numbered(3000));
    SteppingClock clock;
    list.setClock([&clock] { return clock(); });
    list.refilter();
    QVERIFY(list.refiltering());
    // This entry arrives while the refilter still has rows to go.
    list.addChannelEntry(QStringLiteral("#late 5 :x"));
    QTRY_VERIFY(!list.refiltering());
    QCOMPARE(list.model()->rowCount(), 3001);
    // It must appear once, although it lands both in the raw list being refiltered and in the
    // pending arrivals.
    QCOMPARE(shownChannels(*list.model()).count(QStringLiteral("#late")), 1);
}

void TestChannelList::joinAndFavorites_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("favorites");
    // Rows index the sorted model, where "#Alpha" comes before "#zed" when case is ignored. A row
    // of -1, or past the end, sends nothing and adds no favourite.
    QTest::newRow("first row") << 0 << QStringList{"JOIN #Alpha"} << QStringList{"#Alpha"};
    QTest::newRow("last row") << 1 << QStringList{"JOIN #zed"} << QStringList{"#zed"};
    QTest::newRow("nothing selected") << -1 << QStringList{} << QStringList{};
    QTest::newRow("past the end") << 2 << QStringList{} << QStringList{};
}

void TestChannelList::joinAndFavorites() {
    QFETCH(int, row);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, favorites);
    RecordingListHost host;
    ChannelList list(host);
    feed(list, {"#zed 5 :x", "#Alpha 7 :y"});
    list.joinSelected(row);
    list.addSelectedToFavorites(row);
    QCOMPARE(host.sent, sent);
    QCOMPARE(host.favorites, favorites);
}

void TestChannelList::shortListToggles() {
    RecordingListHost host;
    ChannelList list(host);
    QSignalSpy changed(&list, &ChannelList::shortListChanged);
    list.setShortList(true);
    list.setShortList(true);
    list.setShortList(false);
    // Only changes emit: true, true, false gives two signals, the first carrying true.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QVERIFY(!list.shortList());
}

void TestChannelList::dispatcherFeedsTheList_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("rows"); // channel|users|topic
    QTest::newRow("plain rows") << QStringList{":irc.test 322 me #b 7 :bees",
                                               ":irc.test 322 me #A 12 :ants"}
                                << QStringList{"#A|12|ants", "#b|7|bees"};
    QTest::newRow("topic with colons")
        << QStringList{":irc.test 322 me #t 9 :a: b :c"} << QStringList{"#t|9|a: b :c"};
    QTest::newRow("empty topic") << QStringList{":irc.test 322 me #e 9 :"} << QStringList{"#e|9|"};
    QTest::newRow("topic without colon")
        << QStringList{":irc.test 322 me #w 9 one"} << QStringList{"#w|9|one"};
    // The topic starts after the first ":" behind the name, not in it.
    QTest::newRow("colon in the name")
        << QStringList{":irc.test 322 me #a:b 9 :topic"} << QStringList{"#a:b|9|topic"};
    // "*" is hidden, and 0 users falls below the default filter.
    QTest::newRow("hidden channel") << QStringList{":irc.test 322 me * 9 :"} << QStringList{};
    QTest::newRow("too few users") << QStringList{":irc.test 322 me #x 0 :t"} << QStringList{};
}

void TestChannelList::dispatcherFeedsTheList() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rows);
    RecordingListHost host;
    ChannelList list(host);
    DispatchHarness h(QStringLiteral("me"), true,
                      [&list](ConnectionServices& s) { s.channelList = &list; });
    // 321 opens the list, each 322 carries "channel users :topic", and 323 ends it. The rows come
    // out sorted, "#A" before "#b".
    h.recv(QStringLiteral(":irc.test 321 me Channel :Users  Name"));
    for (const QString& line : lines)
        h.recv(line);
    h.recv(QStringLiteral(":irc.test 323 me :End of /LIST"));
    QStringList shown;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        shown << cell(*list.model(), row, 0) + u'|' + cell(*list.model(), row, 1) + u'|' +
                     cell(*list.model(), row, 2);
    QCOMPARE(shown, rows);
    // receivedCount counts hidden lines too, so these rows give "0 of 1" in the status.
    QCOMPARE(list.receivedCount(), lines.size());
    QCOMPARE(host.statuses.last(), QStringLiteral("Channel List Ready (%1 of %2 Channels shown).")
                                       .arg(rows.size())
                                       .arg(lines.size()));
}

void TestChannelList::dispatcherSendsAndCounts() {
    ConnectionListHost host;
    ChannelList* list = nullptr;
    std::unique_ptr<ChannelList> owned;
    DispatchHarness h(QStringLiteral("me"), true, [&](ConnectionServices& s) {
        owned = std::make_unique<ChannelList>(host);
        list = owned.get();
        s.channelList = list;
    });
    host.setConnection(h.connection.get());
    QStringList favorites;
    host.setFavorites([&favorites](const QString& channel) { favorites << channel; });
    // The channel count in a 254 reply becomes the gauge maximum.
    h.recv(QStringLiteral(":irc.test 254 me 1234 :channels formed"));
    QCOMPARE(list->gaugeMaximum(), 1234);
    list->setConnected(true);
    list->getChannelList();
    QCOMPARE(h.sent, QStringList{"LIST"});
    h.recv(QStringLiteral(":irc.test 321 me Channel :Users  Name"));
    QCOMPARE(h.ui.statuses.last(), "Receiving Channel List...");
    h.recv(QStringLiteral(":irc.test 322 me #zeph 5 :hello"));
    h.recv(QStringLiteral(":irc.test 323 me :End of /LIST"));
    QCOMPARE(h.ui.statuses.last(), "Channel List Ready (1 of 1 Channels shown).");
    // Once the list ends, the gauge stands at its maximum of 1234, though only one entry came.
    QCOMPARE(list->gaugeValue(), 1234);
    list->joinSelected(0);
    list->addSelectedToFavorites(0);
    QCOMPARE(h.sent.last(), "JOIN #zeph");
    QCOMPARE(favorites, QStringList{"#zeph"});
    // 334: the server will not list; the buttons come back.
    list->getChannelList();
    QVERIFY(!list->getEnabled());
    h.recv(QStringLiteral(":irc.test 334 me :LIST refused"));
    QVERIFY(list->getEnabled());
    // A 254 without a number sets the maximum to 60000.
    h.recv(QStringLiteral(":irc.test 254 me :no count"));
    QCOMPARE(list->gaugeMaximum(), 60000);
    // Ending the connection here runs its teardown while every local still exists, including
    // favorites, which is declared after h and so would otherwise be destroyed before it.
    h.connection.reset();
}

QTEST_GUILESS_MAIN(TestChannelList)
#include "tst_chanlist.moc"
