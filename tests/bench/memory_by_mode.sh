#!/usr/bin/env bash
# Memory of the program in each of its start modes, beside a bare Qt window,
# all on one private X server (Xvfb, openbox, a tint2 tray) in the same run:
# the main window, the floating strip with the tray icon ("/tray
# /showflowwindow"), and hidden as a data provider ("-hide"). With a second
# build folder the same modes of that build are measured in the same run, so
# a change can be set beside the build before it. Prints, per process, RSS,
# its anonymous part (the heap, the threads' stacks and the pictures) and the
# part of RSS in mapped libraries, after SETTLE seconds (default 20). With
# psensor installed it is measured in the same run too. With ROUNDS, the
# same processes are read again ROUNDS times EVERY seconds apart (default
# 600), each line with its growth since the first reading: flat is within
# 1 MiB.
#   tests/bench/memory_by_mode.sh BUILD_DIR [OTHER_BUILD_DIR|""] [SETTLE] [ROUNDS] [EVERY]
set -euo pipefail

build=$(cd "${1:?usage: memory_by_mode.sh BUILD_DIR [OTHER_BUILD_DIR|\"\"] [SETTLE] [ROUNDS] [EVERY]}" && pwd)
other=${2:-}
[ -n "$other" ] && other=$(cd "$other" && pwd)
settle=${3:-20}
rounds=${4:-0}
every=${5:-600}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/caldera-memory-XXXXXX)
pids=()
cleanup() {
  # The clients first, the X server last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The yardstick, built here so the measurement needs no test build.
c++ -std=c++20 -O2 -fPIC "$here/../support/bare_qt_window/bare_qt_window.cpp" -o "$work/bare_window" \
  $(pkg-config --cflags --libs Qt6Widgets)

. "$(dirname "$0")/bench_desktop.sh"
start_bench_desktop
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/caldera-memory-bus
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# One program copy per build and mode, each with a folder and settings of its
# own; the graphics tip has been seen already, so only the mode's windows show.
declare -A started
start() {  # label, build, arguments...
  local label=$1 from=$2
  shift 2
  local dir="$work/$label"
  mkdir -p "$dir/program" "$dir/home/caldera" "$dir/runtime"
  chmod 700 "$dir/runtime"
  printf '[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n' > "$dir/home/caldera/registry.ini"
  cp "$from/caldera" "$dir/program/caldera"
  cp -r "$from/lib" "$dir/program/lib"  # the sound module, opened at the first sound
  XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home" "$dir/program/caldera" "$@" 2>"$dir/err" &
  pids+=($!)
  started[$label]=$!
}

# Each instance is single per user (its runtime folder), so all run at once.
modes=("main window|" "strip + tray|/tray /showflowwindow" "-hide|-hide")
builds=("$build")
[ -n "$other" ] && builds+=("$other")
labels=()
for b in "${!builds[@]}"; do
  for m in "${modes[@]}"; do
    label="b${b}-$(echo "${m%%|*}" | tr -c 'a-z0-9' '_')"
    # shellcheck disable=SC2086
    start "$label" "${builds[b]}" ${m#*|}
    labels+=("$label|${builds[b]}|${m%%|*}")
    sleep 1
  done
done
"$work/bare_window" 2>/dev/null &
bare=$!
pids+=($bare)
peer=
if peer_command=$(psensor_command); then
  # shellcheck disable=SC2086
  $peer_command >/dev/null 2>&1 &
  peer=$!
  pids+=($peer)
fi
sleep "$settle"

kib() {  # pid, smaps_rollup field
  awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/smaps_rollup"
}
row() {  # name, pid
  local rss anon
  rss=$(kib "$2" Rss)
  anon=$(kib "$2" Anonymous)
  awk -v n="$1" -v r="$rss" -v a="$anon" -v bare="$bare_rss" \
    'BEGIN { printf "%-58s RSS %6.1f MiB (%.2f x bare)  anonymous %6.1f MiB  mapped files %6.1f MiB\n", n, r / 1024, r / bare, a / 1024, (r - a) / 1024 }'
}
bare_rss=$(kib "$bare" Rss)
echo "memory after ${settle} s, all on one X server:"
row "bare Qt window" "$bare"
[ -z "$peer" ] || row "psensor" "$peer"
declare -A first
for entry in "${labels[@]}"; do
  IFS='|' read -r label from mode <<< "$entry"
  pid=${started[$label]}
  if [ ! -d "/proc/$pid" ]; then
    echo "$mode ($from): ended early" >&2
    cat "$work/$label/err" >&2
    continue
  fi
  row "$mode  ($from)" "$pid"
  first[$label]=$(kib "$pid" Rss)
done

growth() {  # name, pid, first RSS in KiB
  awk -v n="$1" -v r="$(kib "$2" Rss)" -v f="$3" 'BEGIN { printf "  %-56s RSS %6.1f MiB  %+7.2f MiB\n", n, r / 1024, (r - f) / 1024 }'
}
bare_first=$bare_rss
peer_first=
[ -z "$peer" ] || peer_first=$(kib "$peer" Rss)
for round in $(seq "$rounds"); do
  sleep "$every"
  echo "after $((round * every)) s more:"
  growth "bare Qt window" "$bare" "$bare_first"
  [ -z "$peer" ] || growth "psensor" "$peer" "$peer_first"
  for entry in "${labels[@]}"; do
    IFS='|' read -r label from mode <<< "$entry"
    [ -n "${first[$label]:-}" ] && [ -d "/proc/${started[$label]}" ] || continue
    growth "$mode  ($from)" "${started[$label]}" "${first[$label]}"
  done
done
