// Runs, mIRC codes, wrapping, margins, links and selections of the chat text model.
#include "chattext/chatlinks.h"
#include "chattext/chattextmodel.h"
#include "chattext/palette.h"

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QTest>

using namespace zephlin;

// QtTest runs each private slot as a test, and a slot ending in _data supplies the table rows for
// the slot of the same name.
class TestChatTextModel : public QObject {
    Q_OBJECT
private slots:
    void palette_data();
    void palette();
    void parsing_data();
    void parsing();
    void longWordsAreCutAt80Pixels();
    void margins_data();
    void margins();
    void wrapping();
    void narrowViewGivesEachRunItsRow();
    void paging();
    void links_data();
    void links();
    void selection_data();
    void selection();
    void hostileLinesKeepTheModelSound();
    void scrollbackKeepsTheNewestLines_data();
    void scrollbackKeepsTheNewestLines();
    void scrollbackGivesMemoryBack();
};

namespace {
// ^B bold, ^C colour, ^R reverse, ^U underline, ^O plain.
QString codes(QString text) {
    // These are plain text replacements, so a caret followed by any other letter stays as written.
    // The expected strings in the tables use this same notation.
    text.replace(QLatin1String("^B"), QChar(0x02));
    text.replace(QLatin1String("^C"), QChar(0x03));
    text.replace(QLatin1String("^R"), QChar(0x16));
    text.replace(QLatin1String("^U"), QChar(0x1F));
    text.replace(QLatin1String("^O"), QChar(0x0F));
    return text;
}

// Returns the name of the first of the 16 palette entries whose colour equals rgb, so the failure
// messages stay readable. Any other colour is printed in hex.
QString colourname(QRgb rgb) {
    // The order follows the palette index, as palette_data confirms: 0 is white, 4 red, 5 brown,
    // 13 pink and 15 silver.
    static const char* names[] = {"white",  "black",  "navy",   "green", "red",  "brown",
                                  "purple", "orange", "yellow", "lime",  "teal", "aqua",
                                  "blue",   "pink",   "grey",   "silver"};
    for (int i = 0; i < 16; ++i)
        if (*mirccolor(i) == rgb) return QLatin1String(names[i]);
    return QString::number(rgb, 16);
}

// "[text:flags colour/background]" per run.
QString describe(const ChatTextModel& model) {
    // For example, a bold run "cd " in the default colour reads "[cd :b black]". A run with a
    // background adds "/" and a second name, as in "[a :red/brown]".
    QString out;
    for (qsizetype i = 0; i < model.runcount(); ++i) {
        const RunStyle& style = model.runstyle(i);
        QString flags;
        if (style.bold) flags += QLatin1Char('b');
        if (style.underline) flags += QLatin1Char('u');
        if (!flags.isEmpty()) flags += QLatin1Char(' ');
        out += QLatin1Char('[') + model.runtext(i) + QLatin1Char(':') + flags +
               colourname(style.color);
        if (style.hasback) out += QLatin1Char('/') + colourname(style.background);
        out += QLatin1Char(']');
    }
    return out;
}

// Each letter switches on one ignore flag: b bold, u underline, r reverse, t text colour and k
// background. An empty string keeps the default look.
ChatLook lookwith(const QString& ignore) {
    ChatLook look;
    look.ignoremircbold = ignore.contains(QLatin1Char('b'));
    look.ignoremircunderline = ignore.contains(QLatin1Char('u'));
    look.ignoremircreverse = ignore.contains(QLatin1Char('r'));
    look.ignoremirctextcolor = ignore.contains(QLatin1Char('t'));
    look.ignoremircbackcolor = ignore.contains(QLatin1Char('k'));
    return look;
}

// A 600 x 600 view with lines added in style 1.
struct Fixture {
    ChatTextModel model;
    explicit Fixture(const QStringList& lines, QSize size = {600, 600}) {
        // The size is set before any line is added so that the lines are placed for this width.
        // false means no scroll bar, which margins() shows would cost 12 pixels on the right.
        model.setviewsize(size, false);
        for (const QString& line : lines)
            model.addline(1, codes(line));
    }
    // Returns the first run whose text contains the needle, or -1 when no run does.
    qsizetype runwith(const QString& needle) const {
        for (qsizetype i = 0; i < model.runcount(); ++i)
            if (model.runtext(i).contains(needle)) return i;
        return -1;
    }
    // Gives the on-screen middle of a run with the view scrolled to row 0: the x is half the run's
    // width past its left edge, and the y is half the row's height below where screeny puts the
    // row.
    QPoint centre(qsizetype run) const {
        const VisibleRange visible = model.visiblefrom(0);
        const qsizetype row = model.rowofrun(run);
        return {model.run(run).x + model.run(run).width / 2,
                model.screeny(row, visible.toprow) + model.rowheight(row) / 2};
    }
};
} // namespace

