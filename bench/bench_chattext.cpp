// The chat text view at 200,000 lines: adding while following and hidden,
// adding past a line limit, memory per line with and without the limit,
// scrolling and a full repaint, each beside a baseline.
#include "chattext/lineparser.h"
#include "ui/chattext/tchattext.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>

#include <malloc.h>

#include <algorithm>
#include <vector>

using namespace zephlin;

namespace {

// 200,000 lines per view; with KeptLines at 20,000, the limited runs drop 200,000 − 20,000 =
// 180,000 lines, which is the figure in BM_Addline's label.
constexpr int LineCount = 200000;
// The line limit of the scrollback figures.
constexpr int KeptLines = 20000;
// The views and the blit baseline all use this size, so their repaint times cover the same pixel
// area.
const QSize ViewSize(800, 600);

// Each word is drawn uniformly by random.bounded(wordcount), so the word mix is the same for every
// seed.
const char* const Words[] = {
    "the",     "and",   "you",    "that",    "was",     "for",     "are",      "with",    "his",
    "they",    "this",  "have",   "from",    "one",     "had",     "word",     "but",     "not",
    "what",    "all",   "were",   "when",    "your",    "can",     "said",     "there",   "use",
    "each",    "which", "she",    "how",     "their",   "will",    "other",    "about",   "out",
    "many",    "then",  "them",   "these",   "server",  "channel", "network",  "lol",     "haha",
    "anyone",  "know",  "kernel", "build",   "compile", "error",   "works",    "thanks!", "brb",
    "really",  "maybe", "today",  "weekend", "music",   "linux",   "driver",   "update",  "patch",
    "release", "#help", "<Zed>",  "ok",      "yes",     "no",      "probably", "think",   "because",
};
const char* const Addresses[] = {"http://www.example.com/some/longer/path/index.html",
                                 "https://example.org/wiki/Internet_Relay_Chat",
                                 "www.example.net/download"};

// 8 to 30 words, every fifth line with colour codes, every seventh with an address.
QStringList makelines(int count, quint32 seed) {
    // A fixed seed gives the same lines on every run; realisticlines uses 7 and
    // eightycharacterlines uses 11.
    QRandomGenerator random(seed);
    QStringList lines;
    lines.reserve(count);
    constexpr int wordcount = int(std::size(Words));
    for (int i = 0; i < count; ++i) {
        // bounded(23) yields 0 to 22, so each line has 8 to 30 words.
        const int words = 8 + int(random.bounded(23));
        QString line;
        for (int w = 0; w < words; ++w) {
            if (w) line += QLatin1Char(' ');
            // On colour lines, words 1, 5, 9 and so on get a foreground,background code of 0 to 15
            // each in front, and words 2, 6, 10 get a 0x0F reset after, so each coloured span
            // covers two words.
            if (i % 5 == 0 && w % 4 == 1)
                line += QChar(0x03) + QString::number(random.bounded(16)) + QLatin1Char(',') +
                        QString::number(random.bounded(16));
            line += QLatin1String(Words[random.bounded(wordcount)]);
            if (i % 5 == 0 && w % 4 == 2) line += QChar(0x0F);
        }
        if (i % 7 == 0) line += QLatin1Char(' ') + QLatin1String(Addresses[i % 3]);
        lines << line;
    }
    return lines;
}

const QStringList& realisticlines() {
    // Built once on first use and shared by every benchmark that reads it, so generating them is
    // never timed twice.
    static const QStringList lines = makelines(LineCount, 7);
    return lines;
}

// Lines of exactly 80 characters built from the same words.
QStringList eightycharacterlines() {
    QStringList lines = makelines(LineCount, 11);
    for (QString& line : lines) {
        // Short lines are padded past 80 and every line is then cut to exactly 80, so the memory
        // figures divide by a fixed text size.
        while (line.size() < 80)
            line += QStringLiteral(" padding words");
        line.truncate(80);
    }
    return lines;
}

// Big blocks are mapped, not taken from the heap's arenas: both count.
std::size_t heapinuse() {
    const struct mallinfo2 info = mallinfo2();
    // Only the difference between two readings is used, which is the memory a block of work took
    // and still holds.
    return info.uordblks + info.hblkhd;
}

void BM_Baseline_CutIntoWords(benchmark::State& state) {
    const QStringList& lines = realisticlines();
    for (auto _ : state) {
        qsizetype words = 0;
        for (const QString& line : lines)
            for (qsizetype at = 0; at < line.size(); at = wordend(line, at))
                ++words;
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

void addall(Tchattext& view) {
    const QStringList& lines = realisticlines();
    for (int i = 0; i < LineCount; ++i) {
        view.addline(StyleOther, lines[i]);
        // Events are handled after every 1000th line (999, 1999, …), 200 times in all, so queued
        // layout and paint work runs as it would while lines arrive. The last call flushes what is
        // left.
        if (i % 1000 == 999) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// Arg 0: 1 shown and following, 0 hidden. Arg 1: the line limit (0: none),
// so every line past it also drops the oldest.
void BM_Addline(benchmark::State& state) {
    Tchattext view;
    view.resize(ViewSize);
    // A range(1) of 0 keeps every line.
    view.setmaxlines(state.range(1));
    if (state.range(0)) view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        addall(view);
        // Clearing, and the events it queues, are kept out of the timing, so each iteration starts
        // from an empty view.
        state.PauseTiming();
        view.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    std::string label = state.range(0) ? "following, shown" : "hidden";
    if (state.range(1))
        label += ", keeping 20,000: drops 180,000";
    else
        label += " (baseline: keeps every line)";
    state.SetLabel(label);
}

// Arg 0: the lines as strings (baseline); 1: a view keeping every line;
// 2: a view keeping 20,000, per line kept, with 200,000 added.
void BM_MemoryPerLine(benchmark::State& state) {
    // Copied before any reading, so the source lines never count toward a view's figure.
    const QStringList lines = eightycharacterlines();
    for (auto _ : state) {
        std::size_t before = 0, after = 0;
        qsizetype kept = LineCount;
        if (state.range(0)) {
            // Read before the view exists, so the view's own allocations are counted along with
            // its lines.
            before = heapinuse();
            Tchattext view;
            view.resize(ViewSize);
            if (state.range(0) == 2) view.setmaxlines(KeptLines);
            view.show();
            for (const QString& line : lines)
                view.addline(StyleOther, line);
            QCoreApplication::processEvents();
            // The divisor is the number of lines the model holds: 20,000 with the limit, 200,000
            // without.
            kept = view.model().linecount();
            // Read while the view is still in scope, before its destructor frees anything.
            after = heapinuse();
        } else {
            // Baseline: the same lines only kept as strings.
            before = heapinuse();
            QStringList strings;
            for (const QString& line : lines)
                strings << QString(line.constData(), line.size());
            after = heapinuse();
        }
        // For example, 32,000,000 bytes held for 200,000 lines gives 160 bytes per line.
        state.counters["bytes_per_line"] = double(after - before) / double(kept);
        state.counters["lines_kept"] = double(kept);
        state.counters["MB_held"] = double(after - before) / 1e6;
    }
    static const char* const labels[] = {"baseline: lines as strings", "view of 80-character lines",
                                         "view keeping 20,000 of them"};
    state.SetLabel(labels[state.range(0)]);
}

Tchattext& fullview() {
    // Created with new on first call and kept for the whole run, so the scroll, row-search and
    // repaint benchmarks share one filled, laid-out view.
    static Tchattext* view = [] {
        auto* created = new Tchattext;
        created->resize(ViewSize);
        created->show();
        addall(*created);
        created->refresh();
        return created;
    }();
    return *view;
}

void BM_ScrollToRandomRow(benchmark::State& state) {
    Tchattext& view = fullview();
    QRandomGenerator random(3);
    // bounded(maximum + 1) yields 0 to maximum inclusive.
    const int maximum = view.scrollbar()->maximum();
    for (auto _ : state) {
        view.scrollbar()->setValue(int(random.bounded(maximum + 1)));
        benchmark::DoNotOptimize(view.visible().firstrun);
    }
    state.SetLabel("rows: " + std::to_string(view.model().rowcount()));
}

void BM_Baseline_BinarySearchRows(benchmark::State& state) {
    // The rows' y values are copied out, so the search below measures only lower_bound, with no
    // widget work.
    const ChatTextModel& model = fullview().model();
    std::vector<qint64> tops;
    for (qsizetype r = 0; r < model.rowcount(); ++r)
        tops.push_back(model.row(r).y);
    QRandomGenerator random(3);
    for (auto _ : state) {
        // A y from 0 up to, but not including, the last row's top.
        const qint64 y = qint64(random.bounded(quint32(tops.back())));
        benchmark::DoNotOptimize(std::lower_bound(tops.begin(), tops.end(), y));
    }
}

void BM_FullRepaint(benchmark::State& state) {
    Tchattext& view = fullview();
    // The middle of the scroll range, so there are rows both above and below what is drawn.
    view.scrollbar()->setValue(view.scrollbar()->maximum() / 2);
    for (auto _ : state)
        view.repaint();
    state.SetLabel("runs drawn: " +
                   std::to_string(view.visible().lastrun - view.visible().firstrun + 1));
}

// What a full repaint costs without text: fill a back buffer of the view's
// size and copy it to the widget in one transfer.
class BlitWidget : public QWidget {
public:
    QImage surface{ViewSize, QImage::Format_RGB32};
    void paintEvent(QPaintEvent*) override {
        surface.fill(Qt::white);
        QPainter(this).drawImage(0, 0, surface);
    }
};

void BM_Baseline_FillAndBlit(benchmark::State& state) {
    BlitWidget widget;
    // Qt does not clear the background before paintEvent, which leaves only the fill and the blit
    // to time.
    widget.setAttribute(Qt::WA_OpaquePaintEvent);
    widget.resize(ViewSize);
    widget.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        widget.repaint();
}

} // namespace

BENCHMARK(BM_Baseline_CutIntoWords)->Unit(benchmark::kMillisecond);
// Each pair is (shown 1 or hidden 0, line limit 0 or KeptLines).
BENCHMARK(BM_Addline)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, KeptLines})
    ->Args({0, KeptLines})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
// One iteration, because each arg builds its whole set of lines once and its counters report that
// build.
BENCHMARK(BM_MemoryPerLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Baseline_BinarySearchRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollToRandomRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_FillAndBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The offscreen platform applies only when the caller has not chosen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv);
}
