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
start_bench_desktop
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/x

# start_copy NAME HISTORY_ENABLED: the program from $work/NAME, its pid in $started.
start_copy() {
  local name=$1 enabled=$2 home="$work/$1"
  mkdir -p "$home/program/config" "$home/runtime" "$home/config/caldera"
  chmod 700 "$home/runtime"
  # The graphics tip has been seen already: only the strip and the tray show.
  printf '[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n' > "$home/config/caldera/registry.ini"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Caldera><More><History Enabled="%s"/></More></Caldera>\n' \
    "$enabled" > "$home/program/config/caldera.xml"
  cp "$build/caldera" "$home/program/caldera"
  XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config" \
    "$home/program/caldera" /tray /showflowwindow 2>"$home/caldera.log" &
  started=$!
  pids+=($started)
}

start_copy on true
on=$started
start_copy off false
off=$started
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

c0_on=$(cpu_ticks $on); c0_off=$(cpu_ticks $off)
per_thread $on > "$work/on.0"; per_thread $off > "$work/off.0"
sleep "$seconds"
c1_on=$(cpu_ticks $on); c1_off=$(cpu_ticks $off)
per_thread $on > "$work/on.1"; per_thread $off > "$work/off.1"

echo "idle over ${seconds} s, side by side"
for copy in on off; do
  pid=${!copy}
  c0=c0_$copy c1=c1_$copy
  awk -v name="history $copy" -v t="$((${!c1} - ${!c0}))" -v s="$(switches_between "$work/$copy.0" "$work/$copy.1")" \
    -v r="$(rss_kib "$pid")" -v sec="$seconds" -v hz="$ticks" \
    'BEGIN {printf "%-12s CPU %.3f %% of one core  wake-ups %.2f /s  RSS %.1f MiB\n", name, 100 * t / hz / sec, s / sec, r / 1024}'
done
for copy in on off; do
  echo "threads that woke, history $copy (per second):"
  join "$work/$copy.0" "$work/$copy.1" |
    awk -v sec="$seconds" '$5 > $3 {printf "  %-18s %.2f\n", $2, ($5 - $3) / sec}'
done
store="$work/on/program/config/history.sqlite"
if [ -f "$store" ]; then
  echo "store of the copy with history on: $(du -k "$store" "$store-wal" 2>/dev/null | awk '{n += $1} END {print n}') KiB"
fi
[ -e "$work/off/program/config/history.sqlite" ] && echo "the copy with history off wrote a store!" >&2
kill $on $off 2>/dev/null || true