// Only the low 24 bits of the result are compared, and -1 stands for no colour. Numbers above 15,
// negative numbers and words give none, while a leading zero is accepted.
void TestChatTextModel::palette_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("expected"); // 0xRRGGBB, -1 for none
    QTest::newRow("white") << "0" << 0xFFFFFF;
    QTest::newRow("leading zero") << "04" << 0xFF0000;
    QTest::newRow("brown") << "5" << 0x8D5407;
    QTest::newRow("pink") << "13" << 0xF3B1CA;
    QTest::newRow("silver") << "15" << 0xC0C0C0;
    QTest::newRow("sixteen") << "16" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("text") << "red" << -1;
}

void TestChatTextModel::palette() {
    QFETCH(QString, number);
    QFETCH(int, expected);
    // This overload parses text; colourname uses the integer index form instead.
    const auto colour = mirccolor(QStringView(number));
    QCOMPARE(colour ? int(*colour & 0xFFFFFF) : -1, expected);
}

// A line splits into runs after each space, and the space stays at the end of the word before it.
// Style 0 is navy and style 1 black, and an unknown style falls back to black. A code that ends a
// line gives no run, but a line that is empty or holds only a code still gives one empty run. Each
// code also cuts a run, which is why "ab^Bcd" splits into "ab" and "cd ".
void TestChatTextModel::parsing_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("ignore");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("runs");
    QTest::newRow("words keep their space") << 1 << ""
                                            << "hello world"
                                            << "[hello :black][world:black]";
    QTest::newRow("server style is navy") << 0 << ""
                                          << "*** hi"
                                          << "[*** :navy][hi:navy]";
    QTest::newRow("unknown style") << 7 << ""
                                   << "x"
                                   << "[x:black]";
    QTest::newRow("trailing code dropped") << 1 << ""
                                           << "a^B"
                                           << "[a:black]";
    QTest::newRow("single code, one empty run") << 1 << ""
                                                << "^B"
                                                << "[:black]";
    QTest::newRow("empty line, one empty run") << 1 << ""
                                               << ""
                                               << "[:black]";
    QTest::newRow("code inside a word cuts it") << 1 << ""
                                                << "ab^Bcd ef"
                                                << "[ab:black][cd :b black][ef:b black]";
    QTest::newRow("bold toggles") << 1 << ""
                                  << "^Bon^B off"
                                  << "[on:b black][ :black][off:black]";
    QTest::newRow("underline") << 1 << ""
                               << "^Uu^U"
                               << "[u:u black]";
    QTest::newRow("ignored bold") << 1 << "b"
                                  << "^Bon"
                                  << "[on:black]";
    QTest::newRow("ignored underline") << 1 << "u"
                                       << "^Uon"
                                       << "[on:black]";
    QTest::newRow("text and background") << 1 << ""
                                         << "^C4,5red on brown ^Cx"
                                         << "[red :red/brown][on :red/brown][brown :red/brown]"
                                            "[x:black]";
    QTest::newRow("letter resets") << 1 << ""
                                   << "^C4,5a ^Cb"
                                   << "[a :red/brown][b:black]";
    QTest::newRow("by value") << 1 << ""
                              << "^C04x"
                              << "[x:red]";
    // At most two digits are read, so "123" selects 12 (blue) and leaves "3" as text.
    QTest::newRow("two digits only") << 1 << ""
                                     << "^C123"
                                     << "[3:blue]";
    // 99 leaves the current colour as it was, and 16 as a background is dropped, as the next row
    // shows.
    QTest::newRow("99 changes nothing") << 1 << ""
                                        << "^C4a ^C99b"
                                        << "[a :red][b:red]";
    QTest::newRow("16 background ignored") << 1 << ""
                                           << "^C4,16x"
                                           << "[x:red]";
    // Both a doubled comma and a comma with no digits still end the colour code. A comma after a
    // letter, or a comma directly after ^C, stays in the text, and a bare ^C returns to the
    // default colour.
    QTest::newRow("doubled comma") << 1 << ""
                                   << "^C4,,5x"
                                   << "[x:red/brown]";
    QTest::newRow("comma without background") << 1 << ""
                                              << "^C4,x"
                                              << "[x:red]";
    QTest::newRow("comma later in the word") << 1 << ""
                                             << "^C4hi,there"
                                             << "[hi,there:red]";
    QTest::newRow("comma first resets") << 1 << ""
                                        << "^C4a ^C,5b"
                                        << "[a :red][,5b:black]";
    // Reverse shows as white on black, and a later colour code ends that background.
    QTest::newRow("colour ends reverse background") << 1 << ""
                                                    << "^Ra ^C3b"
                                                    << "[a :white/black][b:green]";
    QTest::newRow("ignored text colour") << 1 << "t"
                                         << "^C4a ^C4,5b ^Cc"
                                         << "[a :black][b :black/brown][c:black]";
    QTest::newRow("ignored background") << 1 << "k"
                                        << "^C4,5a"
                                        << "[a:red]";
    QTest::newRow("reverse, plain, reverse") << 1 << ""
                                             << "^Ra ^Ob ^Rc"
                                             << "[a :white/black][b :black][c:white/black]";
    QTest::newRow("reverse off") << 1 << ""
                                 << "^Ra ^Rb"
                                 << "[a :white/black][b:black]";
    QTest::newRow("ignored reverse") << 1 << "r"
                                     << "^Ra"
                                     << "[a:black]";
    // Codes at the start give empty runs, each with the style in effect at that point, and ^O
    // returns everything to the defaults.
    QTest::newRow("plain resets all") << 1 << ""
                                      << "^B^U^C4,5a ^Ob"
                                      << "[:b black][:bu black][a :bu red/brown][b:black]";
    QTest::newRow("state ends with the line") << 1 << ""
                                              << "^B^C4x"
                                              << "[:b black][x:b red]";
}

