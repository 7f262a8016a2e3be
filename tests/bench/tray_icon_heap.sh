#!/usr/bin/env bash
# The heap with the tray icon over HOURS simulated hours (default 4) of one
# new tray picture a second, on a private X server (Xvfb, openbox, a tint2
# tray that embeds the icon and draws every picture): first with the
# program's own icon engine, then with plain QIcons of pixmaps for
# comparison, in the same run. Flat means within 1 MiB after the first hour.
#   tests/bench/tray_icon_heap.sh BUILD_DIR [HOURS] [ICONS_PER_HOUR]
set -euo pipefail

build=$(cd "${1:?usage: tray_icon_heap.sh BUILD_DIR [HOURS] [ICONS_PER_HOUR]}" && pwd)
hours=${2:-4}
per_hour=${3:-3600}
program=$build/tests/tray_icon_heap
[ -x "$program" ] || { echo "tray_icon_heap: $program is not built" >&2; exit 1; }
work=$(mktemp -d /tmp/caldera-tray-heap-XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/bench_desktop.sh"
start_bench_desktop
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/caldera-tray-heap-bus XDG_RUNTIME_DIR=$work
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

"$program" ours "$hours" "$per_hour"
"$program" qt "$hours" "$per_hour"
