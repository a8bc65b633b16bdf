/*
 * Checks the raw data facility and its input line history. RawFixture builds the facility over a
 * temporary folder, gives it a recording view and a sender that collects outgoing lines, and reads
 * the log back split on CRLF. Once startRawLog succeeds, every raw line goes to the log, but a
 * line reaches the view only after setShown(true). stopRawLog and endRawLog both close the log
 * with a footer, and a later start appends to the same file. LineHistory keeps at most 99 lines,
 * and submitRawInput trims its input, turns pipes into 0x01 bytes and sends nothing when the input
 * is blank.
 */
#include "extras/rawdata.h"
#include "support/recorders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {
// Records each call in order; lines and bold grow together, so index i of both describes the same
// appended line.
struct RecordingRawView : RawDataView {
    QStringList lines;
    QList<bool> bold;
    int clears = 0;
    QList<bool> toggles;
    void appendRawLine(const QString& text, bool isBold) override {
        lines << text;
        bold << isBold;
    }
    void clearRawText() override { ++clears; }
    void setLogToggle(bool on) override { toggles << on; }
};

// Members initialise in declaration order, so folder and ui exist before facility is built from
// them; the folder path handed over ends in a slash.
struct RawFixture {
    QTemporaryDir folder;
    RecordingFrontEnd ui;
    RecordingRawView view;
    QStringList sent;
    RawDataFacility facility{ui, folder.path() + QLatin1Char('/')};
    RawFixture() {
        facility.setView(&view);
        facility.setSender([this](const QString& line) { sent << line; });
    }
    // Returns an empty list while no log file exists. Every written line ends in CRLF, so the
    // split leaves one empty entry after the last line.
    QStringList logLines() const {
        QFile file(facility.logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    }
};
} // namespace

class TestRawData : public QObject {
    Q_OBJECT
private slots:
    void showsOnlyWhileShownButLogsAlways();
    void logHasHeaderAndEnding_data();
    void logHasHeaderAndEnding();
    void unopenableLogStaysOff();
    void historyWalksBackAndForth();
    void historyKeepsNinetyNine();
    void inputSendsPipesAsCtcpBytes_data();
    void inputSendsPipesAsCtcpBytes();
};

void TestRawData::showsOnlyWhileShownButLogsAlways() {
    RawFixture f;
    QVERIFY(f.facility.startRawLog());
    f.facility.rawLine(QStringLiteral(":irc.x 001 me :hi"), RawTag::Server);
    QVERIFY(f.view.lines.isEmpty());
    f.facility.setShown(true);
    f.facility.rawLine(QStringLiteral("NICK me"), RawTag::User);
    f.facility.rawLine(QStringLiteral("PING :x"), RawTag::Server);
    QCOMPARE(f.view.lines, (QStringList{"NICK me", "PING :x"}));
    // Lines tagged User come out bold and Server lines come out plain.
    QCOMPARE(f.view.bold, (QList<bool>{true, false}));
    const QStringList log = f.logLines();
    // Entries 0 to 2 are the header (title, start line, dashes), so the three raw lines sit at 3
    // to 5, including the one logged while hidden.
    QCOMPARE(log.mid(3, 3), (QStringList{":irc.x 001 me :hi", "NICK me", "PING :x"}));
}

void TestRawData::logHasHeaderAndEnding_data() {
    QTest::addColumn<bool>("byShutdown");
    QTest::newRow("toggle released") << false;
    QTest::newRow("disconnect or shutdown") << true;
}