void TestChatTextModel::parsing() {
    QFETCH(int, style);
    QFETCH(QString, ignore);
    QFETCH(QString, line);
    QFETCH(QString, runs);
    ChatTextModel model;
    model.setlook(lookwith(ignore));
    model.addline(style, codes(line));
    QCOMPARE(describe(model), runs);
    // The second line must start plain with no background, which shows that codes never carry over
    // to the next line.
    model.addline(style, QStringLiteral("next"));
    QVERIFY(!model.runstyle(model.runcount() - 1).bold);
    QVERIFY(!model.runstyle(model.runcount() - 1).hasback);
    // Only run 0 starts the first line. The loop stops before the last run, because that run is
    // "next" and starts the second line.
    QVERIFY(model.run(0).linestart());
    for (qsizetype i = 1; i + 1 < model.runcount(); ++i)
        QVERIFY(!model.run(i).linestart());
}

// The address is wider than 80 pixels. Run 0 is "see " and the last run is "now", so the runs
// between them are the pieces of the address.
void TestChatTextModel::longWordsAreCutAt80Pixels() {
    const QString address = QStringLiteral("http://www.example.com/a/very/long/path/to/file.html");
    Fixture fixture({QStringLiteral("see ") + address + QStringLiteral(" now")});
    const ChatTextModel& model = fixture.model;
    QString joined;
    qsizetype pieces = 0;
    for (qsizetype i = 1; i + 1 < model.runcount(); ++i, ++pieces) {
        const QString text = model.runtext(i);
        QVERIFY(model.run(i).width <= 80);
        const QFontMetrics& metrics = model.styles().metrics(model.run(i).style);
        QCOMPARE(int(model.run(i).width), metrics.horizontalAdvance(text));
        // Each piece except the last is the longest prefix that fits: adding the first character
        // of the next piece would go past 80 pixels.
        if (i + 2 < model.runcount()) // the longest prefix that fits
            QVERIFY(metrics.horizontalAdvance(text + model.runtext(i + 1).front()) > 80);
        joined += text;
    }
    QVERIFY(pieces > 1);
    // Joined together, the pieces give back the address plus the space that followed it.
    QCOMPARE(joined, address + QLatin1Char(' '));
    // Pointing at the second piece still yields the whole address as one link that starts at the
    // first piece.
    const ChatLink link = linkat(model, model.visiblefrom(0), fixture.centre(2));
    QCOMPARE(link.kind, LinkKind::Web);
    QCOMPARE(link.target, address);
    QCOMPARE(link.firstrun, 1);
}

