// The chat text view under the offscreen platform: following, scrolling,
// painting, selection, link clicks and the corner clear.
#include "chattext/palette.h"
#include "settings/serverlist.h"
#include "settings/settings.h"
#include "themes/shippedthemes.h"
#include "themes/themefile.h"
#include "ui/chattext/tchattext.h"
#include "ui/mainwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPaintEvent>
#include "support/paintcounter.h"

#include <QTest>

using namespace zephlin;

// Each private slot runs as one test case under QTest, and each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestUiChatText : public QObject {
    Q_OBJECT
private slots:
    void followsNewLinesUntilScrolledUp();
    void manyLinesCostOnePaint();
    void viewsAModelKeptElsewhere();
    void resizeKeepsTheLastVisibleRun();
    void rightClickInTheCornerClears();
    void clearedBehindItsBackAtOnce();
    void scrollbackKeepsTheReadersText();
    void dragSelectsAndCopies();
    void linkClicks_data();
    void linkClicks();
    void linksWaitForATheme();
    void themeErrorsComeFirst();
    void paintsTextAndBackgrounds_data();
    void paintsTextAndBackgrounds();
    void previewShowsTheSample();
    void messageOfTheDayIsAChatTextView();
    void shippedThemesRender();
};

namespace {
// Records each ChatTextActions callback as one short line of text, so a test can compare what a
// click set off against a QStringList; ownNick answers "Me", while the "own nick" row clicks
// "<me>" and expects no call at all.
struct RecordingActions : ChatTextActions {
    // Calls in the order they arrived, for example "join #linux" or "ask dcc Bob".
    QStringList calls;
    void joinChannel(const QString& channel) override { calls << "join " + channel; }
    void openWebLink(const QString& address) override { calls << "web " + address; }
    // The first argument is not used; only the nick and the file reach the record, so a click on
    // "tune.mid" from Bob is logged as "sound Bob tune.mid".
    void requestSound(const void*, const QString& nick, const QString& file) override {
        calls << "sound " + nick + " " + file;
    }
    QString ownNick() const override { return QStringLiteral("Me"); }
    void openPrivateChat(const QString& nick) override { calls << "private " + nick; }
    void askDccChat(const QString& nick) override { calls << "ask dcc " + nick; }
};


void addlines(Tchattext& view, int count, const QString& prefix = QStringLiteral("line")) {
    for (int i = 0; i < count; ++i)
        view.addline(StyleOther, prefix + QStringLiteral(" %1 of the chat").arg(i));
}

// Walks the runs from the newest to the oldest, so when several runs contain needle the latest one
// wins; gives -1 when none matches.
qsizetype runwith(const Tchattext& view, const QString& needle) {
    for (qsizetype i = view.model().runcount() - 1; i >= 0; --i)
        if (view.model().runtext(i).contains(needle)) return i;
    return -1;
}

// Returns the widget point at the middle of a run: x is halfway across the run, and y is halfway
// down its row, with the row's screen position measured from the view's current top row so the
// point follows scrolling.
QPoint centre(const Tchattext& view, qsizetype run) {
    const ChatTextModel& model = view.model();
    const qsizetype row = model.rowofrun(run);
    return {model.run(run).x + model.run(run).width / 2,
            model.screeny(row, view.visible().toprow) + model.rowheight(row) / 2};
}

// Every line style gets the same font, size and black colour, so layout and hit points don't
// depend on any theme.
ChatLook plainlook() {
    ChatLook look;
    look.styles.fill(LineStyle{QStringLiteral("DejaVu Sans"), 10, qRgb(0, 0, 0)});
    return look;
}

// A shown 600 x 400 view with a plain look.
struct View {
    Tchattext view;
    // Builds the view with no parent and the given actions, sizes it to 600 by 400, applies the
    // plain look, then shows it and waits until the window is exposed, so later geometry and
    // paints are real.
    explicit View(ChatTextActions* actions = nullptr) : view(nullptr, actions) {
        view.resize(600, 400);
        view.applylook(plainlook());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
};
} // namespace

// Checks follow mode: the view sticks to the newest line until the bar is moved off its maximum,
// and moving it back to the maximum turns following on again.
void TestUiChatText::followsNewLinesUntilScrolledUp() {
    View fixture;
    Tchattext& view = fixture.view;
    addlines(view, 5);
    view.refresh();
    // Five short lines fit into 400 pixels, so the bar stays hidden and row 0 is at the top.
    QVERIFY(view.scrollbar()->isHidden());
    QCOMPARE(view.visible().toprow, 0);
    addlines(view, 200);
    view.refresh();
    QVERIFY(!view.scrollbar()->isHidden());
    QCOMPARE(view.model().margins().right, 585); // 995 of 588 pixels
    QVERIFY(view.following());
    // While following, the last visible run is always the model's last run and the bar sits at its
    // maximum.
    QCOMPARE(view.visible().lastrun, view.model().runcount() - 1);
    QCOMPARE(view.scrollbar()->value(), view.scrollbar()->maximum());

    // Moving the bar off its maximum is enough to leave follow mode; no refresh is needed before
    // the check.
    view.scrollbar()->setValue(10);
    QVERIFY(!view.following());
    const qsizetype first = view.visible().firstrun;
    addlines(view, 50);
    view.refresh();
    // A reader scrolled up keeps the same first run and the same bar value, even though 50 lines
    // were added below.
    QCOMPARE(view.visible().firstrun, first);
    QCOMPARE(view.scrollbar()->value(), 10);

    view.scrollbar()->setValue(view.scrollbar()->maximum());
    QVERIFY(view.following());
    addlines(view, 3, QStringLiteral("newest"));
    view.refresh();
    QCOMPARE(view.visible().lastrun, view.model().runcount() - 1);
}

// The paint counter filters the view's events; once the view has settled, adding 2000 lines must
// end up in at most two paints rather than one per line.
void TestUiChatText::manyLinesCostOnePaint() {
    View fixture;
    PaintCounter counter;
    counter.bar = fixture.view.scrollbar();
    fixture.view.installEventFilter(&counter);
    QVERIFY(settlePaints(fixture.view, counter));
    // Reset after settling, so paints from showing the window are not counted.
    counter.paints = 0;
    addlines(fixture.view, 2000);
    // No refresh is called here: the view has to schedule its own repaint after addline, and
    // QTRY_VERIFY spins the event loop until one arrives.
    QTRY_VERIFY(counter.paints >= 1);
    QVERIFY(settlePaints(fixture.view, counter));
    QVERIFY2(counter.paints <= 2, qPrintable(QString::number(counter.paints)));
    QCOMPARE(fixture.view.visible().lastrun, fixture.view.model().runcount() - 1);
    // Below a scrolled-up view new lines cost no paint at all.
    fixture.view.scrollbar()->setValue(5);
    QVERIFY(settlePaints(fixture.view, counter));
    counter.paints = 0;
    addlines(fixture.view, 100);
    QVERIFY(paintMarker(fixture.view, counter));
    QCOMPARE(counter.paints, 0);
}

// The view borrows a model it does not own: lines written straight into the model reach the view
// through linesadded(), a hidden view does not paint, and deleting the view leaves the model in
// place.
void TestUiChatText::viewsAModelKeptElsewhere() {
    auto model = std::make_unique<ChatTextModel>();
    model->addline(StyleOther, QStringLiteral("written before the view"));
    QWidget page;
    page.resize(600, 400);
    // The view is a child of page, but the test deletes it itself to check that the model survives
    // that.
    auto* view = new Tchattext(*model, &page);
    view->resize(600, 400);
    view->applylook(plainlook());
    PaintCounter counter;
    view->installEventFilter(&counter);
    for (int i = 0; i < 300; ++i)
        model->addline(StyleOther, QStringLiteral("hidden %1").arg(i));
    // The page is not shown yet, so taking in 300 lines must not cause a paint.
    view->linesadded();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();
    QTRY_VERIFY(counter.paints >= 1);
    QVERIFY(!view->scrollbar()->isHidden());
    QCOMPARE(view->visible().lastrun, model->runcount() - 1);
    // The line written before the view existed is shown too, so the view reads the whole model,
    // not only what is added after it attaches.
    QVERIFY(view->plaintext().startsWith(QStringLiteral("written before the view")));

    model->addline(StyleOther, QStringLiteral("newest"));
    view->linesadded();
    view->refresh();
    QCOMPARE(view->visible().lastrun, model->runcount() - 1);
    // Clearing the view clears the text it shows.
    view->clear();
    QCOMPARE(model->runcount(), 0);
    delete view;
    QCOMPARE(model->runcount(), 0);
}

// Resizing a scrolled-up view keeps it scrolled up, keeps the last visible run on the same row and
// keeps the bar value in step with the top row.
void TestUiChatText::resizeKeepsTheLastVisibleRun() {
    View fixture;
    Tchattext& view = fixture.view;
    addlines(view, 300);
    view.refresh();
    view.scrollbar()->setValue(100);
    const qsizetype last = view.visible().lastrun;
    // The narrower width rewraps the text, so the test compares rows rather than run indexes.
    view.resize(300, 250);
    QCOMPARE(view.model().margins().right, 287);
    QVERIFY(!view.following());
    QCOMPARE(view.model().rowofrun(view.visible().lastrun), view.model().rowofrun(last));
    // The bar value is counted in rows and equals the top row.
    QCOMPARE(view.scrollbar()->value(), view.visible().toprow);
}

// Right-clicks near the bottom-right of the text area: 40 pixels in from the right edge does
// nothing, 20 pixels up from the bottom does nothing, and 25 in with 5 up clears, so the clearing
// corner is less than 40 wide and less than 20 high.
void TestUiChatText::rightClickInTheCornerClears() {
    View fixture;
    Tchattext& view = fixture.view;
    addlines(view, 300);
    view.refresh();
    // The corner is measured from the text area, left of the scroll bar.
    QVERIFY(!view.scrollbar()->isHidden());
    // The bar is showing with 300 lines, so its width is taken off before the corner points are
    // placed.
    const int textright = view.width() - Tchattext::ScrollBarWidth;
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(textright - 40, view.height() - 5));
    QVERIFY(view.model().runcount() > 0);
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(textright - 5, view.height() - 20));
    QVERIFY(view.model().runcount() > 0);
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(textright - 25, view.height() - 5));
    // Clearing empties the model and hides the bar, since nothing is left to scroll.
    QCOMPARE(view.model().runcount(), 0);
    QVERIFY(view.scrollbar()->isHidden());
    QCOMPARE(view.model().margins().right, 597);
}

