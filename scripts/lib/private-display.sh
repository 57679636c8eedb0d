# Sourced by scripts that need a desktop of their own: a private Xvfb display
# with openbox, torn down (with the work folder) when the script exits.
# Usage: start_private_display TAG   — sets $work and exports DISPLAY.
# The screen is 1920x1080 unless CARVELLE_SCREEN names another (e.g. 1440x900).

_display_pids=()
_stop_private_display() {
  local pid
  for pid in "${_display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${_display_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

start_private_display() {
  work="$(mktemp -d -t "carvelle-$1-XXXXXX")"
  trap _stop_private_display EXIT
  # Xvfb picks a free display number and writes it to the given descriptor.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${CARVELLE_SCREEN:-1920x1080}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  _display_pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  if [ ! -s "$work/display" ]; then echo "[$1] Xvfb 没有启动" >&2; cat "$work/xvfb.log" >&2; exit 1; fi
  export DISPLAY=":$(head -n1 "$work/display")"
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  _display_pids+=($!)
  sleep 0.5
}
