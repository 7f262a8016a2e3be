#!/usr/bin/env bash
# Idle cost of the desktop program's metrics endpoint: two instances side by
# side on one private X server (Xvfb, openbox, a tint2 tray), each with only
# the floating strip and the tray icon shown and a settings file of its own,
# the same but for More/Metrics: one with the endpoint switched on (listening
# on a loopback port nobody scrapes), one with it off. Both are measured over
# the same SECONDS (default 60): CPU share of one core, wake-ups per second
# (context switches of all threads), RSS and thread count, and for the one
# with the endpoint on, which threads woke.
#   tests/bench/idle_cost_metrics.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=$(cd "${1:?usage: idle_cost_metrics.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
work=$(mktemp -d /tmp/caldera-idle-metrics-XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/bench_desktop.sh"
start_bench_desktop

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/x
# One instance per folder: its own runtime folder (so its own instance lock)
# and copy of the program, its settings in the copy's own config/caldera.xml.
start_instance() {
  local name=$1 enabled=$2 dir="$work/$1"
  mkdir -p "$dir/program/config" "$dir/runtime" "$dir/home/caldera"
  chmod 700 "$dir/runtime"
  printf '[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n' > "$dir/home/caldera/registry.ini"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Caldera>\n  <More>\n    <Metrics Enabled="%s" Listen="127.0.0.1:%s"/>\n  </More>\n</Caldera>\n' \
    "$enabled" "$port" > "$dir/program/config/caldera.xml"
  cp "$build/caldera" "$dir/program/caldera"
  XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home" \
    "$dir/program/caldera" /tray /showflowwindow 2>"$dir/caldera.log" &
  pids+=($!)
  eval "$name=$!"
}
start_instance on true
start_instance off false
sleep 40  # past discovery, the first paints and the 30-s expiry of Qt's idle pool threads
python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), timeout=2).close()" 2>/dev/null ||
  { cat "$work/on/caldera.log" >&2; echo "idle_cost_metrics: the endpoint does not listen on $port" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
per_thread() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ < "$t/comm")" \
      "$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}' "$t/status")"
  done | sort
}
switches_between() { join "$1" "$2" | awk '{n += $5 - $3} END {print n + 0}'; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
threads() { ls "/proc/$1/task" | wc -l; }
report() {
  awk -v name="$1" -v t="$2" -v s="$3" -v r="$4" -v n="$5" -v sec="$seconds" -v hz="$ticks" \
    'BEGIN {printf "%-14s CPU %.3f %% of one core  wake-ups %.2f /s  RSS %.1f MiB  threads %d\n", name, 100 * t / hz / sec, s / sec, r / 1024, n}'
}

echo "idle over ${seconds} s, side by side"
c0on=$(cpu_ticks $on); c0off=$(cpu_ticks $off)
per_thread $on > "$work/on.0"; per_thread $off > "$work/off.0"
sleep "$seconds"
c1on=$(cpu_ticks $on); c1off=$(cpu_ticks $off)
per_thread $on > "$work/on.1"; per_thread $off > "$work/off.1"
report "endpoint on" $((c1on - c0on)) "$(switches_between "$work/on.0" "$work/on.1")" "$(rss_kib $on)" "$(threads $on)"
report "endpoint off" $((c1off - c0off)) "$(switches_between "$work/off.0" "$work/off.1")" "$(rss_kib $off)" "$(threads $off)"
for side in on off; do
  echo "threads that woke, endpoint $side (per second):"
  join "$work/$side.0" "$work/$side.1" |
    awk -v sec="$seconds" '$5 > $3 {printf "  %-18s %.2f\n", $2, ($5 - $3) / sec}'
done