// The text goes while the view still holds its old range: the next mouse
// move and paint must not read it, and new lines are followed again.
void TestUiChatText::clearedBehindItsBackAtOnce() {
    // The model is owned here, so the test can clear it without calling anything on the view.
    ChatTextModel model;
    Tchattext view(model);
    view.resize(600, 400);
    view.applylook(plainlook());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 400; ++i)
        model.addline(StyleOther, QStringLiteral("<Bob> line %1 of #chat").arg(i));
    view.linesadded();
    view.refresh();
    // Thirty rows above the bottom takes the view out of follow mode, with its visible range in
    // the middle of the text.
    view.scrollbar()->setValue(view.scrollbar()->maximum() - 30);
    QVERIFY(!view.following());
    // Worked out from the old layout, before the clear; after the clear no run lies under this
    // point.
    const QPoint over = centre(view, view.visible().lastrun);

    // The view is not told about the clear and still holds its visible range from before.
    model.clear();
    QTest::mouseMove(&view, over);
    // repaint() paints at once, so a paint that read the old range would happen right here.
    view.repaint();
    QVERIFY(!view.link().islink());
    QVERIFY(view.visible().empty());
    QVERIFY(view.following());

    // Lines added after the clear are followed to the end, as they would be in a fresh view.
    for (int i = 0; i < 300; ++i)
        model.addline(StyleOther, QStringLiteral("after %1").arg(i));
    view.linesadded();
    view.refresh();
    QVERIFY(view.following());
    QCOMPARE(view.visible().lastrun, model.runcount() - 1);
    QCOMPARE(view.scrollbar()->value(), view.scrollbar()->maximum());
}

