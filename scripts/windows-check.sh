#!/usr/bin/env bash
# Cross-builds the storage engine, zoren-dbf and the engine's tests for 64-bit Windows with
# mingw-w64 (GoogleTest built from Debian's googletest sources by the same toolchain), then runs
# the tests and zoren-dbf under wine. Only the engine: the Qt parts are not built for Windows here.
# Meant for a Debian 12 machine on which scripts/packages.sh has installed the packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOREN_WINDOWS_BUILD:-$root/build-windows}
wine=/usr/lib/wine/wine64

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DZOREN_ENGINE_ONLY=ON \
  -DZOREN_GTEST_SOURCE=/usr/src/googletest
cmake --build "$build" -j "$(nproc)"

# A wine prefix of its own, made on first use; no desktop, no debug chatter.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
echo "== the engine's tests under wine"
"$wine" "$build/tests/storage/storage_tests.exe" 2>&1 | tr -d '\r'
test "${PIPESTATUS[0]}" -eq 0

echo "== zoren-dbf under wine: builds, checks and walks an index of a small table"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A dBase III table of one 10-character field NAME holding four names (and an end marker).
python3 - "$work/NAMES.DBF" <<'PY'
import struct, sys
names = [b"Dana", b"Adam", b"Cyril", b"Bara"]
header = struct.pack("<B3BIHH20x", 3, 126, 12, 12, len(names), 65, 11)
field = struct.pack("<11sc4xBB14x", b"NAME", b"C", 10, 0)
records = b"".join(b" " + n.ljust(10) for n in names)
open(sys.argv[1], "wb").write(header + field + b"\r" + records + b"\x1a")
PY
dbf() { "$wine" "$build/tools/zoren-dbf/zoren-dbf.exe" "$@" 2>&1 | tr -d '\r'; }
dbf reindex "$work/NAMES.DBF" NAME --key NAME
dbf check "$work/NAMES.DBF" NAME
walked=$(dbf dump "$work/NAMES.DBF" --index NAME | tail -n +2 | cut -d, -f2 | tr '\n' ' ')
echo "in index order: $walked"
test "$walked" = "Adam Bara Cyril Dana "
