#!/usr/bin/env bash
# Time from exec to the first window on the screen, of the program's main
# window and of a bare Qt window, taken in turns on one private X server
# (Xvfb, openbox, a tint2 tray) in the same run; prints each side's median,
# fastest and slowest of RUNS starts (default 9) and their ratio; psensor's
# too, in the same turns, when it is installed.
#   tests/bench/first_window.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$(cd "${1:?usage: first_window.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/caldera-first-window-XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

c++ -std=c++20 -O2 -fPIC "$here/../support/bare_qt_window/bare_qt_window.cpp" -o "$work/bare_window" \
  $(pkg-config --cflags --libs Qt6Widgets)
c++ -std=c++20 -O2 "$here/first_window_probe.cpp" -o "$work/probe" $(pkg-config --cflags --libs xcb)

. "$here/bench_desktop.sh"
start_bench_desktop
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/caldera-first-window-bus
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# The program from a folder of its own, its settings there; the graphics tip
# has been seen already, so the main window is the first window.
mkdir -p "$work/program" "$work/runtime" "$work/home/caldera"
chmod 700 "$work/runtime"
printf '[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n' > "$work/home/caldera/registry.ini"
cp "$build/caldera" "$work/program/caldera"
cp -r "$build/lib" "$work/program/lib"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home"

# One start of each first, to warm the page cache and write the settings file.
"$work/probe" "$work/program/caldera" >/dev/null
"$work/probe" "$work/bare_window" >/dev/null
peer_command=$(psensor_command) || peer_command=
# shellcheck disable=SC2086
[ -z "$peer_command" ] || "$work/probe" $peer_command >/dev/null 2>&1
: > "$work/caldera.ms"
: > "$work/bare.ms"
: > "$work/peer.ms"
for _ in $(seq "$runs"); do
  "$work/probe" "$work/program/caldera" >> "$work/caldera.ms"
  sleep 0.5
  "$work/probe" "$work/bare_window" >> "$work/bare.ms"
  sleep 0.5
  if [ -n "$peer_command" ]; then
    # shellcheck disable=SC2086
    "$work/probe" $peer_command >> "$work/peer.ms" 2>/dev/null
    sleep 0.5
  fi
done

summary() {  # file: median fastest slowest
  sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
read -r cm cf cs <<< "$(summary "$work/caldera.ms")"
read -r bm bf bs <<< "$(summary "$work/bare.ms")"
echo "exec to first window, $runs starts each, in turns on one X server:"
printf '%-16s median %6.1f ms  (%.1f-%.1f)\n' "bare Qt window" "$bm" "$bf" "$bs"
printf '%-16s median %6.1f ms  (%.1f-%.1f)  %.2f x bare\n' "main window" "$cm" "$cf" "$cs" "$(awk -v a="$cm" -v b="$bm" 'BEGIN { print a / b }')"
if [ -s "$work/peer.ms" ]; then
  read -r pm pf ps <<< "$(summary "$work/peer.ms")"
  printf '%-16s median %6.1f ms  (%.1f-%.1f)  %.2f x bare\n' "psensor" "$pm" "$pf" "$ps" "$(awk -v a="$pm" -v b="$bm" 'BEGIN { print a / b }')"
fi
