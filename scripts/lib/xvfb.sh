# Sourced by the project's commands (after deps.sh): virtual X servers for the rest of the
# command, stopped again when the command ends.

# Starts a virtual X server and sets zib_xvfb_display to its display (":N").
zib_start_xvfb() {
  local number_file pid tries=0
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  pid=$!
  zib_on_exit "kill $pid 2>/dev/null; wait $pid 2>/dev/null"
  until [ -s "$number_file" ]; do   # the server writes its display number once it is ready
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "The virtual X server did not start." >&2
      exit 1
    fi
    sleep 0.1
  done
  zib_xvfb_display=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
}

# When there is no display, starts a virtual X server for the rest of the command.
zib_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  zib_start_xvfb
  export DISPLAY=$zib_xvfb_display
}