// Past the line limit the oldest lines go; a reader scrolled back keeps the
// same text in view, a following view keeps the newest.
void TestUiChatText::scrollbackKeepsTheReadersText() {
    View fixture;
    Tchattext& view = fixture.view;
    view.setmaxlines(100);
    addlines(view, 300);
    view.refresh();
    QCOMPARE(view.model().linecount(), 100);
    QVERIFY(view.plaintext().startsWith(QStringLiteral("line 200 of the chat")));
    view.scrollbar()->setValue(70);
    const QString top = view.model().runtext(view.visible().firstrun) +
                        view.model().runtext(view.visible().firstrun + 1);
    QCOMPARE(top, QStringLiteral("line 270 "));
    addlines(view, 20, QStringLiteral("more"));
    // No refresh is called; the view only gets a mouse move and a synchronous repaint before the
    // checks.
    QTest::mouseMove(&view, QPoint(100, 100));
    view.repaint();
    QCOMPARE(view.model().runtext(view.visible().firstrun) +
                 view.model().runtext(view.visible().firstrun + 1),
             top);
    QCOMPARE(view.scrollbar()->value(), 50);
    QVERIFY(!view.following());

    view.scrollbar()->setValue(view.scrollbar()->maximum());
    // While following, 500 more lines are still cut back to 100, and the view stays on the newest.
    addlines(view, 500, QStringLiteral("newest"));
    view.refresh();
    QCOMPARE(view.model().linecount(), 100);
    QVERIFY(view.following());
    QCOMPARE(view.visible().lastrun, view.model().runcount() - 1);
}

