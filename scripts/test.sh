#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources, builds, and runs every test twice:
# once in a plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer; builds the
# Debian package and checks it installed on this machine (scripts/package-check.sh). Meant for a
# fresh Debian 12 machine as root; later runs reuse the installed packages and the build directories.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
install_packages
# Compiled objects are kept by ccache between runs and between the build folders that share
# sources (a run in another checkout of the same tree finds them too).
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$root"

echo "== the layout of the C++ sources"
"$root/scripts/format.sh" --check
echo "== the layers of the folders"
/usr/bin/python3 "$root/scripts/check-layers.py"

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}

echo "== plain build"
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== the Debian package: built, checked by lintian, installed here and run from the installed files"
"$root/scripts/package-check.sh"
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DZOREN_SANITIZE=ON -DZOREN_BENCHMARKS=OFF
echo "== the storage engine on Windows: cross-built with mingw-w64, run under wine"
"$root/scripts/windows-check.sh"
echo "== fuzzing the table and index reader and the console logic (a fixed set of inputs)"
ZOREN_FUZZ_RUNS=100000 "$root/scripts/fuzz.sh"
