#!/usr/bin/env bash
# Idle cost of the program with only the floating strip and the tray icon
# shown (no main window), on a private X server (Xvfb, openbox, a tint2 tray):
# first alone for SECONDS (default 60), then for another SECONDS beside a bare
# Qt program repainting a 168 x 23 strip once a second, measured in the same
# window of time. Prints CPU share of one core, wake-ups per second (context
# switches of all threads) and RSS, and which of the program's threads woke.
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
start_bench_desktop

# The program from its own folder, so its settings file is this run's own.
mkdir -p "$work/program" "$work/runtime" "$work/home/caldera"
chmod 700 "$work/runtime"
# The graphics tip has been seen already: only the strip and the tray show.
printf '[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n' > "$work/home/caldera/registry.ini"
cp "$build/caldera" "$work/program/caldera"
cp -r "$build/lib" "$work/program/lib"  # the sound module, opened at the first sound
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/x
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
"$work/program/caldera" /tray /showflowwindow 2>"$work/caldera.log" &
caldera=$!
pids+=($caldera)
sleep 40  # past discovery, the first paints and the 30-s expiry of Qt's idle pool threads

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Per thread: a thread that ends between two readings would make the sum
# go backwards, so only threads alive at both ends count.
per_thread() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ < "$t/comm")" \
      "$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}' "$t/status")"
  done | sort
}
switches_between() { join "$1" "$2" | awk '{n += $5 - $3} END {print n + 0}'; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
report() {
  awk -v name="$1" -v t="$2" -v s="$3" -v r="$4" -v sec="$seconds" -v hz="$ticks" \
    'BEGIN {printf "%-22s CPU %.3f %% of one core  wake-ups %.2f /s  RSS %.1f MiB\n", name, 100 * t / hz / sec, s / sec, r / 1024}'
}

measure_alone() {
  local c0 c1
  c0=$(cpu_ticks $caldera); per_thread $caldera > "$work/alone.0"
  sleep "$seconds"
  c1=$(cpu_ticks $caldera); per_thread $caldera > "$work/alone.1"
  report "caldera alone" $((c1 - c0)) "$(switches_between "$work/alone.0" "$work/alone.1")" "$(rss_kib $caldera)"
}

echo "idle over ${seconds} s each"
measure_alone
"$work/bare_strip" &
bare=$!
pids+=($bare)
sleep 2
c0=$(cpu_ticks $caldera); b0=$(cpu_ticks $bare)
per_thread $caldera > "$work/threads.0"; per_thread $bare > "$work/bare.0"
sleep "$seconds"
c1=$(cpu_ticks $caldera); b1=$(cpu_ticks $bare)
per_thread $caldera > "$work/threads.1"; per_thread $bare > "$work/bare.1"

report "caldera beside bare" $((c1 - c0)) "$(switches_between "$work/threads.0" "$work/threads.1")" "$(rss_kib $caldera)"
report "bare Qt strip" $((b1 - b0)) "$(switches_between "$work/bare.0" "$work/bare.1")" "$(rss_kib $bare)"
echo "caldera's threads that woke beside the bare strip (per second):"
join "$work/threads.0" "$work/threads.1" |
  awk -v sec="$seconds" '$5 > $3 {printf "  %-18s %.2f\n", $2, ($5 - $3) / sec}'
kill $caldera $bare 2>/dev/null || true