// The scale columns are x1, y1, x2 and y2, while the margin columns are left, right, top and
// bottom. Each row fits size times scale over 1000, rounded to the nearest pixel. For example, 801
// × 5 / 1000 = 4.005 gives 4, and 301 × 5 / 1000 = 1.505 gives 2. In the theme row, x2 = 500 on an
// 800-pixel width gives a right margin of 400.
void TestChatTextModel::margins_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrollbar");
    QTest::addColumn<QList<int>>("scale");
    QTest::addColumn<QList<int>>("margins"); // left, right, top, bottom
    const QList<int> defaults{5, 5, 995, 995};
    QTest::newRow("600 wide") << QSize(600, 600) << false << defaults << QList<int>{3, 597, 3, 597};
    QTest::newRow("scroll bar takes 12")
        << QSize(600, 600) << true << defaults << QList<int>{3, 585, 3, 597};
    QTest::newRow("rounded") << QSize(801, 301) << false << defaults << QList<int>{4, 797, 2, 299};
    QTest::newRow("theme scale") << QSize(800, 600) << false << QList<int>{0, 100, 500, 900}
                                 << QList<int>{0, 400, 60, 540};
}

void TestChatTextModel::margins() {
    QFETCH(QSize, size);
    QFETCH(bool, scrollbar);
    QFETCH(QList<int>, scale);
    QFETCH(QList<int>, margins);
    ChatTextModel model;
    ChatLook look;
    look.textscalex1 = scale[0];
    look.textscaley1 = scale[1];
    look.textscalex2 = scale[2];
    look.textscaley2 = scale[3];
    model.setlook(look);
    model.setviewsize(size, scrollbar);
    const Margins& m = model.margins();
    QCOMPARE((QList<int>{m.left, m.right, m.top, m.bottom}), margins);
}

// Sixty words in a 300-pixel view must wrap onto several rows. Every run of the first line has to
// end inside the right margin.
void TestChatTextModel::wrapping() {
    const QString longline = QStringLiteral("word ").repeated(60);
    Fixture fixture({longline, QStringLiteral("next line")}, {300, 600});
    const ChatTextModel& model = fixture.model;
    const Margins& m = model.margins();
    QVERIFY(model.rowcount() > 2);
    const qsizetype secondline = model.line(1).firstrun;
    for (qsizetype i = 0; i < secondline; ++i) {
        const tword& word = model.run(i);
        QVERIFY(word.x + word.width <= m.right);
        const bool rowstart = model.row(model.rowofrun(i)).firstrun == i;
        // The first row of a line starts at the left margin, and each row it wraps onto starts 10
        // pixels further in.
        if (rowstart) QCOMPARE(int(word.x), i == 0 ? m.left : m.left + 10);
    }
    QCOMPARE(int(model.run(secondline).x), m.left);
    const qsizetype lastrow = model.lastrow();
    // The "next line" row sits one line height of style 1 below the row before it.
    QCOMPARE(model.row(lastrow).y, model.row(lastrow - 1).y + model.lineheight(1));
    // A resize places everything again.
    fixture.model.setviewsize({600, 600}, false);
    QVERIFY(model.rowcount() < 6);
    QCOMPARE(int(model.run(secondline).x), model.margins().left);
}

