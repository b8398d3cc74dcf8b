#!/usr/bin/env bash
# Builds the Debian package of the console and its tools, zoren_<version>_<architecture>.deb, and
# prints its path as the last line of the output (the build's own output goes to stderr). The
# build directory is a separate one, build-package/ (or $ZOREN_PACKAGE_BUILD): it builds only the
# installed programs, with Debian's build flags, the program directory fixed to the installed
# one, the manual pages, and the package through CPack (dependencies from dpkg-shlibdeps).
# Meant for a Debian 12 machine on which scripts/packages.sh has installed the packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOREN_PACKAGE_BUILD:-$root/build-package}
cd "$root"

# Debian's hardening flags (stack protector, fortified functions, read-only relocations); the
# preprocessor's go with the compiler's, CMake has no place of their own for them.
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DZOREN_PACKAGE=ON >&2
cmake --build "$build" -j "$(nproc)" >&2
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >&2)
ls "$build"/package/zoren_*.deb
