#!/usr/bin/env bash
# Builds and runs every test: sanitizer build with ctest, fuzz targets, Release benchmarks.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$REPO"
SHARED="$REPO/../shared"
FUZZ_SECONDS=${ZEPHLIN_FUZZ_SECONDS:-60}
TEST_JOBS=${ZEPHLIN_TEST_JOBS:-2}

bash tools/setup.sh

problems=()
passed=0
failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$REPO/tools/lsan.supp:print_suppressions=0}

configure_and_build() { # dir compiler cmake-args...
    local dir=$1 compiler=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" &&
        cmake --build "$dir"
}

run_unit_tests() {
    echo "== tests: g++ with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
    if ! configure_and_build build-asan g++ -DCMAKE_BUILD_TYPE=Debug \
        -DZEPHLIN_SANITIZE=ON -DZEPHLIN_TESTS=ON; then
        problems+=("sanitizer build failed")
        return
    fi
    local log="$scratch/ctest.log" status=0
    ctest --test-dir build-asan --output-on-failure -j "$TEST_JOBS" </dev/null 2>&1 |
        tee "$log" || status=$?
    local closing
    closing=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [[ $closing =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        failed=${BASH_REMATCH[1]}
        passed=$((BASH_REMATCH[2] - failed))
    elif ! grep -q 'No tests were found' "$log"; then
        problems+=("ctest gave no result")
    fi
    if ((status != 0 || failed != 0)); then
        problems+=("ctest failed")
    fi
}

run_fuzzers() {
    if [[ ${CI:-} != true && -z ${ZEPHLIN_FUZZ_SECONDS:-} ]]; then
        echo "== fuzzing skipped (set CI=true or ZEPHLIN_FUZZ_SECONDS)"
        return
    fi
    if [[ ! -f fuzz/CMakeLists.txt ]]; then
        echo "== fuzzing skipped: fuzz/ has no targets yet"
        return
    fi
    echo "== fuzzing: clang with libFuzzer (build-fuzz), ${FUZZ_SECONDS}s per target"
    if ! configure_and_build build-fuzz clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZEPHLIN_FUZZ=ON -DZEPHLIN_TESTS=OFF; then
        problems+=("fuzz build failed")
        return
    fi
    local target
    for target in build-fuzz/fuzz/fuzz_*; do
        [[ -f $target && -x $target ]] || continue
        fuzz_one "$target" || problems+=("$(basename "$target") found a crash")
    done
}

fuzz_one() { # executable
    local name corpus log status=0
    name=$(basename "$1")
    corpus="$scratch/corpus-$name"
    log="$scratch/$name.log"
    mkdir -p "$corpus"
    cp "$SHARED"/corpus/transcripts/*.irc "$corpus"/ 2>/dev/null || true
    chmod -R u+w "$corpus"
    echo "-- $name"
    "$1" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
        -artifact_prefix="$scratch/$name-" "$corpus" </dev/null >"$log" 2>&1 || status=$?
    if ((status == 0)); then
        tail -n 12 "$log"
        return 0
    fi
    tail -n 120 "$log"
    local artifact
    for artifact in "$scratch/$name"-*; do
        [[ -f $artifact && $artifact != "$log" ]] || continue
        echo "crash input $(basename "$artifact") (base64):"
        base64 "$artifact" | head -c 4000
        echo
    done
    return 1
}

build_benchmarks() {
    if [[ ! -f bench/CMakeLists.txt ]]; then
        echo "== benchmarks skipped: bench/ has none yet"
        return
    fi
    echo "== benchmarks: Release build (build-release), not timed"
    configure_and_build build-release g++ -DCMAKE_BUILD_TYPE=Release \
        -DZEPHLIN_BENCH=ON -DZEPHLIN_TESTS=OFF || problems+=("benchmark build failed")
}

run_unit_tests
run_fuzzers
build_benchmarks

for problem in "${problems[@]}"; do
    echo "FAILED: $problem"
done
echo "$passed passed, $failed failed"
((${#problems[@]} == 0))
