#!/usr/bin/env bash
# Idle cost of the program with only the floating strip and the tray icon
# shown (no main window), on a private X server (Xvfb, openbox, a tint2 tray):
# first alone for SECONDS (default 60), then for another SECONDS beside a bare
# Qt program repainting a 168 x 23 strip once a second, measured in the same
# window of time. Prints CPU share of one core, wake-ups per second (context
# switches of all threads) and RSS, and which of the program's threads woke.
# With psensor installed, it runs beside them in the second stretch.
#   tests/bench/idle_cost.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=$(cd "${1:?usage: idle_cost.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/caldera-idle-XXXXXX)
pids=()
cleanup() {
  # The clients first, the X server last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The yardstick, built here so the measurement needs no bench build.
c++ -std=c++20 -O2 -fPIC "$here/bare_strip_qt.cpp" -o "$work/bare_strip" $(pkg-config --cflags --libs Qt6Widgets)

. "$(dirname "$0")/bench_desktop.sh"
. "$(dirname "$0")/process_figures.sh"
start_bench_desktop

start_program_copy "$work"
caldera=$started
sleep 40  # past discovery, the first paints and the 30-s expiry of Qt's idle pool threads

echo "idle over ${seconds} s each"
measure_side_by_side "caldera alone" $caldera
"$work/bare_strip" &
bare=$!
pids+=($bare)
peer=()
if peer_command=$(psensor_command); then
  # shellcheck disable=SC2086
  $peer_command >/dev/null 2>&1 &
  pids+=($!)
  peer=(psensor $!)
  sleep 20  # past its first readings
fi
sleep 2
measure_side_by_side "caldera beside bare" $caldera "bare Qt strip" $bare "${peer[@]}"
kill $caldera $bare "${peer[@]:1}" 2>/dev/null || true
