# Sourced by the desktop benchmarks: an Xvfb of the benchmark's own with
# openbox and a tint2 tray, DISPLAY exported. Needs $work (a folder) and
# the array pids (the benchmark's cleanup ends them in reverse order).
start_bench_desktop() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  printf 'panel_items = S\npanel_position = bottom center horizontal\npanel_size = 100%% 30\nsystray_icon_size = 22\n' \
    > "$work/tint2.conf"
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  tint2 -c "$work/tint2.conf" >/dev/null 2>&1 &
  pids+=($!)
  sleep 2
}
