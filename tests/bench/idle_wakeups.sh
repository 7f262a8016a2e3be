#!/usr/bin/env bash
# Idle cost of the program with its main window shown, beside a bare Qt window
# that repaints 20 texts and a polyline each second, both on the same X server
# over the same interval. Counts the wake-ups of every thread of each process
# (voluntary context switches: each one is a sleep that ended) and the CPU
# time used, and the wake-ups of each program's UI (main) thread alone.
#   tests/bench/idle_wakeups.sh [BUILD_DIR] [SECONDS]   (defaults: build/dev, 60)
# Runs under its own Xvfb and openbox when no DISPLAY is set.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
seconds=${2:-60}
settle=40  # past the 30-s expiry of the start-up picture decoders' pool threads

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$seconds"
fi

program=$build/caldera
bare=$build/tests/support/bare_qt_window/caldera_bare_qt_window
for f in "$program" "$bare"; do
  [ -x "$f" ] || { echo "idle_wakeups: $f is not built" >&2; exit 1; }
done

work=$(mktemp -d /tmp/caldera-idle-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/run" "$work/config" "$work/program"
# A copy of its own, so the settings file it writes stays in this folder.
cp "$program" "$work/program/caldera"
# The sound module, opened at the first sound.
[ -d "$(dirname "$program")/lib" ] && cp -r "$(dirname "$program")/lib" "$work/program/lib"
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/caldera-idle-bus
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 & pids+=($!)
  sleep 1
fi
XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config "$work/program/caldera" 2>"$work/caldera.err" &
caldera_pid=$!; pids+=("$caldera_pid")
"$bare" 2>"$work/bare.err" &
bare_pid=$!; pids+=("$bare_pid")
sleep "$settle"

wakeups() {  # pid: voluntary context switches summed over its threads
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
ui_wakeups() {  # pid: voluntary context switches of its main thread
  awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/"$1"/task/"$1"/status
}
cpu_ticks() {  # pid: user + system clock ticks
  awk '{ print $14 + $15 }' /proc/"$1"/stat
}
rss_kib() {
  awk '/^VmRSS/ { print $2 }' /proc/"$1"/status
}

for pid in "$caldera_pid" "$bare_pid"; do
  [ -d /proc/"$pid" ] || { echo "idle_wakeups: a process ended early" >&2; cat "$work"/*.err >&2; exit 1; }
done
w0_c=$(wakeups "$caldera_pid"); w0_b=$(wakeups "$bare_pid")
t0_c=$(cpu_ticks "$caldera_pid"); t0_b=$(cpu_ticks "$bare_pid")
u0_c=$(ui_wakeups "$caldera_pid"); u0_b=$(ui_wakeups "$bare_pid")
sleep "$seconds"
w1_c=$(wakeups "$caldera_pid"); w1_b=$(wakeups "$bare_pid")
u1_c=$(ui_wakeups "$caldera_pid"); u1_b=$(ui_wakeups "$bare_pid")
t1_c=$(cpu_ticks "$caldera_pid"); t1_b=$(cpu_ticks "$bare_pid")
hz=$(getconf CLK_TCK)

report() {  # name, wake-ups before/after, ticks before/after, pid, UI thread's wake-ups before/after
  awk -v name="$1" -v w0="$2" -v w1="$3" -v t0="$4" -v t1="$5" -v s="$seconds" -v hz="$hz" -v rss="$(rss_kib "$6")" \
    -v u0="$7" -v u1="$8" \
    'BEGIN { printf "%-16s %7.2f wake-ups/s (UI thread %5.2f/s)  %6.3f %% CPU  %6.1f MB RSS\n", name, (w1 - w0) / s,
             (u1 - u0) / s, 100 * (t1 - t0) / hz / s, rss / 1024 }'
}
echo "idle over ${seconds} s after ${settle} s settling, main window shown:"
report caldera "$w0_c" "$w1_c" "$t0_c" "$t1_c" "$caldera_pid" "$u0_c" "$u1_c"
report "bare Qt window" "$w0_b" "$w1_b" "$t0_b" "$t1_b" "$bare_pid" "$u0_b" "$u1_b"
