#!/usr/bin/env bash
# What the window costs a user, set against SDL programs of our own that do the same work
# (bench/display/minimal_sdl): on an X server of 640 x 480 and one of 1920 x 1080 (black
# root, no window manager), the driver starts scribble and the references on the present
# path Karn chooses here, draws with the left button held, moves the pointer, and ends each
# with Escape. The programs take turns, round after round (scribble and the same-work
# reference in alternating order, then the naive one), on one processor; the X server and
# the driver share the other of the pair. Every figure is the median of the rounds, the ratio
# the median of the rounds' ratios with their spread. The references:
#   same work  minimal_sdl PATH-changed: the changed rectangle converted and sent, at most
#              60 frames a second, the pointer drawn with exclusive or (the goals' reference)
#   naive      minimal_sdl PATH: the whole page converted and the whole window sent each frame
# Then each program once on the other path, for comparison.
#
#   bench/display/window_cost.sh [BUILD_DIR] [ROUNDS] [LATENCY_SAMPLES] [SECONDS]
#                                                default build/default, 5, 40, 2 s
set -euo pipefail
build=${1:-build/default}
rounds=${2:-5}
samples=${3:-40}
seconds=${4:-2}
. "$(dirname "$0")/../support/rounds.sh"
. "$(dirname "$0")/window_setup.sh"

# measure FILE COMMAND...: the driver's figures into $work/FILE
measure() {
  local file=$1
  shift
  if ! DISPLAY=$display on_helper_core "$driver" --samples "$samples" --seconds "$seconds" \
    --server-pid "$server" -- taskset -c "$program_core" "$@" >"$work/$file" 2>>"$work/log"; then
    echo "window_cost: the driver failed on $file:" >&2
    tail -n 5 "$work/log" >&2
    exit 1
  fi
}

# Karn on the path it chooses here, or on the renderer as SDL_RENDER_DRIVER forces it.
karn_on() {
  if [ "$1" = "$chosen" ]; then
    (unset SDL_RENDER_DRIVER; measure "$2" "$scribble")
  else
    SDL_RENDER_DRIVER=$forced measure "$2" "$scribble"
  fi
}

for size in 640x480 1920x1080; do
  start_screen "$size"
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
      karn_on "$chosen" "$size.karn.$round"
      measure "$size.same.$round" "$reference" "$chosen-changed"
    else
      measure "$size.same.$round" "$reference" "$chosen-changed"
      karn_on "$chosen" "$size.karn.$round"
    fi
    measure "$size.naive.$round" "$reference" "$chosen"
  done
  karn_on "$other" "$size.karn_other.1"
  measure "$size.same_other.1" "$reference" "$other-changed"
  stop_screen
done

table() {
  local size=$1 k=$2 r=$3 n=$4 goals=$5 cpu_cap="karn<=12"
  if [ "$size" = 1920x1080 ]; then cpu_cap="karn<=30"; fi
  goal() { if [ "$goals" = yes ]; then echo "$1"; fi; }
  paired_header
  paired_row "CPU while drawing, program (% of a core)" drawing_cpu_percent "$k" "$r" "$n" "$(goal "$cpu_cap")"
  paired_row "CPU while drawing, X server (%)" drawing_server_cpu_percent "$k" "$r" "$n"
  paired_row "CPU while drawing, program + X server (%)" drawing_total_cpu_percent "$k" "$r" "$n" "$(goal "<=0.9")"
  paired_row "frames/s while drawing" drawing_fps "$k" "$r" "$n"
  paired_row "wake-ups a second while drawing, program" drawing_wakeups_per_s "$k" "$r" "$n"
  paired_row "CPU per frame, program + server (ms)" drawing_total_cpu_per_frame_ms "$k" "$r" "$n"
  paired_row "pixels damaged per frame (thousands)" drawing_damage_kpx_per_frame "$k" "$r" "$n"
  paired_row "CPU pointer moving, program + server (%)" moving_total_cpu_percent "$k" "$r" "$n"
  if [ "$size" = 1920x1080 ]; then
    paired_row "motion -> pixel, median (ms)" latency_median_ms "$k" "$r" "$n" "$(goal "<=1.0")"
  else
    paired_row "motion -> pixel, median (ms)" latency_median_ms "$k" "$r" "$n"
  fi
  paired_row "motion -> pixel, p90 (ms)" latency_p90_ms "$k" "$r" "$n"
  paired_row "exec -> first damage (ms)" first_damage_ms "$k" "$r" "$n"
  paired_row "exec -> first band pixel (ms)" band_pixel_ms "$k" "$r" "$n"
}

renderer=$(sed -n 's/^minimal_sdl: renderer //p' "$work/log" | sort -u | paste -sd, -)
echo "Window cost: scribble against minimal_sdl, $rounds rounds of $samples latency samples,"
echo "$seconds s of drawing and of moving at 1000 motions/s; programs on CPU $program_core, X server"
echo "and driver on CPU $helper_core. Path chosen here: $chosen ($why); SDL's default renderer:"
echo "${renderer:-?}. Start-up calibration $calibration ms (start_cost.sh measures the start)."
for size in 640x480 1920x1080; do
  echo
  echo "$size, $chosen path, against the same work (minimal_sdl $chosen-changed):"
  table "$size" "$work/$size.karn" "$work/$size.same" "$rounds" yes
  echo
  echo "$size, $chosen path, against the naive reference (minimal_sdl $chosen, whole window a frame):"
  table "$size" "$work/$size.karn" "$work/$size.naive" "$rounds" no
  echo
  echo "$size, $other path, one run each (Karn with SDL_RENDER_DRIVER=$forced, minimal_sdl $other-changed):"
  table "$size" "$work/$size.karn_other" "$work/$size.same_other" 1 no
done
runs=$(ls "$work"/*.karn* "$work"/*.same* "$work"/*.naive* | wc -l)
escapes=$(cat "$work"/*.karn* "$work"/*.same* "$work"/*.naive* | grep -c '^escape_ends_it yes' || true)
echo
echo "Escape ended $escapes of $runs runs."
