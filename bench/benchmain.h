#pragma once

#include <QByteArray>
#include <benchmark/benchmark.h>

#include <cstring>

// The baseline the receive benchmarks print beside themselves: only
// finding the line ends in the same bytes.
inline qint64 countLineEnds(const QByteArray& bytes) {
    qint64 lines = 0;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (const void* lf = std::memchr(p, '\n', size_t(end - p))) {
        ++lines;
        p = static_cast<const char*>(lf) + 1;
    }
    return lines;
}

// Runs the registered benchmarks inside the Qt application object App,
// which fonts, sockets and widgets need.
template <typename App> int runBenchmarks(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