void TestChatTextModel::narrowViewGivesEachRunItsRow() {
    // At 20 pixels no two runs fit on one row, so each of the three runs gets its own row. Run 1
    // still takes the 10-pixel indent of a wrapped row.
    Fixture fixture({QStringLiteral("aaa bbb ccc")}, {20, 600});
    QCOMPARE(fixture.model.rowcount(), 3);
    QCOMPARE(int(fixture.model.run(1).x), fixture.model.margins().left + 10);
}

void TestChatTextModel::paging() {
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Fixture fixture(lines);
    const ChatTextModel& model = fixture.model;
    // Two hundred lines cannot fit in 600 pixels. toprowfor gives the top row from which the last
    // row ends up at the bottom of the view.
    QVERIFY(!model.fitsfromtop());
    const qsizetype top = model.toprowfor(model.lastrow());
    const VisibleRange visible = model.visiblefrom(top);
    QCOMPARE(visible.bottomrow, model.lastrow());
    QCOMPARE(visible.lastrun, model.runcount() - 1);
    const int bottom = model.screeny(model.lastrow(), top) + model.rowheight(model.lastrow());
    QVERIFY(bottom <= model.margins().bottom);
    // The last row ends inside the bottom margin, but one more row above the top row would push it
    // past.
    QVERIFY(bottom + model.rowheight(top - 1) > model.margins().bottom); // nothing more fits
    // The top row found is the start of a line, so its first run is "line ".
    QCOMPARE(model.runtext(visible.firstrun), QStringLiteral("line "));
    // rowaty maps a content y back to its row: one pixel below the top of row 57 is still row 57.
    QCOMPARE(model.rowaty(model.row(57).y + 1), 57);
}

// pointat picks the run to point at by part of its text. An empty kind means no link. A sound
// target is the nick, a \x01 separator and then the file name.
void TestChatTextModel::links_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("pointat");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::newRow("web in brackets") << "see (http://x.org/a) now"
                                     << "http"
                                     << "web"
                                     << "(http://x.org/a)";
    QTest::newRow("www") << "visit www.x.org today"
                         << "www"
                         << "web"
                         << "www.x.org";
    QTest::newRow("ftp") << "get ftp://x.org/f"
                         << "ftp"
                         << "web"
                         << "ftp://x.org/f";
    // Only a lowercase scheme is recognised, so the capitalised address gives no link.
    QTest::newRow("capital HTTP is no link") << "go HTTP://X.ORG now"
                                             << "HTTP"
                                             << ""
                                             << "";
    QTest::newRow("channel") << "join #linux now"
                             << "#linux"
                             << "channel"
                             << "#linux";
    QTest::newRow("op sign dropped") << "join @#linux"
                                     << "@#linux"
                                     << "channel"
                                     << "#linux";
    QTest::newRow("voice sign dropped") << "join +#linux"
                                        << "+#linux"
                                        << "channel"
                                        << "#linux";
    QTest::newRow("sound") << "<Bob> tune.MID is good"
                           << "tune"
                           << "wav"
                           << "Bob\x01tune.MID";
    QTest::newRow("sound first on its line") << "song.wav here"
                                             << "song"
                                             << "wav"
                                             << "ong.wa\x01song.wav";
    QTest::newRow("nick") << "<Bob> hi"
                          << "<Bob>"
                          << "nick"
                          << "Bob";
    // "<>" and "<a>b>" give no nick link, unlike "<Bob>".
    QTest::newRow("empty nick") << "<> hi"
                                << "<>"
                                << ""
                                << "";
    QTest::newRow("bracket inside") << "<a>b> hi"
                                    << "<a>b>"
                                    << ""
                                    << "";
    QTest::newRow("plain") << "nothing here"
                           << "nothing"
                           << ""
                           << "";
    QTest::newRow("codes split a token") << "go ^Bwww.^Bx.org"
                                         << "x.org"
                                         << "web"
                                         << "www.x.org";
}

