/*
 * Checks the resume-button rule: each row names a file in a fresh temporary folder and an offered
 * size, and resumeButtonState must return the expected enabled flag and caption. The rows cover a
 * partial file, a file equal to or larger than the offer, a zero offer, an empty file, a missing
 * path, a folder in the file's place, an offer above 4 GiB and an empty path.
 */
#include "dcc/resumebutton.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

class TestDccResumeButton : public QObject {
    Q_OBJECT
private slots:
    // QTest runs rule once for each row that rule_data adds.
    void rule_data();
    void rule();
};

void TestDccResumeButton::rule_data() {
    QTest::addColumn<QString>("name"); // the file asked for, in the fixture folder
    QTest::addColumn<qint64>("offered");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");
    // The fixture holds part.bin (1000 bytes), empty.bin (0 bytes) and the folder dir.bin.
    QTest::newRow("partial file") << "part.bin" << qint64(5000) << true
                                  << "Resume from 1000 bytes.";
    // Offering 1001 bytes against the 1000 held leaves one byte to fetch, which is enough to
    // enable resuming from 1000.
    QTest::newRow("one byte short")
        << "part.bin" << qint64(1001) << true << "Resume from 1000 bytes.";
    QTest::newRow("same size") << "part.bin" << qint64(1000) << false << "Resume";
    QTest::newRow("longer than the offer") << "part.bin" << qint64(10) << false << "Resume";
    QTest::newRow("empty offer") << "part.bin" << qint64(0) << false << "Resume";
    QTest::newRow("empty file") << "empty.bin" << qint64(7) << true << "Resume from 0 bytes.";
    QTest::newRow("no such file") << "missing.bin" << qint64(5000) << false << "Resume";
    QTest::newRow("a folder of that name") << "dir.bin" << qint64(5000) << false << "Resume";
    // 5 * 1024 * 1024 * 1024 = 5368709120, which is above 2^32; the caption is the same as for a
    // 5000-byte offer.
    QTest::newRow("beyond 4 GiB") << "part.bin" << qint64(5) * 1024 * 1024 * 1024 << true
                                  << "Resume from 1000 bytes.";
    QTest::newRow("no path") << "" << qint64(5000) << false << "Resume";
}

void TestDccResumeButton::rule() {
    QFETCH(QString, name);
    QFETCH(qint64, offered);
    QFETCH(bool, enabled);
    QFETCH(QString, caption);
    // Each row gets its own folder, removed when dir goes out of scope, so no row sees another's
    // files.
    QTemporaryDir dir;
    QFile part(dir.filePath(QStringLiteral("part.bin")));
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write(QByteArray(1000, 'x'));
    part.close();
    QFile empty(dir.filePath(QStringLiteral("empty.bin")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir.bin")));
    // An empty name stays an empty path rather than becoming a path inside the folder.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    const ResumeButtonState state = resumeButtonState(path, offered);
    QCOMPARE(state.enabled, enabled);
    QCOMPARE(state.caption, caption);
}

QTEST_GUILESS_MAIN(TestDccResumeButton)
#include "tst_dcc_resumebutton.moc"
