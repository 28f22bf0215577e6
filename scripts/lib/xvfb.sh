# Sourced by the project's commands: when there is no display, starts a virtual X server for
# the rest of the command and stops it again when the command ends.
zib_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  zib_xvfb_pid=$!
  trap 'kill "$zib_xvfb_pid" 2>/dev/null; wait "$zib_xvfb_pid" 2>/dev/null' EXIT
  local tries=0
  until [ -s "$number_file" ]; do   # the server writes its display number once it is ready
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$zib_xvfb_pid" 2>/dev/null; then
      echo "The virtual X server did not start." >&2
      exit 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
}
