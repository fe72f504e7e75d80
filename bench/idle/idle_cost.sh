#!/usr/bin/env bash
# What an idle program costs, set against programs of our own that show the same screen:
# scribble on an X server of its own against minimal_sdl surface-changed (the same window
# work, bench/display), tickview in a tmux window of 80 x 25 against ticker (its screen at
# 60 frames a second, one wake-up a frame, bench/terminal). Each is started as a user would,
# left alone and measured over SECONDS seconds: wake-ups a second (context switches of all
# its threads, /proc/PID/task/*/status) and share of a core, its own and with the server
# that shows it (X server or tmux; nanoseconds on a processor from /proc/PID/task/*/schedstat).
# Program and reference take turns, round after round, on one processor; servers run on the
# other of the pair.
#
#   bench/idle/idle_cost.sh [BUILD_DIR] [ROUNDS] [SECONDS]    default build/default, 5, 4 s
set -euo pipefail
build=${1:-build/default}
rounds=${2:-5}
seconds=${3:-4}
scribble=$build/apps/scribble/scribble
window_reference=$build/bench/display/minimal_sdl
tickview=$build/apps/tickview/tickview
ticker=$build/bench/terminal/ticker
work=$(mktemp -d)
program_pid=
tmux_socket=
. "$(dirname "$0")/../support/rounds.sh"
. "$(dirname "$0")/../support/x_screen.sh"
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$tmux_socket" ]; then tmux -L "$tmux_socket" kill-server 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../support/proc_figures.sh"

# measure FILE PROGRAM_PID SERVER_PID: the idle figures over $seconds into $work/FILE
measure() {
  local file=$1 pid=$2 shown_by=$3 s0 c0 v0 s1 c1 v1
  s0=$(switches "$pid"); c0=$(cpu_ns "$pid"); v0=$(cpu_ns "$shown_by")
  sleep "$seconds"
  s1=$(switches "$pid"); c1=$(cpu_ns "$pid"); v1=$(cpu_ns "$shown_by")
  awk -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v v=$((v1 - v0)) -v d="$seconds" 'BEGIN {
    printf "wakeups_per_s %.1f\n", s / d
    printf "cpu_percent %.3f\n", 100 * c / 1e9 / d
    printf "total_cpu_percent %.3f\n", 100 * (c + v) / 1e9 / d
  }' >"$work/$file"
}

# window FILE COMMAND...: the program on the X server, idle after its first screen.
window() {
  local file=$1
  shift
  DISPLAY=$display taskset -c "$program_core" "$@" >/dev/null 2>&1 &
  program_pid=$!
  wait_for env DISPLAY="$display" sh -c "xdotool search --name 'scribble|minimal_sdl'"
  sleep 1
  measure "$file" "$program_pid" "$server"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# terminal FILE COMMAND...: the program in a tmux window of its own, idle after its first
# screen (the timer lines shown).
terminal() {
  local file=$1
  shift
  tmux_socket=idle-$$-$file
  on_helper_core tmux -L "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 \
    "taskset -c $program_core $*"
  wait_for sh -c "tmux -L $tmux_socket capture-pane -p | grep -q 'Timer #2'"
  local pid tmux_pid
  pid=$(tmux -L "$tmux_socket" list-panes -F '#{pane_pid}')
  tmux_pid=$(tmux -L "$tmux_socket" display-message -p '#{pid}')
  sleep 1
  measure "$file" "$pid" "$tmux_pid"
  tmux -L "$tmux_socket" kill-server
  tmux_socket=
}

start_screen 640x480
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    window "scribble.$round" "$scribble"
    window "window_reference.$round" "$window_reference" surface-changed
  else
    window "window_reference.$round" "$window_reference" surface-changed
    window "scribble.$round" "$scribble"
  fi
done
stop_screen
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    terminal "tickview.$round" "$tickview"
    terminal "ticker.$round" "$ticker"
  else
    terminal "ticker.$round" "$ticker"
    terminal "tickview.$round" "$tickview"
  fi
done

echo "Idle: $rounds rounds of $seconds s, programs on CPU $program_core, servers on CPU $helper_core."
echo
echo "scribble against minimal_sdl surface-changed (the same window, idle):"
paired_header
paired_row "wake-ups a second" wakeups_per_s "$work/scribble" "$work/window_reference" "$rounds"
paired_row "share of a core, program (%)" cpu_percent "$work/scribble" "$work/window_reference" "$rounds" "karn<=1"
paired_row "share of a core, program + X server (%)" total_cpu_percent "$work/scribble" "$work/window_reference" "$rounds"
echo
echo "tickview in tmux against ticker (its screen at 60 frames a second, one wake-up a frame):"
paired_header
paired_row "wake-ups a second" wakeups_per_s "$work/tickview" "$work/ticker" "$rounds" "karn<=65"
paired_row "share of a core, program (%)" cpu_percent "$work/tickview" "$work/ticker" "$rounds" "karn<=1"
paired_row "share of a core, program + tmux (%)" total_cpu_percent "$work/tickview" "$work/ticker" "$rounds"
