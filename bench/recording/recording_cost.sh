#!/usr/bin/env bash
# What recording costs a user: scribble on an X server of 640 x 480 (black root, no window
# manager), driven by bench/display/window_driver (the left button held while the pointer
# moves 1000 times a second, then the pointer alone, then Escape), in rounds that take turns
# with and without KARN_RECORD, on one processor; the X server and the driver share the other
# of the pair. The figures are the medians of the rounds, the ratios those of recording to
# not recording. Then the size of the recordings, per minute of the run, and each recording
# replayed as fast as scribble takes input, without a display: it must say nothing.
#
#   bench/recording/recording_cost.sh [BUILD_DIR] [ROUNDS] [SECONDS]
#                                     default build/default, 5, 10 s
set -euo pipefail
build=${1:-build/default}
rounds=${2:-5}
seconds=${3:-10}
. "$(dirname "$0")/../support/rounds.sh"
. "$(dirname "$0")/../display/window_setup.sh"

# measure FILE [NAME=VALUE...]: the driver's figures into $work/FILE, scribble run with the
# settings; the run's time in seconds into $work/FILE.seconds.
measure() {
  local file=$1
  shift
  local start end
  start=$(date +%s.%N)
  if ! DISPLAY=$display on_helper_core "$driver" --samples 20 --seconds "$seconds" \
    --server-pid "$server" -- taskset -c "$program_core" env "$@" "$scribble" \
    >"$work/$file" 2>>"$work/log"; then
    echo "recording_cost: the driver failed on $file:" >&2
    tail -n 5 "$work/log" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  echo "$end - $start" | bc >"$work/$file.seconds"
}

start_screen 640x480
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    measure "recording.$round" "KARN_RECORD=$work/$round.cast"
    measure "plain.$round"
  else
    measure "plain.$round"
    measure "recording.$round" "KARN_RECORD=$work/$round.cast"
  fi
done
stop_screen

echo "scribble drawing on 640 x 480 for ${seconds} s with the button held and ${seconds} s without,"
echo "$rounds rounds; program core $program_core, X server and driver on $helper_core"
echo
paired_header | sed '1s/     Karn | reference/recording |     plain/'
paired_row "CPU while drawing, program (% of a core)" drawing_cpu_percent "$work/recording" "$work/plain" "$rounds"
paired_row "CPU pointer moving, program (% of a core)" moving_cpu_percent "$work/recording" "$work/plain" "$rounds"
paired_row "frames/s while drawing" drawing_fps "$work/recording" "$work/plain" "$rounds"
paired_row "wake-ups a second while drawing, program" drawing_wakeups_per_s "$work/recording" "$work/plain" "$rounds"
paired_row "motion -> pixel, median (ms)" latency_median_ms "$work/recording" "$work/plain" "$rounds"
echo
for round in $(seq "$rounds"); do
  size=$(stat -c %s "$work/$round.cast")
  lines=$(wc -l <"$work/$round.cast")
  run=$(cat "$work/recording.$round.seconds")
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY KARN_REPLAY="$work/$round.cast" KARN_REPLAY_SPEED=0 \
    "$scribble" </dev/null 2>&1 >/dev/null) && replayed="replays: same page" || replayed="REPLAY: $said"
  awk -v r="$round" -v s="$size" -v l="$lines" -v t="$run" -v p="$replayed" 'BEGIN {
    printf "round %d: %d bytes in %d lines for %.1f s: %.0f kB a minute; %s\n", r, s, l, t, s / t * 60 / 1000, p
  }'
done
