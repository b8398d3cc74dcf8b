#!/usr/bin/env bash
# The central database's measurements against a private PostgreSQL cluster started for them
# (scripts/test-cluster.sh) and removed afterwards: the catch-up of a backlog against COPY of the
# same rows (bench/central_benchmark, Google Benchmark) and the load test of 50 consoles pushing
# at once (bench/central_load_test). Arguments after the build folder go to the load test, e.g.
#
#   scripts/bench-central.sh build
#   scripts/bench-central.sh build --consoles 50 --backlog 1000 --live 100 --pace-ms 100
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIRECTORY [load test options]}" && pwd)
shift
cmake --build "$build" --target central_benchmark central_load_test
state=$(mktemp -d "${TMPDIR:-/tmp}/zoren-bench-central.XXXXXX")
trap '"$root/scripts/test-cluster.sh" stop "$state"; rm -rf "$state"' EXIT
"$root/scripts/test-cluster.sh" start "$state"
export ZOREN_CENTRAL_CLUSTER=$state
echo "== catching up a backlog against COPY of the same rows"
"$build/bench/central_benchmark"
echo "== 50 consoles pushing at once"
"$build/bench/central_load_test" "$@"
