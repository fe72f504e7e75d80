#!/usr/bin/env bash
# What scribble in a web browser costs, beside the X11 window in the same run:
#   - in the page (headless chromium, page_figures.mjs): bytes per full frame and per stroke
#     frame, frames a second shown while drawing, motion event -> canvas drawn;
#   - on an X screen of 1280 x 960 (black root, no window manager), driven by
#     bench/display/window_driver (XTest in, XDamage on the root out): scribble's SDL window
#     against scribble shown by chromium in kiosk mode, end to end, and scribble's CPU while
#     drawing in each;
#   - idle: scribble's wake-ups a second with its window on an X screen, and with a tab open
#     on its page.
# Prints the figures and the goal table.
#
#   bench/browser_display/browser_cost.sh [BUILD_DIR] [SECONDS] [LATENCY_SAMPLES]
#                                                      default build/default, 4 s, 60
set -euo pipefail
build=${1:-build/default}
seconds=${2:-4}
samples=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
scribble=$(realpath "$build/apps/scribble/scribble")
driver=$(realpath "$build/bench/display/window_driver")
export KARN_PLAYWRIGHT
KARN_PLAYWRIGHT=$(realpath "$build/tests/support/browser/node_modules/playwright-core/index.mjs")
chromium=${KARN_CHROMIUM:-$(command -v chromium)}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # chromium in kiosk mode runs in a process group of its own, led by the launcher.
  if [ -s "$work/kiosk.pid" ]; then kill -- "-$(cat "$work/kiosk.pid")" 2>/dev/null || true; fi
  if [ -n "${server:-}" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
. "$here/../support/x_screen.sh"
. "$here/../support/proc_figures.sh"

# idle_wakeups PID: wake-ups a second of all its threads over $seconds seconds.
idle_wakeups() {
  local s0 s1
  sleep 1
  s0=$(switches "$1")
  sleep "$seconds"
  s1=$(switches "$1")
  awk -v s=$((s1 - s0)) -v d="$seconds" 'BEGIN {printf "%.1f\n", s / d}'
}
figure() { awk -v k="$2" '$1 == k {print $2}' "$1"; }
# address FILE: the page's address from scribble's line on the error stream.
address() { wait_for grep -q '^Open http' "$1" && sed -n 's/^Open \(http[^ ]*\) .*/\1/p' "$1"; }

# 1. In the page, headless.
KARN_DISPLAY=browser DISPLAY= WAYLAND_DISPLAY= "$scribble" >/dev/null 2>"$work/page.err" &
page_program=$!
pids+=("$page_program")
url=$(address "$work/page.err")
mkfifo "$work/page.in"
node "$here/page_figures.mjs" "$url" "$seconds" "$samples" <"$work/page.in" >"$work/page" 2>>"$work/log" &
pids+=("$!")
exec 4>"$work/page.in"
wait_for grep -q ready_for_idle "$work/page"
browser_idle=$(idle_wakeups "$page_program")
echo >&4
exec 4>&-
kill "$page_program"

# 2. The X11 window idle, on a screen of its own.
start_screen 640x480
DISPLAY=$display "$scribble" >/dev/null 2>&1 &
window_program=$!
pids+=("$window_program")
window_idle=$(idle_wakeups "$window_program")
kill "$window_program"
stop_screen

# 3. End to end on an X screen: the SDL window, then chromium in kiosk mode.
start_screen 1280x960
DISPLAY=$display "$driver" --samples "$samples" --seconds "$seconds" -- "$scribble" \
  >"$work/window" 2>>"$work/log"
cat >"$work/kiosk.sh" <<KIOSK
#!/usr/bin/env bash
# scribble's address line in, chromium in kiosk mode on it, in a process group of its own.
read -r _ url _
echo \$\$ >"$work/kiosk.pid"
exec setsid "$chromium" --kiosk --test-type --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --disable-quic \
  $([ "$(id -u)" -eq 0 ] && echo --no-sandbox) --user-data-dir="$work/profile" \
  --window-position=0,0 --window-size=1280,960 "\$url" >>"$work/log" 2>&1
KIOSK
chmod +x "$work/kiosk.sh"
DISPLAY=$display "$driver" --samples "$samples" --seconds "$seconds" -- bash -c \
  "exec env KARN_DISPLAY=browser DISPLAY= '$scribble' 2> >(DISPLAY=$display exec '$work/kiosk.sh')" \
  >"$work/kiosk" 2>>"$work/log"
kill -- "-$(cat "$work/kiosk.pid")" 2>/dev/null || true
rm -f "$work/kiosk.pid"
stop_screen

row() { printf "| %-58s | %-12s | %-26s | %s\n" "$1" "$2" "$3" "$4"; }
verdict() { awk -v v="$1" -v g="$2" "BEGIN {print (v $3 g) ? \"met\" : \"MISSED\"}"; }
full=$(figure "$work/page" full_frame_bytes)
stroke=$(figure "$work/page" stroke_frame_bytes_median)
fps=$(figure "$work/page" drawing_fps_shown)
in_page=$(figure "$work/page" motion_to_canvas_median_ms)
kiosk_latency=$(figure "$work/kiosk" latency_median_ms)
window_latency=$(figure "$work/window" latency_median_ms)
kiosk_cpu=$(figure "$work/kiosk" drawing_cpu_percent)
window_cpu=$(figure "$work/window" drawing_cpu_percent)
cpu_ratio=$(awk -v k="$kiosk_cpu" -v w="$window_cpu" 'BEGIN {printf "%.2f", (w > 0 ? k / w : 0)}')
echo "Browser cost: scribble in chromium $("$chromium" --version 2>/dev/null | awk '{print $2}') against its X11 window; $seconds s of"
echo "drawing, $samples latency samples, idle over $seconds s."
echo
echo "In the page (headless):"
sed 's/^/  /' "$work/page" | grep -v ready_for_idle
echo "On the X screen, chromium in kiosk mode:"
sed 's/^/  /' "$work/kiosk"
echo "On the X screen, the SDL window:"
sed 's/^/  /' "$work/window"
echo
row "figure" "goal" "measured" ""
row "----------------------------------------------------------" "------------" "--------------------------" "------"
row "frames a second shown in the browser while drawing" "60" "$fps" "$(verdict "$fps" 59 '>=')"
row "bytes per stroke frame (median)" "<= 200 B" "$stroke" "$(verdict "$stroke" 200 '<=')"
row "bytes per full frame" "<= 25 KB" "$full" "$(verdict "$full" 25600 '<=')"
row "motion event to canvas drawn, in the page, median (ms)" "<= 2" "$in_page" "$(verdict "$in_page" 2 '<=')"
row "end to end on an X screen, kiosk, median (ms)" "<= 10" "$kiosk_latency (window $window_latency)" "$(verdict "$kiosk_latency" 10 '<=')"
row "CPU while drawing, program (% of a core)" "<= 1.2 x window" "$kiosk_cpu (window $window_cpu: ${cpu_ratio}x)" "$(verdict "$cpu_ratio" 1.2 '<=')"
row "idle wake-ups a second" "<= window" "$browser_idle (window $window_idle)" "$(verdict "$browser_idle" "$window_idle" '<=')"