// Dragging with the left button copies to the clipboard on release, with no copy command; lines
// are joined with "\r\n".
void TestUiChatText::dragSelectsAndCopies() {
    View fixture;
    Tchattext& view = fixture.view;
    view.addline(StyleOther, QStringLiteral("alpha beta"));
    view.addline(StyleOther, QStringLiteral("gamma delta"));
    view.refresh();
    const QPoint from = centre(view, runwith(view, "alpha"));
    const QPoint to = centre(view, runwith(view, "gamma"));
    // Cleared first, so the compare below can only pass through the drag's own copy.
    QGuiApplication::clipboard()->clear();
    // The press lands one pixel inside the first run's left edge, on the row of "alpha".
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(view.model().run(0).x + 1, from.y()));
    // The move ends half a run width right of the centre of the "gamma" run, minus one pixel,
    // which is that run's last pixel column.
    QTest::mouseMove(&view, to + QPoint(view.model().run(2).width / 2 - 1, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha beta\r\ngamma "));
    // Dragging back above the start keeps to the anchor's run: from its first
    // character to the anchor, here the run's last one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const qsizetype delta = runwith(view, "delta");
    // Two pixels in from the right edge of the "delta" run, on its last character.
    const QPoint last(view.model().run(delta).x + view.model().run(delta).width - 2,
                      centre(view, delta).y());
    QTest::mousePress(&view, Qt::LeftButton, {}, last);
    QTest::mouseMove(&view, from);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, from);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("delta"));
}

// Each row gives the line text, a word whose run is hovered, whether the click uses the right
// button, and the action calls expected; a right click on a nick asks for DCC instead of opening a
// private chat.
void TestUiChatText::linkClicks_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("channel") << "join #linux now"
                             << "#linux" << false << QStringList{"join #linux"};
    QTest::newRow("web") << "see http://x.org/a"
                         << "http" << false << QStringList{"web http://x.org/a"};
    QTest::newRow("sound") << "<Bob> tune.mid"
                           << "tune" << false << QStringList{"sound Bob tune.mid"};
    QTest::newRow("private chat") << "<Bob> hi"
                                  << "<Bob>" << false << QStringList{"private Bob"};
    QTest::newRow("dcc chat asks first") << "<Bob> hi"
                                         << "<Bob>" << true << QStringList{"ask dcc Bob"};
    QTest::newRow("own nick") << "<me> hi"
                              << "<me>" << false << QStringList{};
}

