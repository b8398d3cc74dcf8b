#!/usr/bin/env bash
# Lays out the C++ sources of the repository (the *.h and *.cpp files under git) as .clang-format
# says, in place. With --check it changes nothing: it lists the files whose layout differs and
# exits non-zero when there is one. Works from any directory.
#
# The layout is defined by clang-format 14 (Debian 12's clang-format); another version may lay out
# some lines differently, so the check warns when it runs with one.
set -euo pipefail

usage() {
  echo "usage: $0 [--check]" >&2
  exit 2
}

check=false
case $# in
  0) ;;
  1) [ "$1" = --check ] || usage; check=true ;;
  *) usage ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "clang-format is not installed (scripts/packages.sh installs it)." >&2
  exit 2
fi
version=$("$formatter" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
if [ "$version" != 14 ]; then
  echo "warning: $formatter is version ${version:-unknown}; the layout is defined by clang-format 14." >&2
fi

# What git tracks or would track (new files too); ignored folders such as build*/ stay out.
files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp' | sort -zu)
if [ ${#files[@]} -eq 0 ]; then
  echo "No C++ sources found under $root." >&2
  exit 2
fi

if ! $check; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" -i --style=file
  exit 0
fi

# One report line per misplaced line: "file:line:column: error: code should be clang-formatted".
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" --dry-run -Werror --style=file 2>&1) && status=0 \
  || status=$?
unformatted=$(grep -oP '^.+?(?=:[0-9]+:[0-9]+: error: code should be clang-formatted)' <<<"$report" | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "These files are not laid out as .clang-format says (scripts/format.sh lays them out):" >&2
  while IFS= read -r file; do echo "  $file"; done <<<"$unformatted" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "clang-format failed:" >&2
  echo "$report" >&2
  exit 2
fi
echo "All ${#files[@]} C++ sources are laid out as .clang-format says."