void TestChatTextModel::links() {
    QFETCH(QString, line);
    QFETCH(QString, pointat);
    QFETCH(QString, kind);
    QFETCH(QString, target);
    Fixture fixture({QStringLiteral("first line"), line});
    const qsizetype run = fixture.runwith(pointat);
    QVERIFY(run >= 0);
    const ChatLink link = linkat(fixture.model, fixture.model.visiblefrom(0), fixture.centre(run));
    QCOMPARE(linkkindname(link.kind), kind);
    QCOMPARE(link.target, target);
    // Whenever a link is found, the run pointed at lies within the link's run span.
    if (link.islink()) QVERIFY(link.firstrun <= run && run <= link.lastrun);
}

// A position is a word and a character index in it. The characters under both ends are included,
// so "gamma" from 1 to 3 gives "amm", and a selection that spans lines joins them with CR LF.
void TestChatTextModel::selection_data() {
    QTest::addColumn<QString>("anchorword");
    QTest::addColumn<int>("anchorchar");
    QTest::addColumn<QString>("currentword");
    QTest::addColumn<int>("currentchar");
    QTest::addColumn<QString>("text");
    QTest::newRow("inside one run") << "gamma" << 1 << "gamma" << 3 << "amm";
    QTest::newRow("backwards in one run") << "gamma" << 3 << "gamma" << 1 << "amm";
    QTest::newRow("across lines") << "beta" << 2 << "delta" << 1 << "ta gamma\r\ndelta\r\nde";
    QTest::newRow("ends before anchor") << "delta" << 1 << "alpha" << 0 << "de";
}

void TestChatTextModel::selection() {
    QFETCH(QString, anchorword);
    QFETCH(int, anchorchar);
    QFETCH(QString, currentword);
    QFETCH(int, currentchar);
    QFETCH(QString, text);
    Fixture fixture({QStringLiteral("alpha beta gamma"), QStringLiteral("delta"),
                     QStringLiteral("delta epsilon")});
    const ChatTextModel& model = fixture.model;
    // Gives the x at the middle of a character, so each end point lies inside the character it
    // names.
    auto xof = [&](qsizetype run, int character) {
        const QFontMetrics& metrics = model.styles().metrics(model.run(run).style);
        const QString word = model.runtext(run);
        return model.run(run).x + metrics.horizontalAdvance(word.first(character)) +
               metrics.horizontalAdvance(word[character]) / 2;
    };
    const qsizetype anchor = fixture.runwith(anchorword);
    qsizetype current = fixture.runwith(currentword);
    // "delta" appears on the second and third lines, and runwith finds the one on the second. When
    // "delta" is the current end and differs from the anchor, the current end is moved to the
    // third line's first run.
    if (currentword == QLatin1String("delta") && anchorword != currentword)
        current = model.line(2).firstrun;
    QCOMPARE(
        selectedtext(model, anchor, xof(anchor, anchorchar), current, xof(current, currentchar)),
        text);
}

