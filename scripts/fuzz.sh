#!/usr/bin/env bash
# Builds the fuzzers with clang (AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer) in
# their own build directory and runs each for a bounded time: the table and index reader over its
# kept corpus, then the whole console logic against the machine stand-in. New interesting inputs
# go to a scratch folder, not into the repository; a crash leaves its input in the build directory
# and fails the script.
#
#   scripts/fuzz.sh [SECONDS]      (default 60 for each fuzzer)
#   ZOREN_FUZZ_RUNS=N scripts/fuzz.sh   N inputs from a fixed seed: the same run every time, as the
#                                       test command wants it; the console fuzzer, whose inputs
#                                       each run a console for minutes of virtual time, takes
#                                       ZOREN_CONSOLE_FUZZ_RUNS inputs (default N / 50)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOREN_FUZZ=ON -DZOREN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target table_index_fuzzer console_fuzzer -j "$(nproc)"

if [ -n "${ZOREN_FUZZ_RUNS:-}" ]; then
  bound=(-runs="$ZOREN_FUZZ_RUNS" -seed=1)
  console_bound=(-runs="${ZOREN_CONSOLE_FUZZ_RUNS:-$((ZOREN_FUZZ_RUNS / 50))}" -seed=1)
else
  bound=(-max_total_time="$seconds")
  console_bound=(-max_total_time="$seconds")
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/table_index_fuzzer" "${bound[@]}" -timeout=10 -rss_limit_mb=1024 \
  -max_len=65536 -print_final_stats=1 "$scratch" "$root/fuzz/corpus"
mkdir "$scratch/console"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  "$build/fuzz/console_fuzzer" "${console_bound[@]}" -timeout=60 -rss_limit_mb=2048 \
  -max_len=1024 -print_final_stats=1 "$scratch/console" "$root/fuzz/console_corpus"
