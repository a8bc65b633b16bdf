// A channel of 50,000 members: filling from NAMES lines and then mixed
// changes, beside a baseline that inserts the same names into a sorted
// std::vector.
#include "chats/userlist.h"

#include <QCoreApplication>
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Members is the channel size; Changes is how many mixed changes one timed run applies.
constexpr int Members = 50000;
constexpr int Changes = 20000;

QStringList makeNames() {
    // A fixed seed gives the same names on every run.
    std::mt19937 random(42);
    QStringList names;
    // One name in eight is '@', one in eight is '+', and the rest have no prefix.
    const char* prefixes[] = {"@", "+", "", "", "", "", "", ""};
    for (int i = 0; i < Members; ++i) {
        // The index suffix keeps every nick distinct even when the random part repeats, as in
        // "user123_7".
        QString nick = QStringLiteral("user%1_%2").arg(random() % 100000).arg(i);
        // Every third nick starts with an upper-case letter, so comparisons see mixed case.
        if (i % 3 == 0)
            nick[0] = nick[0].toUpper();
        names << QString::fromLatin1(prefixes[random() % 8]) + nick;
    }
    return names;
}

// The names as NAMES lines of at most 510 bytes.
std::vector<QStringList> namesLines(const QStringList& names) {
    const qsizetype head = QStringLiteral(":irc.example.net 353 me = #big :").size();
    // Starting with one empty line lets back() take the first name.
    std::vector<QStringList> lines(1);
    qsizetype length = head;
    for (const QString& name : names) {
        // The +1 is the space before each name; a name that would pass 510 starts a new line. For
        // example, at length 500 a 12-character name gives 513, so it moves on.
        if (length + name.size() + 1 > 510) {
            lines.emplace_back();
            length = head;
        }
        lines.back() << name;
        length += name.size() + 1;
    }
    return lines;
}

const QStringList& names() {
    static const QStringList all = makeNames();
    return all;
}

void BM_SortedVectorBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<QString> sorted;
        for (const QString& name : names()) {
            const QString key = name.toCaseFolded();
            // upper_bound puts a key after any equal ones; each insert shifts the tail, so cost
            // grows with size. Folded prefixes sort as '+' before '@' before lower-case letters.
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), key), key);
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * Members);
}

void BM_FillMembers(benchmark::State& state) {
    // The lines are built once, outside the timing.
    const std::vector<QStringList> lines = namesLines(names());
    for (auto _ : state) {
        // A new list on each iteration makes every fill start empty.
        zephlin::UserList list;
        for (const QStringList& line : lines)
            list.fillmembers(line, QStringLiteral("me"));
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * Members);
}

enum class Op { Leave, Join, Voice, Newcomer };
struct Change {
    Op op;
    QString nick;
};

// The same 20,000 changes for the list and its baseline, made before timing.
const std::vector<Change>& changes() {
    static const std::vector<Change> all = [] {
        // A seed different from the names' seed picks the changed members.
        std::mt19937 random(7);
        std::vector<Change> made;
        for (int i = 0; i < Changes; ++i) {
            QString nick = names()[qsizetype(random() % Members)];
            // All leading '@' and '+' are stripped, so the change names a bare nick.
            while (!nick.isEmpty() && (nick[0] == u'@' || nick[0] == u'+'))
                nick.remove(0, 1);
            // Changes cycle Leave, Join, Voice, Newcomer, giving 5,000 of each.
            const Op op = Op(i % 4);
            // A newcomer gets a name that is not in the list, while the other changes reuse a
            // member, which an earlier Leave may already have removed.
            made.push_back({op, op == Op::Newcomer ? QStringLiteral("joiner%1").arg(i) : nick});
        }
        return made;
    }();
    return all;
}

void BM_MixedChanges(benchmark::State& state) {
    const std::vector<QStringList> lines = namesLines(names());
    for (auto _ : state) {
        // Filling is paused, so only the changes are timed.
        state.PauseTiming();
        zephlin::UserList list;
        for (const QStringList& line : lines)
            list.fillmembers(line, QStringLiteral("me"));
        state.ResumeTiming();
        for (const Change& change : changes()) {
            switch (change.op) {
            case Op::Leave:
                list.removemember(change.nick);
                break;
            case Op::Voice:
                list.setclass(change.nick, zephlin::MemberClass::Voiced);
                break;
            // Join and Newcomer both end up here.
            default:
                list.addmember(change.nick);
            }
        }
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * Changes);
}

// The same changes on a sorted std::vector of case-folded names: a voice
// moves the name to the front group, as the list's order does.
void BM_MixedChangesSortedVectorBaseline(benchmark::State& state) {
    std::vector<QString> filled;
    for (const QString& name : names())
        filled.push_back(name.toCaseFolded());
    std::sort(filled.begin(), filled.end());
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made while paused, so each run starts from the same filled vector.
        std::vector<QString> sorted = filled;
        state.ResumeTiming();
        for (const Change& change : changes()) {
            const QString key = change.nick.toCaseFolded();
            const auto at = std::lower_bound(sorted.begin(), sorted.end(), key);
            const bool present = at != sorted.end() && *at == key;
            // A Leave or Voice for an absent name and a Join for a present one change nothing.
            if (change.op == Op::Leave && present) {
                sorted.erase(at);
            } else if (change.op == Op::Voice && present) {
                sorted.erase(at);
                // '+' sorts before lower-case letters, so the voiced name moves into the front
                // group.
                const QString voiced = u'+' + key;
                sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), voiced), voiced);
            } else if ((change.op == Op::Join || change.op == Op::Newcomer) && !present) {
                sorted.insert(at, key);
            }
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * Changes);
}

} // namespace

BENCHMARK(BM_SortedVectorBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedChangesSortedVectorBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedChanges)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