// Random code soup, lone surrogates, very long and zero-width lines: every
// run stays inside its line, stays narrow, and links and selections hold.
void TestChatTextModel::hostileLinesKeepTheModelSound() {
    // The fixed seed makes the random lines and the probes repeat exactly on every run.
    QRandomGenerator random(42);
    // The characters mix the formatting codes with digits and commas for colour numbers, the
    // characters that start links and nicks, surrogate halves on their own, and other control
    // characters.
    const char16_t alphabet[] = {0x02, 0x03,   0x0F,   0x16,   0x1F,   ',',  '0', '1',
                                 '5',  '9',    ' ',    'a',    'W',    '#',  '<', '>',
                                 '.',  0xD83D, 0xDE00, 0xDC00, 0x200B, 0x01, 0};
    // Alongside the random lines go one very long unbroken word, a long line of zero-width
    // characters, three lone surrogate halves, and colour codes with nothing after them.
    QStringList lines{QString(70000, QLatin1Char('W')), QString(40000, QChar(0x200B)),
                      QString(3, QChar(0xD83D)), QStringLiteral("\x03\x03\x03")};
    for (int i = 0; i < 300; ++i) {
        QString line;
        const int length = int(random.bounded(120));
        for (int c = 0; c < length; ++c)
            line += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        lines << line;
    }
    ChatTextModel model;
    model.setviewsize({200, 300}, false);
    for (const QString& line : lines) {
        const qsizetype first = model.runcount();
        model.addline(int(random.bounded(4)), line);
        // Every line, however odd, must add at least one run.
        QVERIFY(model.runcount() > first);
        const ChatLine& added = model.line(model.linecount() - 1);
        for (qsizetype i = first; i < model.runcount(); ++i) {
            const tword& word = model.run(i);
            // Each run's offset and length must lie within its source line and give back exactly
            // that slice of it. A run may pass 80 pixels only when it is at most two characters
            // long.
            QVERIFY(word.offset + word.length() <= quint32(line.size()));
            QCOMPARE(model.runtext(i), line.mid(word.offset, word.length()));
            QVERIFY(word.width <= 80 || word.length() <= 2);
            // Only the first run of the added line may be marked as a line start.
            QCOMPARE(word.linestart(), i == qsizetype(added.firstrun));
        }
    }
    for (int probe = 0; probe < 2000; ++probe) {
        const qsizetype top = random.bounded(int(model.rowcount()));
        const VisibleRange visible = model.visiblefrom(top);
        const QPoint point(int(random.bounded(200)), int(random.bounded(300)));
        const ChatLink link = linkat(model, visible, point);
        if (link.islink()) QVERIFY(link.firstrun <= link.lastrun);
        const qsizetype a = random.bounded(int(model.runcount()));
        const qsizetype b = random.bounded(int(model.runcount()));
        // Pairs of runs 50 or more apart are skipped. For the rest, the result is bounded by the
        // runs' own text plus two characters per run.
        if (qAbs(a - b) >= 50) continue;
        // At most the runs' own text and a CR LF per run; one run gives a part of it.
        const QString selected = selectedtext(model, a, point.x(), b, point.y());
        qsizetype most = 0;
        for (qsizetype run = qMin(a, b); run <= qMax(a, b); ++run)
            most += model.runtext(run).size() + 2;
        QVERIFY(selected.size() <= most);
        if (a == b) QVERIFY(model.runtext(a).contains(selected));
    }
}

namespace {
// Lines of several runs, some wrapping in a 300-pixel view, some wide.
QStringList scrollbacklines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("<nick%1> line %1 says").arg(i);
        for (int w = 0; w < i % 13; ++w)
            line += QStringLiteral(" word%1").arg(w);
        if (i % 7 == 0) line += QStringLiteral(" \u00e9t\u00e9 \u263a");
        lines << line;
    }
    return lines;
}

// Everything the view reads of a model, row by row.
QStringList layoutof(const ChatTextModel& model) {
    // Each row becomes its index, line, y, height and then each run as text@x, with * marking a
    // line start. The first run of each line follows. Comparing two of these lists compares
    // everything a view would read.
    QStringList out;
    for (qsizetype r = 0; r < model.rowcount(); ++r) {
        QString row = QStringLiteral("%1 line %2 y %3 h %4:")
                          .arg(r)
                          .arg(model.row(r).line)
                          .arg(model.row(r).y)
                          .arg(model.rowheight(r));
        for (qsizetype i = model.row(r).firstrun; i < model.rowend(r); ++i)
            row += QStringLiteral(" %1@%2%3")
                       .arg(model.runtext(i))
                       .arg(model.run(i).x)
                       .arg(model.run(i).linestart() ? QStringLiteral("*") : QString());
        out << row;
    }
    for (qsizetype l = 0; l < model.linecount(); ++l)
        out << QStringLiteral("line %1 from run %2").arg(l).arg(model.line(l).firstrun);
    return out;
}
} // namespace

