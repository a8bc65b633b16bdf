// The raw data page with real widgets: showing, bold sent lines, the
// auto-scroll rule, and the raw input with its history keys.
#include "extras/rawdata.h"
#include "support/recorders.h"
#include "ui/rawdatapage.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace zephlin;

namespace {
struct PageFixture {
    QTemporaryDir folder;
    RecordingFrontEnd ui;
    RawDataFacility facility{ui, folder.path() + QLatin1Char('/')};
    RawDataPage page;
    QStringList sent;
    PageFixture() {
        facility.setSender([this](const QString& line) { sent << line; });
        page.attach(&facility);
        page.resize(500, 300);
        page.show();
        page.setInputEnabled(true);
    }
    template <typename T> T* control(const char* name) {
        return page.findChild<T*>(QLatin1String(name));
    }
    QTextEdit* rawtext() { return control<QTextEdit>("rawtext"); }
};
} // namespace

class TestUiRawData : public QObject {
    Q_OBJECT
private slots:
    void showToggleAndBoldSentLines();
    void scrolledBackViewStaysPut();
    void rawInputSendsAndRecalls();
};

void TestUiRawData::showToggleAndBoldSentLines() {
    PageFixture f;
    f.facility.rawLine(QStringLiteral("hidden"), RawTag::Server);
    QVERIFY(f.rawtext()->document()->isEmpty());
    f.control<QToolButton>("rawbuttonshow")->click();
    f.facility.rawLine(QStringLiteral("NICK me"), RawTag::User);
    f.facility.rawLine(QStringLiteral(":s 001 me :hi"), RawTag::Server);
    QTextDocument* doc = f.rawtext()->document();
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->firstBlock().text(), QStringLiteral("NICK me"));
    QCOMPARE(doc->findBlockByNumber(0).begin().fragment().charFormat().fontWeight(),
             int(QFont::Bold));
    QCOMPARE(doc->findBlockByNumber(1).begin().fragment().charFormat().fontWeight(),
             int(QFont::Normal));
    f.control<QToolButton>("rawbuttonclear")->click();
    QVERIFY(doc->isEmpty());

    f.control<QToolButton>("rawbuttonlog")->click();
    QVERIFY(f.facility.isLogging());
    f.facility.endRawLog();
    QVERIFY(!f.control<QToolButton>("rawbuttonlog")->isChecked());
    QVERIFY(!f.facility.isLogging());
}

void TestUiRawData::scrolledBackViewStaysPut() {
    PageFixture f;
    f.control<QToolButton>("rawbuttonshow")->click();
    for (int i = 0; i < 200; ++i)
        f.facility.rawLine(QStringLiteral("line %1").arg(i), RawTag::Server);
    QScrollBar* bar = f.rawtext()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(0);
    f.facility.rawLine(QStringLiteral("while reading"), RawTag::Server);
    QCOMPARE(bar->value(), 0);
    bar->setValue(bar->maximum());
    f.facility.rawLine(QStringLiteral("following again"), RawTag::Server);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestUiRawData::rawInputSendsAndRecalls() {
    PageFixture f;
    auto* input = f.control<QLineEdit>("rawinput");
    QCOMPARE(input->maxLength(), 250);
    for (const char* line : {"JOIN #a", "PRIVMSG #a :|ACTION waves|", "PART #a"}) {
        QTest::keyClicks(input, QString::fromLatin1(line));
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(input->text().isEmpty());
    }
    QCOMPARE(f.sent, (QStringList{"JOIN #a", "PRIVMSG #a :\x01" "ACTION waves\x01", "PART #a"}));
    QTest::keyClicks(input, QStringLiteral("   "));
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(f.sent.size(), 3);
    input->clear();
    const QStringList expected{"PART #a", "PRIVMSG #a :|ACTION waves|", "JOIN #a", "JOIN #a"};
    for (const QString& shown : expected) {
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), shown);
    }
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->text(), QStringLiteral("JOIN #a"));
}

QTEST_MAIN(TestUiRawData)
#include "tst_ui_rawdata.moc"
