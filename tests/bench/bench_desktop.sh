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

# start_program_copy DIR [SETTINGS_XML]: the program from a folder of its own
# (DIR/program, with its sound module), so its settings file, runtime folder
# and single-instance socket are this copy's alone, showing only the strip
# and the tray icon (the graphics tip counts as seen). Its pid in $started.
start_program_copy() {
  local dir=$1 settings=${2:-}
  mkdir -p "$dir/program/config" "$dir/runtime" "$dir/home/caldera"
  chmod 700 "$dir/runtime"
  printf '[HKEY_CURRENT_USER\\Software\\Velmora\\Caldera]\ngraphictip=4:01000000\n' > "$dir/home/caldera/registry.ini"
  [ -z "$settings" ] || printf '%s\n' "$settings" > "$dir/program/config/caldera.xml"
  cp "$build/caldera" "$dir/program/caldera"
  cp -r "$build/lib" "$dir/program/lib"  # the sound module, opened at the first sound
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home" \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/x "$dir/program/caldera" /tray /showflowwindow 2>"$dir/caldera.log" &
  started=$!
  pids+=($started)
}

# psensor, the peer the figures are set beside, when it is installed
# (apt install psensor): with a home of its own under $work and no session
# bus, as the program runs here. Prints nothing and returns 1 without it.
psensor_command() {
  command -v psensor >/dev/null || return 1
  mkdir -p "$work/psensor-home"
  echo env HOME="$work/psensor-home" XDG_CONFIG_HOME="$work/psensor-home/.config" \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/psensor-bus psensor
}
