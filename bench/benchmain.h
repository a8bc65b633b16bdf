#pragma once

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside the Qt application object App,
// which fonts, sockets and widgets need.
template <typename App> int runBenchmarks(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
