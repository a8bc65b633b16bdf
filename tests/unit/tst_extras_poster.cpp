/*
 * Tests Poster, which loads a PNG from a posters folder whose bottom pixel row is a control row
 * rather than picture. In that row, entries 1–4 and 6 give the colours, and entry 5 picks tiling
 * when it is pure white and stretching otherwise. Control[0] reappears at the bottom-left corner
 * of each built background. Each test builds a Folder, writes pictures with write(), calls
 * loadPoster and then checks tiled(), colours(), name() and the pixels from buildPickerBackground
 * against source(). Failed loads send text to the status callback the Folder collects, and the
 * last test checks that installShippedPosters leaves existing files alone.
 */
#include "extras/poster.h"
#include "extras/shippedposters.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zephlin;

namespace {

// The written file is one row taller than PictureHeight, to hold the control row.
constexpr int PictureWidth = 8;
constexpr int PictureHeight = 3;

// Every picture pixel differs, so a pixel of the background names its source.
QRgb source(int x, int y) {
    // Over 0..7 by 0..2 the red runs 10..150 and the green 10..90, so every pixel differs; for
    // example source(2, 1) is qRgb(50, 50, 77).
    return qRgb(10 + x * 20, 10 + y * 40, 77);
}

// Seven entries, so a picture narrower than 7 pixels cannot hold a full control row; write() puts
// the layout colour in place of entry 5.
const QRgb Control[] = {qRgb(1, 2, 3),    qRgb(11, 12, 13),   qRgb(21, 22, 23), qRgb(31, 32, 33),
                        qRgb(41, 42, 43), 0 /* the switch */, qRgb(61, 62, 63)};

// posters/ in a temporary folder, with one picture written by the test.
struct Folder {
    // Members are initialised in declaration order, so dir must come before posters and posters
    // and status before poster.
    QTemporaryDir dir;
    QString posters = dir.filePath(QStringLiteral("posters/"));
    QStringList status;
    // The lambda appends every status message to status, which the tests compare against the
    // expected list.
    Poster poster{posters, [this](const QString& text) { status << text; },
                  defaultPosterColours(Qt::darkGray, Qt::blue, Qt::black)};

    Folder() { QDir(dir.path()).mkpath(QStringLiteral("posters")); }

    // Pixels of the control row past entry 6 are written as 0.
    bool write(const QString& path, QRgb layout, int width = PictureWidth) const {
        QImage image(width, PictureHeight + 1, QImage::Format_RGB32);
        for (int y = 0; y < PictureHeight; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, source(x, y));
        for (int x = 0; x < width; ++x)
            image.setPixel(x, PictureHeight, x == 5 ? layout : x < 7 ? Control[x] : 0);
        return image.save(path, "PNG");
    }
};

} // namespace

class TestExtrasPoster : public QObject {
    Q_OBJECT
private slots:
    void tileOrStretch_data();
    void tileOrStretch();
    void controlRowColours();
    void notLoaded_data();
    void notLoaded();
    void shippedPostersInstall();
};

void TestExtrasPoster::tileOrStretch_data() {
    QTest::addColumn<QRgb>("layout");
    QTest::addColumn<bool>("tiled");
    QTest::newRow("pure white tiles") << qRgb(255, 255, 255) << true;
    QTest::newRow("almost white stretches") << qRgb(255, 254, 255) << false;
    QTest::newRow("black stretches") << qRgb(0, 0, 0) << false;
}

void TestExtrasPoster::tileOrStretch() {
    QFETCH(QRgb, layout);
    QFETCH(bool, tiled);
    Folder f;
    QVERIFY(f.write(f.posters + QStringLiteral("p.png"), layout));
    // The name is relative to the posters folder given to the Poster.
    QVERIFY(f.poster.loadPoster(QStringLiteral("p.png")));
    QCOMPARE(f.poster.tiled(), tiled);
    // Twice the picture's size plus a cut column and row; a size below the
    // picture's cuts it too.
    for (const QSize size : {QSize(2 * PictureWidth + 3, 2 * PictureHeight + 1), QSize(5, 2)}) {
        const QImage background = f.poster.buildPickerBackground(size.width(), size.height());
        QCOMPARE(background.size(), size);
        // Away from the bottom-left corner, a tiled background repeats the picture with period 8
        // by 3, so the control row is never tiled in; at 19 by 7, pixel (18, 6) is source(2, 0).
        for (int y = 0; tiled && y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (x != 0 || y != size.height() - 1)
                    QCOMPARE(background.pixel(x, y), source(x % PictureWidth, y % PictureHeight));
        // Whatever the layout, the bottom-left pixel takes Control[0] rather than picture.
        QCOMPARE(background.pixel(0, size.height() - 1), Control[0]);
    }
    if (tiled) return;
    // Stretched to exactly twice the size, every source pixel becomes a 2x2 block.
    const QImage doubled = f.poster.buildPickerBackground(2 * PictureWidth, 2 * PictureHeight);
    for (int y = 0; y < 2 * PictureHeight; ++y)
        for (int x = 0; x < 2 * PictureWidth; ++x)
            if (x != 0 || y != 2 * PictureHeight - 1)
                QCOMPARE(doubled.pixel(x, y), source(x / 2, y / 2));
    QCOMPARE(doubled.pixel(0, 2 * PictureHeight - 1), Control[0]);
}

void TestExtrasPoster::controlRowColours() {
    Folder f;
    // A 12-pixel-wide picture checks that control entries past 6 are ignored.
    QVERIFY(f.write(f.posters + QStringLiteral("p.png"), qRgb(255, 255, 255), 12));
    QVERIFY(f.poster.loadPoster(QStringLiteral("p.png")));
    QVERIFY(f.poster.loaded());
    QCOMPARE(f.poster.name(), QStringLiteral("p.png"));
    const PosterColours& c = f.poster.colours();
    QCOMPARE(c.tiledBack.rgb(), Control[1]);
    QCOMPARE(c.selectedBack.rgb(), Control[2]);
    QCOMPARE(c.selectedText.rgb(), Control[3]);
    QCOMPARE(c.tiledText.rgb(), Control[4]);
    QCOMPARE(c.text.rgb(), Control[6]);
    // The control row is not part of the picture.
    const QImage background = f.poster.buildPickerBackground(12, 8);
    // Row 3 shows picture row 0, because tiling repeats only the 3 picture rows and leaves out the
    // file's fourth, control row.
    QCOMPARE(background.pixel(3, 3), source(3, 0));
    // A successful load reports nothing.
    QVERIFY(f.status.isEmpty());
}

// Each of these leaves no poster and the default colours; the name of the
// poster last shown stays for the settings file.
void TestExtrasPoster::notLoaded_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("status");
    QTest::newRow("missing file") << "gone.png"
                                  << QStringList{"Can't find tile proper tile gone.png"};
    // This name is taken as meaning no poster, so failing to load it adds no message.
    QTest::newRow("the no-poster name says nothing") << "fl2xfvc.dcm" << QStringList{};
    QTest::newRow("path out of the folder")
        << "../outside.png" << QStringList{"Can't find tile proper tile ../outside.png"};
    QTest::newRow("absolute path") << "ABS" << QStringList{"Can't find tile proper tile ABS"};
    QTest::newRow("too narrow for the control row")
        << "narrow.png" << QStringList{"Can't find tile proper tile narrow.png"};
    QTest::newRow("not a picture")
        << "text.png" << QStringList{"Can't find tile proper tile text.png"};
    QTest::newRow("a folder") << "sub" << QStringList{"Can't find tile proper tile sub"};
}

