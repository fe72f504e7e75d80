# Sourced by the scripts that measure on an X screen of their own. Needs $work (a folder of
# the script's); sets $server (Xvfb's process, empty when none runs) and $display.
server=

# wait_for COMMAND...: until it succeeds, for at most 30 s.
wait_for() {
  for _ in $(seq 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "gave up waiting for: $*" >&2
  return 1
}

# start_screen WIDTHxHEIGHT: Xvfb on a free display number, black root, no window manager; on
# $helper_core when the script set one (rounds.sh).
start_screen() {
  exec 3>"$work/display"
  ${helper_core:+taskset -c "$helper_core"} Xvfb -displayfd 3 -br -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  server=$!
  exec 3>&-
  wait_for test -s "$work/display"
  display=:$(head -n 1 "$work/display")
  rm -f "$work/display"
}

stop_screen() {
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
}
