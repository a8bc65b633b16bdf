// The chat text view at 200,000 lines: adding while following and hidden,
// memory per line, scrolling and a full repaint, each beside a baseline.
#include "chattext/lineparser.h"
#include "ui/chattext/tchattext.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QRandomGenerator>
#include <QScrollBar>

#include <malloc.h>

#include <algorithm>
#include <vector>

using namespace zephlin;

namespace {

constexpr int LineCount = 200000;
const QSize ViewSize(800, 600);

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
    QRandomGenerator random(seed);
    QStringList lines;
    lines.reserve(count);
    constexpr int wordcount = int(std::size(Words));
    for (int i = 0; i < count; ++i) {
        const int words = 8 + int(random.bounded(23));
        QString line;
        for (int w = 0; w < words; ++w) {
            if (w) line += QLatin1Char(' ');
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
    static const QStringList lines = makelines(LineCount, 7);
    return lines;
}

// Lines of exactly 80 characters built from the same words.
QStringList eightycharacterlines() {
    QStringList lines = makelines(LineCount, 11);
    for (QString& line : lines) {
        while (line.size() < 80)
            line += QStringLiteral(" padding words");
        line.truncate(80);
    }
    return lines;
}

std::size_t heapinuse() {
    return mallinfo2().uordblks;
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
        if (i % 1000 == 999) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

void BM_Addline(benchmark::State& state) {
    Tchattext view;
    view.resize(ViewSize);
    if (state.range(0)) view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        addall(view);
        state.PauseTiming();
        view.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    state.SetLabel(state.range(0) ? "following, shown" : "hidden");
}

void BM_MemoryPerLine(benchmark::State& state) {
    const QStringList lines = eightycharacterlines();
    for (auto _ : state) {
        std::size_t before = 0, after = 0;
        if (state.range(0)) {
            before = heapinuse();
            Tchattext view;
            view.resize(ViewSize);
            view.show();
            for (const QString& line : lines)
                view.addline(StyleOther, line);
            QCoreApplication::processEvents();
            after = heapinuse();
        } else {
            // Baseline: the same lines only kept as strings.
            before = heapinuse();
            QStringList kept;
            for (const QString& line : lines)
                kept << QString(line.constData(), line.size());
            after = heapinuse();
        }
        state.counters["bytes_per_line"] = double(after - before) / LineCount;
    }
    state.SetLabel(state.range(0) ? "view of 80-character lines" : "baseline: lines as strings");
}

Tchattext& fullview() {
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
    const int maximum = view.scrollbar()->maximum();
    for (auto _ : state) {
        view.scrollbar()->setValue(int(random.bounded(maximum + 1)));
        benchmark::DoNotOptimize(view.visible().firstrun);
    }
    state.SetLabel("rows: " + std::to_string(view.model().rowcount()));
}

void BM_Baseline_BinarySearchRows(benchmark::State& state) {
    const ChatTextModel& model = fullview().model();
    std::vector<qint64> tops;
    for (qsizetype r = 0; r < model.rowcount(); ++r)
        tops.push_back(model.row(r).y);
    QRandomGenerator random(3);
    for (auto _ : state) {
        const qint64 y = qint64(random.bounded(quint32(tops.back())));
        benchmark::DoNotOptimize(std::lower_bound(tops.begin(), tops.end(), y));
    }
}

void BM_FullRepaint(benchmark::State& state) {
    Tchattext& view = fullview();
    view.scrollbar()->setValue(view.scrollbar()->maximum() / 2);
    for (auto _ : state)
        view.repaint();
    state.SetLabel("runs drawn: " +
                   std::to_string(view.visible().lastrun - view.visible().firstrun + 1));
}

void BM_Baseline_FillAndBlit(benchmark::State& state) {
    Tchattext& view = fullview();
    QImage surface(ViewSize, QImage::Format_RGB32);
    for (auto _ : state) {
        surface.fill(Qt::white);
        benchmark::DoNotOptimize(view.grab(QRect(0, 0, 1, 1)));
    }
}

} // namespace

BENCHMARK(BM_Baseline_CutIntoWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Addline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MemoryPerLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Baseline_BinarySearchRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollToRandomRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_FillAndBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QApplication>(argc, argv);
}
