#!/usr/bin/env bash
# Builds the table and index fuzzer with clang (AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer) in its own build directory and runs it for a bounded time over the kept corpus.
# New interesting inputs go to a scratch folder, not into the repository; a crash leaves its
# input in the build directory and fails the script.
#
#   scripts/fuzz.sh [SECONDS]      (default 60)
#   ZOREN_FUZZ_RUNS=N scripts/fuzz.sh   N inputs from a fixed seed: the same run every time, as the
#                                       test command wants it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOREN_FUZZ=ON -DZOREN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target table_index_fuzzer -j "$(nproc)"

if [ -n "${ZOREN_FUZZ_RUNS:-}" ]; then
  bound=(-runs="$ZOREN_FUZZ_RUNS" -seed=1)
else
  bound=(-max_total_time="$seconds")
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/table_index_fuzzer" "${bound[@]}" -timeout=10 -rss_limit_mb=1024 \
  -max_len=65536 -print_final_stats=1 "$scratch" "$root/fuzz/corpus"
