#!/usr/bin/env bash
# Measures the window program under its own Xvfb (640 x 480): the CPU an idle polling loop
# takes over 5 s, the frames per second while it draws all the time, the input-to-screen
# latency of xdotool moves, and the display benchmark with the SDL present.
#
#   tests/window_program/measure_window.sh build/default
set -euo pipefail
build=${1:-build/default}
program=$build/tests/window_program/window_program
work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
ticks=$(getconf CLK_TCK)

cpu_seconds() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }

"$program" >"$work/idle.out" 2>&1 &
pid=$!
until grep -q '^mode ' "$work/idle.out"; do sleep 0.05; done
before=$(cpu_seconds $pid); start=$(date +%s.%N)
sleep 5
after=$(cpu_seconds $pid); end=$(date +%s.%N)
echo "idle polling loop: $(echo "scale=2; 100 * ($after - $before) / ($end - $start)" | bc) % of a core over 5 s"
"$build/bench/display/input_latency" 20 | tail -1
kill -TERM $pid; wait $pid || true

"$program" --draw >"$work/draw.out" 2>&1 &
pid=$!
until [ "$(grep -c '^frames ' "$work/draw.out")" -ge 6 ]; do sleep 0.2; done
echo "drawing all the time: frames per second $(grep '^frames ' "$work/draw.out" | tail -5 | awk '{printf "%s ", $2}')"
before=$(cpu_seconds $pid); sleep 2; after=$(cpu_seconds $pid)
echo "  (CPU while drawing: $(echo "scale=1; 100 * ($after - $before) / 2" | bc) % of a core)"
kill -TERM $pid; wait $pid || true

"$build/bench/display/display_bench" --benchmark_min_time=0.2 2>/dev/null | grep BM_
