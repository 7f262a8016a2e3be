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
. "$(dirname "$0")/process_figures.sh"
start_bench_desktop

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
metrics_settings() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Caldera>\n  <More>\n    <Metrics Enabled="%s" Listen="127.0.0.1:%s"/>\n  </More>\n</Caldera>' \
    "$1" "$port"
}
start_program_copy "$work/on" "$(metrics_settings true)"
on=$started
start_program_copy "$work/off" "$(metrics_settings false)"
off=$started
sleep 40  # past discovery, the first paints and the 30-s expiry of Qt's idle pool threads
python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), timeout=2).close()" 2>/dev/null ||
  { cat "$work/on/caldera.log" >&2; echo "idle_cost_metrics: the endpoint does not listen on $port" >&2; exit 1; }

echo "idle over ${seconds} s, side by side"
measure_side_by_side "endpoint on" $on "endpoint off" $off