void TestRawData::logHasHeaderAndEnding() {
    QFETCH(bool, byShutdown);
    RawFixture f;
    QVERIFY(f.facility.startRawLog());
    QCOMPARE(f.ui.lastStatus(), QStringLiteral("Raw Logging Enabled."));
    f.facility.rawLine(QStringLiteral("line"), RawTag::Server);
    if (byShutdown)
        f.facility.endRawLog();
    else
        f.facility.stopRawLog();
    QVERIFY(!f.facility.isLogging());
    QCOMPARE(f.ui.lastStatus(),
             QStringLiteral("Raw Logging Disabled. (") + f.facility.logPath() + QLatin1Char(')'));
    // Only endRawLog tells the view to clear its log toggle; stopRawLog, used when the toggle is
    // released, leaves the view alone.
    QCOMPARE(f.view.toggles, byShutdown ? QList<bool>{false} : QList<bool>{});
    const QStringList log = f.logLines();
    QCOMPARE(log.size(), 8); // the terminated line is followed by an empty line
    QCOMPARE(log[0], QStringLiteral("ZephlinIRC v2.02 Raw Data Facility"));
    QVERIFY(log[1].startsWith(QStringLiteral("Raw Logging Started ")));
    QCOMPARE(log[2], QString(55, u'-'));
    QCOMPARE(log[4], QString(55, u'-'));
    QVERIFY(log[5].startsWith(byShutdown ? QStringLiteral("Raw Logging Terminated by Shutdown ")
                                         : QStringLiteral("Raw Logging Terminated ")));
    QVERIFY(log[5].contains(QStringLiteral(" at ")));
    // The second empty entry is the piece that split leaves after the file's final CRLF.
    QCOMPARE(log.mid(6), (QStringList{"", ""}));
    // A second run appends to the same file.
    QVERIFY(f.facility.startRawLog());
    f.facility.stopRawLog();
    // The first run wrote seven CRLF-ended lines. The second run has no raw line and adds six:
    // three header lines, dashes, the terminated line and the empty line. That makes 13 lines,
    // which split into 14 entries.
    QCOMPARE(f.logLines().size(), 14);
    // Nothing to end: no status, no toggle.
    const qsizetype statuses = f.ui.statuses.size();
    f.facility.endRawLog();
    QCOMPARE(f.ui.statuses.size(), statuses);
}

void TestRawData::unopenableLogStaysOff() {
    RawFixture f;
    // A file where the logs folder should be.
    QFile blocker(f.folder.filePath(QStringLiteral("logs")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file holds the folder's path, so the log cannot be opened; start returns false and
    // the status begins with Can't open.
    QVERIFY(!f.facility.startRawLog());
    QVERIFY(!f.facility.isLogging());
    QVERIFY(f.ui.lastStatus().startsWith(QStringLiteral("Can't open ")));
    const QStringList statuses = f.ui.statuses;
    f.facility.rawLine(QStringLiteral("x"), RawTag::Server);
    // The line is dropped quietly: no log appears, the blocker stays as it was.
    QVERIFY(!f.facility.isLogging());
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
    QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
    QVERIFY(!QFileInfo::exists(f.facility.logPath()));
    QCOMPARE(f.ui.statuses, statuses);
    QVERIFY(f.view.lines.isEmpty());
}

void TestRawData::historyWalksBackAndForth() {
    LineHistory history;
    // On an empty history, up has nothing to give and returns nullopt, while down returns an empty
    // string.
    QCOMPARE(history.up(), std::nullopt);
    QCOMPARE(history.down(), QString());
    for (const char* line : {"one", "two", "three"})
        history.add(QString::fromLatin1(line));
    QCOMPARE(history.up(), QStringLiteral("three"));
    QCOMPARE(history.up(), QStringLiteral("two"));
    QCOMPARE(history.up(), QStringLiteral("one"));
    // Past the oldest entry, up returns nullopt instead of repeating; down then starts again from
    // the oldest, and past the newest it returns an empty string.
    QCOMPARE(history.up(), std::nullopt);
    QCOMPARE(history.down(), QStringLiteral("one"));
    QCOMPARE(history.down(), QStringLiteral("two"));
    QCOMPARE(history.down(), QStringLiteral("three"));
    QCOMPARE(history.down(), QString());
}

void TestRawData::historyKeepsNinetyNine() {
    LineHistory history;
    for (int i = 1; i <= 100; ++i)
        history.add(QString::number(i));
    // One hundred adds keep 99 entries: the oldest, 1, is dropped, and up still starts from the
    // newest, 100.
    QCOMPARE(history.entries().size(), 99);
    QCOMPARE(history.entries().first(), QStringLiteral("2"));
    QCOMPARE(history.up(), QStringLiteral("100"));
}

void TestRawData::inputSendsPipesAsCtcpBytes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("ctcp") << "PRIVMSG bob :|VERSION|"
                          << QStringList{"PRIVMSG bob :\x01VERSION\x01"};
    QTest::newRow("trimmed") << "  JOIN #a  " << QStringList{"JOIN #a"};
    QTest::newRow("blank sends nothing") << "   " << QStringList{};
}

void TestRawData::inputSendsPipesAsCtcpBytes() {
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    RawFixture f;
    // submitRawInput returns true exactly when a line was sent, and history grows only for sent
    // lines, so blank input leaves it empty.
    QCOMPARE(f.facility.submitRawInput(typed), !sent.isEmpty());
    QCOMPARE(f.sent, sent);
    QCOMPARE(f.facility.history().entries().size(), sent.size());
}

QTEST_GUILESS_MAIN(TestRawData)
#include "tst_extras_rawdata.moc"