// A negative limit means the limit is applied only after all the lines have been added.
void TestChatTextModel::scrollbackKeepsTheNewestLines_data() {
    QTest::addColumn<int>("maxlines");
    QTest::addColumn<int>("added");
    QTest::newRow("one line") << 1 << 5;
    QTest::newRow("under the limit") << 50 << 30;
    QTest::newRow("across run blocks") << 300 << 2500;
    QTest::newRow("limit set afterwards") << -40 << 200;
}

// The kept lines lie out exactly as in a model that only ever had them.
void TestChatTextModel::scrollbackKeepsTheNewestLines() {
    QFETCH(int, maxlines);
    QFETCH(int, added);
    const QStringList lines = scrollbacklines(added);
    ChatTextModel model;
    model.setviewsize({300, 200}, false);
    if (maxlines > 0) model.setmaxlines(maxlines);
    for (int i = 0; i < added; ++i)
        model.addline(1 + i % 2, lines[i]);
    if (maxlines < 0) model.setmaxlines(-maxlines);
    // The model must match a fresh model given only the kept lines, down to the row y values and
    // the run indices.
    const int kept = qMin(qAbs(maxlines), added);
    ChatTextModel fresh;
    fresh.setviewsize({300, 200}, false);
    for (int i = added - kept; i < added; ++i)
        fresh.addline(1 + i % 2, lines[i]);
    QCOMPARE(model.linecount(), kept);
    QCOMPARE(layoutof(model), layoutof(fresh));
    QCOMPARE(model.runcount(), fresh.runcount());
    // The rows dropped plus the rows kept must add up to the rows of a model that kept every line.
    QCOMPARE(model.droppedrows() + model.rowcount(), [&] {
        ChatTextModel all;
        all.setviewsize({300, 200}, false);
        for (int i = 0; i < added; ++i)
            all.addline(1 + i % 2, lines[i]);
        return all.rowcount();
    }());
    // Placing everything again after a resize starts from the kept lines.
    model.setviewsize({250, 200}, false);
    fresh.setviewsize({250, 200}, false);
    QCOMPARE(layoutof(model), layoutof(fresh));
    model.addline(1, QStringLiteral("one more"));
    fresh.addline(1, QStringLiteral("one more"));
    // Once the limit is reached, the extra line makes the model drop its oldest line. The fresh
    // model has no limit, so it is trimmed to the same count before the comparison.
    if (model.linecount() < fresh.linecount()) fresh.setmaxlines(model.linecount());
    QCOMPARE(layoutof(model), layoutof(fresh));
}

void TestChatTextModel::scrollbackGivesMemoryBack() {
    const QStringList lines = scrollbacklines(20000);
    ChatTextModel kept, all;
    kept.setmaxlines(100);
    std::size_t early = 0;
    for (int i = 0; i < lines.size(); ++i) {
        kept.addline(1, lines[i]);
        all.addline(1, lines[i]);
        if (i == 5000) early = kept.memoryUsed();
    }
    QCOMPARE(kept.linecount(), 100);
    // Whole blocks go back: what is held stays where it was early on, give
    // or take the one text block the kept lines may straddle.
    QVERIFY2(kept.memoryUsed() <= early + 256 * 1024,
             qPrintable(QStringLiteral("%1 after %2").arg(kept.memoryUsed()).arg(early)));
    QVERIFY2(kept.memoryUsed() * 3 < all.memoryUsed(),
             qPrintable(QStringLiteral("%1 of %2").arg(kept.memoryUsed()).arg(all.memoryUsed())));
    // The kept lines are 19900 to 19999, so the first remaining run belongs to nick19900.
    QVERIFY(kept.runtext(0).startsWith(QStringLiteral("<nick19900>")));
}

QTEST_MAIN(TestChatTextModel)
#include "tst_chattext_model.moc"
