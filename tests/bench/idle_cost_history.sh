#!/usr/bin/env bash
# Idle cost of keeping the history: two copies of the program with only the
# floating strip and the tray icon shown, one keeping its history (on, the
# default) and one with More/History switched off, side by side on a private
# X server (Xvfb, openbox, a tint2 tray) and measured over the same SECONDS
# (default 180: three of the history's one-minute writes). Each copy runs
# from a folder of its own, so each has its own settings file, store and
# single-instance socket. Prints per copy the CPU share of one core, the
# wake-ups per second (context switches of all threads), RSS, the threads
# that woke, and the size of the store the first one wrote.
#   tests/bench/idle_cost_history.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=$(cd "${1:?usage: idle_cost_history.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-180}
work=$(mktemp -d /tmp/caldera-idle-history-XXXXXX)
pids=()
cleanup() {
  # The clients first, the X server last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/bench_desktop.sh"
. "$(dirname "$0")/process_figures.sh"
start_bench_desktop

history_settings() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Caldera><More><History Enabled="%s"/></More></Caldera>' "$1"
}
start_program_copy "$work/on" "$(history_settings true)"
on=$started
start_program_copy "$work/off" "$(history_settings false)"
off=$started
sleep 40  # past discovery, the first paints and the 30-s expiry of Qt's idle pool threads

echo "idle over ${seconds} s, side by side"
measure_side_by_side "history on" $on "history off" $off
store="$work/on/program/config/history.sqlite"
if [ -f "$store" ]; then
  echo "store of the copy with history on: $(du -k "$store" "$store-wal" 2>/dev/null | awk '{n += $1} END {print n}') KiB"
fi
[ -e "$work/off/program/config/history.sqlite" ] && echo "the copy with history off wrote a store!" >&2
kill $on $off 2>/dev/null || true
