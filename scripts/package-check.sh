#!/usr/bin/env bash
# Checks the Debian package the way a site administrator meets it, on this machine as root (meant
# for the CI machine or another throwaway one): builds it (scripts/package.sh), checks it with
# lintian, installs it with apt-get and runs what it installed: every program's --version, the
# manual pages and the menu entry, the console offscreen for a few seconds against zoren-machine
# as an operator of the group zoren (it creates its tables and opens the machine's terminal),
# zoren-report and the monthly report job on demonstration countings; then an upgrade (the same
# package once more), the removal and the purge, after each of which the tables must be there
# unchanged.
#
# It installs only where no site keeps its tables: the program directory must be missing or carry
# the mark this check leaves in it. Each run starts from a purged package and a program directory
# of its own, so the check can run again and again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOREN_PACKAGE_BUILD:-$root/build-package}
programs=(zoren zoren-report zoren-central zoren-dbf zoren-machine)

echo "== building the package"
package=$("$root/scripts/package.sh" | tail -n 1)
version=$(dpkg-deb --field "$package" Version)
echo "$package (version $version)"

echo "== lintian (no errors allowed; the README lists the warnings that remain and why)"
lintian --fail-on error --display-level '>=warning' "$package"

# The program directory the package was built for, as its maintainer script names it.
program_directory=$(sed -n 's/^program_directory=//p' "$build/packaging/postinst")
mark=$program_directory/.zoren-package-check
if [ -e "$program_directory" ] && [ ! -e "$mark" ]; then
  echo "$program_directory exists and was not made by this check: it may hold a site's tables." >&2
  echo "The package is installed for the check only on a machine without them." >&2
  exit 1
fi

as_operator() {  # runs a command as the account zoren (a member of the group zoren), umask 002
  (umask 002 && exec setpriv --reuid=zoren --regid=zoren --init-groups -- "$@")
}
started=
start_as_operator() {  # the same in the background, output to the file $1; its process in $started
  local output=$1
  shift
  (umask 002 && exec setpriv --reuid=zoren --regid=zoren --init-groups -- "$@") >"$output" 2>&1 &
  started=$!
}
fingerprint() {  # the checksums of the tables and index files in the program directory
  (cd "$program_directory" && sha256sum -- *.DBF *.NDX)
}

echo "== installing (after purging what an earlier run left)"
if dpkg-query -W -f='${Status}' zoren 2>/dev/null | grep -q "ok installed\|config-files"; then
  apt-get purge -y -qq zoren >/dev/null
fi
rm -rf "$program_directory"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >/dev/null
touch "$mark"
scratch=$(mktemp -d)
machine=
console=
trap 'kill $machine $console 2>/dev/null || true; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

echo "== the installed programs, their manual pages, the menu entry, the program directory"
for program in "${programs[@]}"; do
  test "$(command -v "$program")" = "/usr/bin/$program"
  test "$("$program" --version)" = "$program $version"
  grep -q -- --version <<<"$("$program" --help)"
  grep -qF "\"$program $version\"" <<<"$(zcat "/usr/share/man/man1/$program.1.gz")"  # .TH, this version
  echo "$program $version: on the PATH, --help, --version and manual page"
done
desktop-file-validate /usr/share/applications/zoren.desktop
grep -qx 'Name=ZOREN – počítání mincí' /usr/share/applications/zoren.desktop
test -f /usr/share/icons/hicolor/scalable/apps/zoren.svg
test "$(stat -c '%U:%G %a' "$program_directory")" = "zoren:zoren 2775"
grep -qx "  $program_directory" <<<"$(zoren --help)"
systemd-analyze verify --man=no /lib/systemd/system/zoren-monthly-report.{service,timer}
test ! -e /etc/systemd/system/timers.target.wants/zoren-monthly-report.timer
echo "menu entry and icon; $program_directory zoren:zoren 2775; the monthly timer valid and disabled"