void TestUiChatText::linkClicks() {
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(bool, right);
    QFETCH(QStringList, calls);
    RecordingActions actions;
    View fixture(&actions);
    Tchattext& view = fixture.view;
    // Loads a theme from a folder that does not exist; linksWaitForATheme shows that clicks do
    // nothing before any theme is applied, so this call is what lets the clicks act here.
    view.applytheme(loadtheme(QStringLiteral("/nonexistent/"), QStringLiteral("NewTheme1")));
    view.addline(StyleOther, line);
    view.refresh();
    const QPoint point = centre(view, runwith(view, word));
    // Starting from (1, 1) makes the move onto the run come from somewhere else.
    QTest::mouseMove(&view, QPoint(1, 1));
    QTest::mouseMove(&view, point);
    // Hovering alone must already mark the run as a link, before any click.
    QVERIFY(view.link().islink());
    QTest::mouseClick(&view, right ? Qt::RightButton : Qt::LeftButton, {}, point);
    QCOMPARE(actions.calls, calls);
}

// With no theme applied, the run still hovers as a link to "#linux", but the click reaches no
// action.
void TestUiChatText::linksWaitForATheme() {
    RecordingActions actions;
    View fixture(&actions);
    Tchattext& view = fixture.view;
    view.addline(StyleOther, QStringLiteral("join #linux"));
    view.refresh();
    const QPoint point = centre(view, runwith(view, "#linux"));
    QTest::mouseMove(&view, point);
    QCOMPARE(view.link().target, QStringLiteral("#linux"));
    QTest::mouseClick(&view, Qt::LeftButton, {}, point);
    QCOMPARE(actions.calls, QStringList{});
}

// Builds a theme file whose tile image is missing and whose back colour is malformed, then checks
// how the view shows the result.
void TestUiChatText::themeErrorsComeFirst() {
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/broken.zth"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the sections and keys that matter here are written.
    file.write("[IMAGES]\ntileon=true\ntilename=gone.bmp\n[TEXT]\nbackcolor=12x\n");
    file.close();
    View fixture;
    fixture.view.applytheme(loadtheme(dir.path() + QLatin1Char('/'), QStringLiteral("broken")));
    fixture.view.addline(StyleOther, QStringLiteral("<Bob> hi"));
    // The error line comes before the chat line, and the whole text is compared, so no other line
    // may appear.
    QCOMPARE(fixture.view.plaintext(),
             QStringLiteral("THEME ERROR - Can't find gone.bmp for Background.\n<Bob> hi"));
    QCOMPARE(fixture.view.model().runstyle(0).color, colourFromTheme(0));
    QCOMPARE(fixture.view.themename(), QStringLiteral("broken"));
    // The file asked for a tile, but the record ends up with tiling off.
    QVERIFY(!fixture.view.themerecord().tileon);
}

void TestUiChatText::paintsTextAndBackgrounds_data() {
    QTest::addColumn<int>("mode"); // 0 colour, 1 tiled, 2 stretched
    QTest::newRow("colour") << 0;
    QTest::newRow("tiled") << 1;
    QTest::newRow("stretched") << 2;
}

// Paints a plain, tiled or stretched background, with a 10 by 10 green tile whose top-left pixel
// is red, so the tiling offset can be seen.
void TestUiChatText::paintsTextAndBackgrounds() {
    QFETCH(int, mode);
    View fixture;
    Tchattext& view = fixture.view;
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(qRgb(0, 200, 0));
    tile.setPixel(0, 0, qRgb(200, 0, 0));
    ChatLook look = plainlook();
    look.backcolor = qRgb(250, 250, 250);
    look.tileon = mode > 0;
    look.tilestretch = mode == 2;
    view.applylook(look, tile);
    // QChar(0x03) replaces "^C" and starts a colour code with a foreground and a background before
    // "x"; that coloured text becomes run 1.
    view.addline(StyleOther, QStringLiteral("MMMM ^C4,12x").replace("^C", QChar(0x03)));
    const QImage shot = view.grab().toImage();
    const QRgb plain = mode == 0 ? look.backcolor : qRgb(0, 200, 0);
    // A pixel near the bottom-right corner, away from any text, shows the background: the back
    // colour in mode 0, or the green of the tile when tiled or stretched.
    QCOMPARE(shot.pixel(591, 391), plain);
    if (mode == 1) {
        // 590 and 380 are both multiples of 10, so with tiles starting at the view's origin the
        // red top-left pixel of a tile falls here and the next pixel to the right is green.
        QCOMPARE(shot.pixel(590, 380), qRgb(200, 0, 0)); // tiles align to the view's corner
        QCOMPARE(shot.pixel(591, 380), qRgb(0, 200, 0));
    }
    const tword& text = view.model().run(0);
    int ink = 0;
    // Counts the pixels inside run 0's box that differ from the background; more than 20 counts as
    // text being drawn.
    for (int x = text.x; x < text.x + text.width; ++x)
        for (int y = 3; y < 3 + view.model().rowheight(0); ++y)
            ink += shot.pixel(x, y) != plain;
    QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    const tword& painted = view.model().run(1);
    // The last pixel column of run 1 must be pure blue, painted by the colour code's background.
    QCOMPARE(shot.pixel(painted.x + painted.width - 1, 4), qRgb(0, 0, 255));
}

