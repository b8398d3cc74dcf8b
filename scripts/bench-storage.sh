#!/bin/sh
# Runs the storage benchmark (5 repetitions, medians) and prints the README's Performance table.
# Usage: scripts/bench-storage.sh [build folder] [extra benchmark flags, e.g. a filter]
#   scripts/bench-storage.sh build --benchmark_filter='/(10000|100000)/'   leaves out 1,000,000
# Files are written to $ZOREN_BENCH_DIR (default /dev/shm/zoren-storage-bench, memory-backed, so
# that the disk's own speed does not blur the engine's); the save cases, whose figure is the
# sync, to $ZOREN_SAVE_DIR (default /var/tmp/zoren-save-bench, which must be a real disk).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
export ZOREN_BENCH_DIR=${ZOREN_BENCH_DIR:-/dev/shm/zoren-storage-bench}
export ZOREN_SAVE_DIR=${ZOREN_SAVE_DIR:-/var/tmp/zoren-save-bench}
results=$(mktemp)
"$build/bench/storage_benchmark" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$results" --benchmark_out_format=json "$@" >&2
python3 "$(dirname "$0")/../bench/storage_ratios.py" "$results"
rm -f "$results"
rm -rf "$ZOREN_BENCH_DIR" "$ZOREN_SAVE_DIR"
