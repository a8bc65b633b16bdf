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

# Clones in other folders share the compiler cache: paths are taken relative
# to the checkout, and the build folder's own path is left out of the hash.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$REPO}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$REPO/tools/lsan.supp:print_suppressions=0}

configure_and_build() { # dir compiler cmake-args...
    local dir=$1 compiler=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" &&
        cmake --build "$dir"
}

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() { # dir label ctest-args...
    local dir=$1 label=$2
    shift 2
    local log="$scratch/ctest-$label.log" status=0
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$TEST_JOBS" "$@" \
        </dev/null 2>&1 | tee "$log" || status=$?
    local closing
    closing=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [[ $closing =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
        failed=$((failed + BASH_REMATCH[1]))
        passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
        ((BASH_REMATCH[1] == 0)) || problems+=("ctest ($label) failed")
    else
        failed=$((failed + 1))
        problems+=("ctest ($label) gave no result")
    fi
    ((status == 0)) || problems+=("ctest ($label) exited with $status")
}

run_unit_tests() {
    echo "== tests: g++ with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
    if ! configure_and_build build-asan g++ -DCMAKE_BUILD_TYPE=Debug \
        -DZEPHLIN_SANITIZE=ON -DZEPHLIN_TESTS=ON; then
        failed=$((failed + 1))
        problems+=("sanitizer build failed")
        return
    fi
    run_ctest build-asan sanitizers
}

# The build users get: the optimiser finds faults the sanitizer build hides.
run_optimised_tests() {
    echo "== tests: g++ RelWithDebInfo without sanitizers (build-optimised), all but integration"
    if ! configure_and_build build-optimised g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZEPHLIN_TESTS=ON; then
        failed=$((failed + 1))
        problems+=("optimised build failed")
        return
    fi
    run_ctest build-optimised optimised -LE integration
}

run_fuzzers() {
    if [[ ${CI:-} != true && -z ${ZEPHLIN_FUZZ_SECONDS:-} ]]; then
        echo "== fuzzing skipped (set CI=true or ZEPHLIN_FUZZ_SECONDS)"
        return
    fi
    echo "== fuzzing: clang with libFuzzer (build-fuzz), ${FUZZ_SECONDS}s per target"
    if ! configure_and_build build-fuzz clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZEPHLIN_FUZZ=ON -DZEPHLIN_TESTS=OFF; then
        failed=$((failed + 1))
        problems+=("fuzz build failed")
        return
    fi
    local target
    for target in build-fuzz/fuzz/fuzz_*; do
        [[ -f $target && -x $target ]] || continue
        if fuzz_one "$target"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
        fi
    done
}

# Each target's seeds: line fuzzers get the recorded transcripts and the
# parser vectors' inputs, the others files of their own kind.
seed_folders() { # target
    case $1 in
    fuzz_receive | fuzz_dispatch)
        echo "$REPO/fuzz/seeds/lines"
        # The shared transcripts and parser vectors join them where CI has them.
        if [[ -d $SHARED/corpus ]]; then
            echo "$SHARED/corpus/transcripts $SHARED/corpus/parser-tests"
        fi
        ;;
    fuzz_outgoing) echo "$REPO/fuzz/seeds/outgoing" ;;
    fuzz_settingsfiles) echo "$REPO/fuzz/seeds/settings" ;;
    fuzz_fileserver) echo "$REPO/fuzz/seeds/fileserver" ;;
    fuzz_dccoffer) echo "$REPO/fuzz/seeds/dccoffer" ;;
    *) echo "$REPO/fuzz/seeds/$1" ;;
    esac
}

gather_seeds() { # target corpus-dir
    local folder file n=0
    for folder in $(seed_folders "$1"); do
        if [[ ! -d $folder ]]; then
            echo "missing seed folder $folder for $1"
            return 1
        fi
        for file in "$folder"/*; do
            [[ -f $file ]] || continue
            if [[ $file == *.yaml ]]; then
                # One seed per test input line.
                grep -E '^\s*-?\s*input: ' "$file" | sed -E 's/^\s*-?\s*input: //; s/^"(.*)"$/\1/' |
                    while IFS= read -r line; do
                        n=$((n + 1))
                        printf '%s\r\n' "$line" >"$2/$(basename "$file" .yaml)-$n.irc"
                    done
            else
                cp "$file" "$2/"
            fi
        done
    done
    chmod -R u+w "$2"
}

fuzz_one() { # executable
    local name corpus log status=0
    name=$(basename "$1")
    corpus="$scratch/corpus-$name"
    log="$scratch/$name.log"
    mkdir -p "$corpus"
    echo "-- $name"
    if ! gather_seeds "$name" "$corpus"; then
        problems+=("$name has no seeds")
        return 1
    fi
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$1" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
        -artifact_prefix="$scratch/$name-" "$corpus" </dev/null >"$log" 2>&1 || status=$?
    if ((status == 0)) && ! grep -q 'runtime error:' "$log"; then
        grep -E '^(#[0-9]+.*(DONE|pulse)|stat::)' "$log" | tail -n 8
        return 0
    fi
    problems+=("$name found a crash")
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

# Built in Release and run once each, to catch crashes; the figures printed
# here are not timings anyone should read on a busy machine.
build_benchmarks() {
    echo "== benchmarks: Release build (build-release), each run once, not timed"
    if ! configure_and_build build-release g++ -DCMAKE_BUILD_TYPE=Release \
        -DZEPHLIN_BENCH=ON -DZEPHLIN_TESTS=OFF; then
        failed=$((failed + 1))
        problems+=("benchmark build failed")
        return
    fi
    local bench log status
    for bench in build-release/bench/bench_*; do
        [[ -f $bench && -x $bench ]] || continue
        log="$scratch/$(basename "$bench").log"
        status=0
        QT_QPA_PLATFORM=offscreen timeout 600 "$bench" --benchmark_min_time=0.000001 \
            </dev/null >"$log" 2>&1 || status=$?
        if ((status == 0)) && ! grep -q 'ERROR OCCURRED' "$log"; then
            passed=$((passed + 1))
            echo "-- $(basename "$bench"): ran"
        else
            failed=$((failed + 1))
            problems+=("$(basename "$bench") failed its smoke run")
            tail -n 40 "$log"
        fi
    done
}

run_unit_tests
run_optimised_tests
run_fuzzers
build_benchmarks

for problem in "${problems[@]}"; do
    echo "FAILED: $problem"
done
echo "$passed passed, $failed failed"
((${#problems[@]} == 0))