// Preview mode swaps the view's own text for a sample of 12 lines (11 line breaks), and clear()
// leaves that sample in place.
void TestUiChatText::previewShowsTheSample() {
    View fixture;
    Tchattext& view = fixture.view;
    view.addline(StyleOther, QStringLiteral("gone"));
    view.setpreview(true);
    const QString sample = view.plaintext();
    QVERIFY(!sample.contains(QStringLiteral("gone")));
    QVERIFY(sample.contains(QStringLiteral(" Hi Everyone!")));
    QCOMPARE(sample.count(QLatin1Char('\n')), 11);
    view.clear();
    QCOMPARE(view.plaintext(), sample);
}

// The main window holds a Tchattext named "motdview"; server messages become its lines, in the
// default look's server colour, and clearServerMessages empties it.
void TestUiChatText::messageOfTheDayIsAChatTextView() {
    Settings settings;
    ServerList servers;
    MainWindow window(settings, servers);
    auto* motd = window.findChild<Tchattext*>(QStringLiteral("motdview"));
    QVERIFY(motd);
    window.appendServerMessage(QStringLiteral("- Welcome to the server"));
    window.appendServerMessage(QStringLiteral("- Be nice"));
    QCOMPARE(motd->plaintext(), QStringLiteral("- Welcome to the server\n- Be nice"));
    QCOMPARE(motd->model().runstyle(0).color, ChatLook{}.styles[StyleServer].color);
    window.clearServerMessages();
    QCOMPARE(motd->model().runcount(), 0);
}

// With ZEPHLIN_RENDER_DIR set, the previews are also kept there as PNG files
// (tools/render-themes.sh) so a person can look at them.
void TestUiChatText::shippedThemesRender() {
    // Installs the shipped themes into a temporary folder; each must load with no errors and
    // render a preview that shows its "Other" colour.
    QTemporaryDir dir;
    const QString themes = dir.path() + QStringLiteral("/");
    QVERIFY(installshippedthemes(themes));
    const QString keep = qEnvironmentVariable("ZEPHLIN_RENDER_DIR");
    for (const QString& name : shippedthemenames()) {
        const LoadedTheme loaded = loadtheme(themes, name);
        QCOMPARE(loaded.themeerrors, QString());
        Tchattext view;
        view.resize(600, 400);
        view.applytheme(loaded);
        view.setpreview(true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage shot = view.grab().toImage();
        // Text really rendered: the "Other" colour shows up in the picture.
        const QColor other(colourFromTheme(loaded.record.othercolor));
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // A pixel counts as ink when its three channel differences add up to less than 60;
                // a pixel off by (10, 20, 30) sums to exactly 60 and does not count.
                ink += qAbs(pixel.red() - other.red()) + qAbs(pixel.green() - other.green()) +
                           qAbs(pixel.blue() - other.blue()) <
                       60;
            }
        // More than 500 such pixels are needed; the failure message names the theme and the count.
        QVERIFY2(ink > 500, qPrintable(name + QStringLiteral(": ") + QString::number(ink)));
        // The PNG is written only when the variable is set and not empty.
        if (!keep.isEmpty()) {
            const QString path = keep + QStringLiteral("/theme-") + name + QStringLiteral(".png");
            QVERIFY2(shot.save(path), qPrintable(path));
            qInfo("wrote %s", qPrintable(path));
        }
    }
}

QTEST_MAIN(TestUiChatText)
#include "tst_ui_chattext.moc"