echo "== the console offscreen against zoren-machine, as an operator of the group zoren"
mkdir -p "$scratch/home/.config/ZOREN" "$scratch/home/runtime"
chmod 700 "$scratch/home/runtime"
# Past its first run, the transfer log on, the port on the stand-in's terminal.
cat > "$scratch/home/.config/ZOREN/zoren.conf" <<INI
[HKEY_CURRENT_USER]
zoren\\TForm1\\start_Caption=1
zoren\\Tzorennastaveni\\logfile_Checked=True

[HKEY_LOCAL_MACHINE]
Software\\ZOREN\\ComPort\\Port=$scratch/home/zoren-tty
INI
chown -R zoren:zoren "$scratch/home"
start_as_operator "$scratch/machine.out" /usr/bin/zoren-machine --link "$scratch/home/zoren-tty"
machine=$started
for _ in $(seq 50); do [ -e "$scratch/home/zoren-tty" ] && break; sleep 0.1; done
test -e "$scratch/home/zoren-tty" || { cat "$scratch/machine.out"; exit 1; }
start_as_operator "$scratch/console.out" env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
  XDG_RUNTIME_DIR="$scratch/home/runtime" QT_QPA_PLATFORM=offscreen /usr/bin/zoren
console=$started
sleep 8
# Still running, with the machine's terminal open.
kill -0 "$console"
terminal=$(head -n 1 "$scratch/machine.out")
grep -q -- "-> $terminal\$" <<<"$(ls -l "/proc/$console/fd")"
kill "$console" "$machine"
wait "$console" "$machine" || true
machine= console=
cat "$scratch/console.out"
# Nothing said but the offscreen platform's note about a window manager's hints.
if grep -vx 'This plugin does not support propagateSizeHints()' "$scratch/console.out"; then
  echo "the console reported the lines above" >&2
  exit 1
fi
for file in ZOREDATA.DBF ZDROJ.DBF MAKAC.DBF Logfile.zoren; do
  test "$(stat -c '%U:%G' "$program_directory/$file")" = "zoren:zoren"
  test "$(stat -c '%A' "$program_directory/$file" | cut -c6)" = w  # group-writable
done
grep -q "^Program spušťen dne" <<<"$(iconv -f cp1250 -t utf-8 "$program_directory/Logfile.zoren")"
echo "ran 8 s with $terminal open; made its tables and transfer log, group-writable, in $program_directory"

echo "== zoren-report and the monthly report job on demonstration countings"
install -m 755 "$build/tools/zoren-demo-data/zoren-demo-data" "$scratch/"
as_operator "$scratch/zoren-demo-data" "$program_directory" --countings
first=$(date -d "$(date +%Y-%m-01) -1 month" +%F)
last=$(date -d "$(date +%Y-%m-01) -1 day" +%F)
as_operator env HOME="$scratch/home" zoren-report sums "$program_directory" --from "$first" --to "$last" \
  --pdf "$scratch/home/sums.pdf"
grep -q "Automat 1" <<<"$(pdftotext "$scratch/home/sums.pdf" -)"
unit=/lib/systemd/system/zoren-monthly-report.service
report_directory=$(sed -n 's/^Environment=ZOREN_REPORT_DIRECTORY=//p' "$unit")
as_operator env ZOREN_REPORT_DIRECTORY="$report_directory" XDG_CACHE_HOME="$scratch/home/.cache" \
  "$(sed -n 's/^ExecStart=//p' "$unit")"
grep -q "Pokladna 3" <<<"$(pdftotext "$report_directory/sums-${first%-01}.pdf" -)"
echo "sums of $first to $last; the job wrote $report_directory/sums-${first%-01}.pdf"

echo "== upgrade, removal and purge keep the tables"
tables=$(fingerprint)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$package" >/dev/null
test "$(fingerprint)" = "$tables"
test "$(stat -c '%U:%G %a' "$program_directory")" = "zoren:zoren 2775"
apt-get remove -y -qq zoren >/dev/null
test ! -e /usr/bin/zoren
test "$(fingerprint)" = "$tables"
apt-get purge -y -qq zoren >/dev/null
test "$(fingerprint)" = "$tables"
test -f "$report_directory/sums-${first%-01}.pdf"
echo "tables unchanged after the upgrade, the removal and the purge"
