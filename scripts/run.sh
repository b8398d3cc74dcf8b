#!/usr/bin/env bash
# Runs the console against the machine stand-in. Meant for a fresh Debian 12 machine as root;
# later runs reuse the installed packages, the build and the demonstration directory.
#
# The console runs from a program directory of its own (demo/ beside this repository's build):
# its tables, transfer log and settings live there, apart from anything else on the machine. The
# machine stand-in serves a pseudo-terminal reached through the fixed link demo/zoren-tty, which
# the console's port settings name. With a display the console opens on it; without one it runs
# under Qt's VNC platform and the address to point a VNC viewer at is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
install_packages

build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zoren zoren-machine zoren-demo-data

demo="$root/demo"
mkdir -p "$demo/config/ZOREN"
cp "$build/shell/zoren" "$demo/zoren"
# Demonstration sources and a worker, once: later runs keep what the operator did.
[ -e "$demo/ZDROJ.DBF" ] || "$build/tools/zoren-demo-data/zoren-demo-data" "$demo"

# The console's settings for the demonstration: past its first run, the port on the stand-in.
settings="$demo/config/ZOREN/zoren.conf"
if [ ! -f "$settings" ]; then
  cat > "$settings" <<INI
[HKEY_CURRENT_USER]
zoren\\TForm1\\start_Caption=1

[HKEY_LOCAL_MACHINE]
Software\\ZOREN\\ComPort\\Port=$demo/zoren-tty
INI
fi

"$build/machine/zoren-machine" --link "$demo/zoren-tty" --coins-per-second 6 > "$demo/zoren-machine.out" &
machine=$!
trap 'kill "$machine" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$demo/zoren-tty" ] && break; sleep 0.1; done

export XDG_CONFIG_HOME="$demo/config"
cd "$demo"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the console on the display. First login: the administrator password is \"varek\"."
  ./zoren
else
  port=${ZOREN_VNC_PORT:-5900}
  echo "No display: the console runs under Qt's VNC platform."
  echo "Point a VNC viewer at localhost:$port (for example: vncviewer localhost:$port)."
  echo "First login: the administrator password is \"varek\". Stop with Ctrl+C."
  QT_QPA_PLATFORM="vnc:size=1280x800:port=$port" ./zoren
fi
