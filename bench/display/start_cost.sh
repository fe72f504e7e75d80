#!/usr/bin/env bash
# Exec to the first band pixel, scribble against minimal_sdl doing the same work on the same
# present path: on an X server of 640 x 480 and one of 1920 x 1080 (black root, no window
# manager), the driver starts scribble and the reference in turn (alternating which goes
# first), waits for the colour band and ends each with Escape. The programs run on one
# processor, the X server and the driver on the other of the pair; each figure is the median
# of the rounds, the ratio the median of the rounds' ratios with their spread. scribble's
# start-up includes the timing library's clock measurement (calibration_time, printed).
#
#   bench/display/start_cost.sh [BUILD_DIR] [ROUNDS]        default build/default, 9
set -euo pipefail
build=${1:-build/default}
rounds=${2:-9}
. "$(dirname "$0")/../support/rounds.sh"
. "$(dirname "$0")/window_setup.sh"

# start FILE COMMAND...: one run's figures into $work/FILE
start() {
  local file=$1
  shift
  if ! DISPLAY=$display on_helper_core "$driver" --start-only -- \
    taskset -c "$program_core" "$@" >"$work/$file" 2>>"$work/log"; then
    echo "start_cost: the driver failed on $file:" >&2
    tail -n 5 "$work/log" >&2
    exit 1
  fi
}

echo "Exec -> first band pixel: scribble against minimal_sdl $chosen-changed on the $chosen path"
echo "($why); $rounds rounds, programs on CPU $program_core, X server and driver on CPU $helper_core;"
echo "the timing library's start-up (its clock measurement) takes $calibration ms."
for size in 640x480 1920x1080; do
  start_screen "$size"
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
      (unset SDL_RENDER_DRIVER; start "$size.karn.$round" "$scribble")
      start "$size.reference.$round" "$reference" "$chosen-changed"
    else
      start "$size.reference.$round" "$reference" "$chosen-changed"
      (unset SDL_RENDER_DRIVER; start "$size.karn.$round" "$scribble")
    fi
  done
  stop_screen
  goal=
  if [ "$size" = 640x480 ]; then goal="<=1.05"; fi
  echo
  echo "$size:"
  paired_header
  paired_row "exec -> first damage (ms)" first_damage_ms "$work/$size.karn" "$work/$size.reference" "$rounds"
  paired_row "exec -> first band pixel (ms)" band_pixel_ms "$work/$size.karn" "$work/$size.reference" \
    "$rounds" "$goal"
done