void TestExtrasPoster::notLoaded() {
    QFETCH(QString, name);
    QFETCH(QStringList, status);
    Folder f;
    QVERIFY(f.write(f.posters + QStringLiteral("good.png"), qRgb(255, 255, 255)));
    QVERIFY(f.write(f.dir.filePath(QStringLiteral("outside.png")), qRgb(255, 255, 255)));
    QVERIFY(f.write(f.posters + QStringLiteral("narrow.png"), qRgb(255, 255, 255), 6));
    QFile text(f.posters + QStringLiteral("text.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QVERIFY(QDir(f.posters).mkdir(QStringLiteral("sub")));
    // The absolute path can only be known once the temporary folder exists, so the row's
    // placeholder is swapped here; outside.png exists there but lies outside the posters folder.
    if (name == QLatin1String("ABS")) {
        name = f.dir.filePath(QStringLiteral("outside.png"));
        status = QStringList{QStringLiteral("Can't find tile proper tile ") + name};
    }
    // A poster is loaded first so the failed load below must clear it while still keeping its
    // name.
    QVERIFY(f.poster.loadPoster(QStringLiteral("good.png")));
    f.status.clear();

    QVERIFY(!f.poster.loadPoster(name));
    QVERIFY(!f.poster.loaded());
    QCOMPARE(f.status, status);
    QCOMPARE(f.poster.colours().tiledBack, QColor(Qt::darkGray));
    QCOMPARE(f.poster.colours().selectedBack, QColor(Qt::blue));
    // defaultPosterColours fills both text colours with white, which is not among its arguments.
    QCOMPARE(f.poster.colours().selectedText, QColor(Qt::white));
    QCOMPARE(f.poster.colours().tiledText, QColor(Qt::white));
    QCOMPARE(f.poster.colours().text, QColor(Qt::black));
    // With no poster loaded, the background comes back null.
    QVERIFY(f.poster.buildPickerBackground(10, 10).isNull());
    QCOMPARE(f.poster.name(), QStringLiteral("good.png"));
}

void TestExtrasPoster::shippedPostersInstall() {
    Folder f;
    QVERIFY(f.write(f.posters + QStringLiteral("dusk.png"), qRgb(255, 255, 255)));
    QVERIFY(installShippedPosters(f.posters));
    // The expected order is tiles.png, then dusk.png.
    QCOMPARE(shippedPosterNames(), (QStringList{"tiles.png", "dusk.png"}));
    QVERIFY(f.poster.loadPoster(QStringLiteral("tiles.png")));
    QVERIFY(f.poster.tiled());
    // The file that was there stays as it was.
    QCOMPARE(QImage(f.posters + QStringLiteral("dusk.png")).size(),
             QSize(PictureWidth, PictureHeight + 1));
    QVERIFY(QFile::remove(f.posters + QStringLiteral("dusk.png")));
    QVERIFY(installShippedPosters(f.posters));
    QVERIFY(f.poster.loadPoster(QStringLiteral("dusk.png")));
    // The shipped dusk.png, written now that the test's file is gone, stretches rather than tiles.
    QVERIFY(!f.poster.tiled());
    QVERIFY(f.status.isEmpty());
    // Installing into a folder that does not exist reports failure.
    QVERIFY(!installShippedPosters(f.dir.filePath(QStringLiteral("missing/"))));
}

QTEST_GUILESS_MAIN(TestExtrasPoster)
#include "tst_extras_poster.moc"
