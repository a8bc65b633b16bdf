// The raw data page with real widgets: showing, bold sent lines, the
// auto-scroll rule, the lines kept, and the raw input with its history keys.
#include "extras/rawdata.h"
#include "support/recorders.h"
#include "ui/chattext/tchattext.h"
#include "ui/rawdatapage.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zephlin;

namespace {
// Each test gets its own temporary folder and facility, with the page attached, sized, shown and
// its input enabled. Members are built in declaration order, so `folder` and `ui` must stay above
// `facility`, whose initializer uses both.
struct PageFixture {
    QTemporaryDir folder;
    RecordingFrontEnd ui;
    // The facility is given the temporary folder's path with a trailing slash.
    RawDataFacility facility{ui, folder.path() + QLatin1Char('/')};
    RawDataPage page;
    QStringList sent;
    PageFixture() {
        // Lines the facility would send are collected in `sent`; rawInputSendsAndRecalls compares
        // this list against what was typed.
        facility.setSender([this](const QString& line) { sent << line; });
        page.attach(&facility);
        // The page gets a fixed size, so the text view has a definite height for the scroll and
        // grab tests.
        page.resize(500, 300);
        page.show();
        // Without this the raw input is not switched on for typing and Return.
        page.setInputEnabled(true);
    }
    // Looks a child up by object name under the page. Qt's findChild gives null when no child has
    // that name and type.
    template <typename T> T* control(const char* name) {
        return page.findChild<T*>(QLatin1String(name));
    }
    Tchattext* rawtext() { return control<Tchattext>("rawtext"); }
};
} // namespace

class TestUiRawData : public QObject {
    Q_OBJECT
private slots:
    void showToggleAndBoldSentLines();
    void scrolledBackViewStaysPut();
    void keepsTheNewestLines();
    void sentLinesDrawBolder();
    void rawInputSendsAndRecalls();
};

void TestUiRawData::showToggleAndBoldSentLines() {
    PageFixture f;
    // This line arrives while display is still off and must never appear, even after the show
    // button is clicked.
    f.facility.rawLine(QStringLiteral("hidden"), RawTag::Server);
    QCOMPARE(f.rawtext()->plaintext(), QString());
    f.control<QToolButton>("rawbuttonshow")->click();
    f.facility.rawLine(QStringLiteral("NICK me"), RawTag::User);
    f.facility.rawLine(QStringLiteral(":s 001 me :\x02hi\x02"), RawTag::Server);
    const ChatTextModel& text = f.rawtext()->model();
    // Text codes are shown as they came, not obeyed.
    QCOMPARE(f.rawtext()->plaintext(), QStringLiteral("NICK me\n:s 001 me :\u2402hi\u2402"));
    QCOMPARE(text.linecount(), 2);
    QVERIFY(text.runstyle(text.line(0).firstrun).bold);
    for (qsizetype i = text.line(1).firstrun; i < text.runcount(); ++i)
        QVERIFY(!text.runstyle(i).bold);
    // Clearing removes every run, not only the lines.
    f.control<QToolButton>("rawbuttonclear")->click();
    QCOMPARE(text.runcount(), 0);

    // The log button follows the facility both ways: clicking it starts logging, and ending the
    // log from the facility must uncheck it.
    f.control<QToolButton>("rawbuttonlog")->click();
    QVERIFY(f.facility.isLogging());
    f.facility.endRawLog();
    QVERIFY(!f.control<QToolButton>("rawbuttonlog")->isChecked());
    QVERIFY(!f.facility.isLogging());
}

void TestUiRawData::scrolledBackViewStaysPut() {
    PageFixture f;
    f.control<QToolButton>("rawbuttonshow")->click();
    // 200 lines are more than the 300-pixel page can show, so the scroll bar gets a range above
    // zero.
    for (int i = 0; i < 200; ++i)
        f.facility.rawLine(QStringLiteral("line %1").arg(i), RawTag::Server);
    f.rawtext()->refresh();
    QScrollBar* bar = f.rawtext()->scrollbar();
    QVERIFY(bar->maximum() > 0);
    // While the bar sits at its maximum, the view follows new lines.
    QCOMPARE(bar->value(), bar->maximum());
    // Scrolling back to the top stops the view from following: the line added next must leave both
    // the bar value and the first visible run at 0.
    bar->setValue(0);
    f.facility.rawLine(QStringLiteral("while reading"), RawTag::Server);
    f.rawtext()->refresh();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(f.rawtext()->visible().firstrun, 0);
    // Going back to the bottom turns following on again, so the newest run is the last one
    // visible.
    bar->setValue(bar->maximum());
    f.facility.rawLine(QStringLiteral("following again"), RawTag::Server);
    f.rawtext()->refresh();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(f.rawtext()->visible().lastrun, f.rawtext()->model().runcount() - 1);
}

// Shown or hidden, the page keeps the newest lines and lets the oldest go.
void TestUiRawData::keepsTheNewestLines() {
    PageFixture f;
    f.control<QToolButton>("rawbuttonshow")->click();
    // 500 more lines than are kept, so the first 500 must be dropped.
    const int total = RawDataPage::LinesKept + 500;
    for (int i = 0; i < total; ++i) {
        // The page is hidden half way through and shown again afterwards, so lines keep being
        // trimmed while nothing is drawn.
        if (i == total / 2) f.page.hide();
        f.facility.rawLine(QStringLiteral("PING :%1").arg(i), RawTag::Server);
    }
    f.page.show();
    f.rawtext()->refresh();
    const ChatTextModel& text = f.rawtext()->model();
    QCOMPARE(text.linecount(), RawDataPage::LinesKept);
    // The oldest line kept is number total − LinesKept = 500, i.e. "PING :500". Its second run
    // holds ":500".
    QCOMPARE(text.runtext(text.line(0).firstrun + 1), QStringLiteral(":500"));
    // After the page is shown again, the view ends on the newest run.
    QCOMPARE(f.rawtext()->visible().lastrun, text.runcount() - 1);
}

void TestUiRawData::sentLinesDrawBolder() {
    PageFixture f;
    // Waits until the window is on screen, so grab() paints real text.
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    f.control<QToolButton>("rawbuttonshow")->click();
    const QString line = QStringLiteral("PRIVMSG #a :the same words");
    // The same text is added twice, once as sent and once as received, so any difference in ink
    // comes only from the style.
    f.facility.rawLine(line, RawTag::User);
    f.facility.rawLine(line, RawTag::Server);
    Tchattext* view = f.rawtext();
    view->refresh();
    const ChatTextModel& text = view->model();
    // Counts dark pixels in one row's strip: the strip starts at the row's screen y, is the row's
    // height tall and spans the full view width. Each pixel whose gray level is under 128 counts
    // as one.
    const auto ink = [&](qsizetype row) {
        const QImage image =
            view->grab(QRect(0, text.screeny(row, 0), view->width(), text.rowheight(row)))
                .toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const int sent = ink(0), received = ink(1);
    // The sent row must have over 10% more dark pixels than the received row. For example, 1000
    // received needs at least 1101 sent. The message prints both counts when the check fails.
    QVERIFY2(received > 0 && sent > received * 1.1,
             qPrintable(QStringLiteral("%1 %2").arg(sent).arg(received)));
}

void TestUiRawData::rawInputSendsAndRecalls() {
    PageFixture f;
    auto* input = f.control<QLineEdit>("rawinput");
    // The input box accepts at most 250 characters.
    QCOMPARE(input->maxLength(), 250);
    for (const char* line : {"JOIN #a", "PRIVMSG #a :|ACTION waves|", "PART #a"}) {
        QTest::keyClicks(input, QString::fromLatin1(line));
        QTest::keyClick(input, Qt::Key_Return);
        // Return sends the line and empties the box.
        QVERIFY(input->text().isEmpty());
    }
    // Lines are sent as typed, except that each '|' becomes the byte \x01.
    QCOMPARE(f.sent, (QStringList{"JOIN #a", "PRIVMSG #a :\x01" "ACTION waves\x01", "PART #a"}));
    // A line of spaces only is not sent, so `sent` stays at three lines.
    QTest::keyClicks(input, QStringLiteral("   "));
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(f.sent.size(), 3);
    // The box is emptied before recalling, so the first Up starts from an empty line.
    input->clear();
    // Up recalls lines newest first, as they were typed (with '|', not \x01). A fourth Up past the
    // oldest line still shows "JOIN #a".
    const QStringList expected{"PART #a", "PRIVMSG #a :|ACTION waves|", "JOIN #a", "JOIN #a"};
    for (const QString& shown : expected) {
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), shown);
    }
    // After those four Ups, one Down still shows "JOIN #a".
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->text(), QStringLiteral("JOIN #a"));
}

QTEST_MAIN(TestUiRawData)
#include "tst_ui_rawdata.moc"
