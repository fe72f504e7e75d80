#!/usr/bin/env bash
# tickview's first whole screen beyond its two clock measurements: the program is started on
# a pseudo-terminal that answers like a terminal keeping up (bench/terminal/first_screen) and
# timed from exec to its first timer line; its own copy of the timing library's start-up
# (calibration_time_os2: the clock measurement the program makes at start-up and again for
# its screen) is timed in the same round. Each round does both on one processor; the figure
# is the median of the rounds of first screen minus two measurements.
#
#   bench/terminal/tickview_start.sh [BUILD_DIR] [ROUNDS]        default build/default, 5
set -euo pipefail
build=${1:-build/default}
rounds=${2:-5}
. "$(dirname "$0")/../support/rounds.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for round in $(seq "$rounds"); do
  first=$(on_program_core "$build/bench/terminal/first_screen" --runs 1 -- \
    "$build/apps/tickview/tickview" | awk '{print $2}')
  measurement=$(on_program_core "$build/bench/support/calibration_time_os2" | awk '{print $2}')
  echo "$first $measurement" >>"$work/rounds"
done

awk -v rounds="$rounds" -v cpu="$program_core" '
  function median(a, n,    i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) {
      t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
    }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function spread(a, n,    i, low, high) {
    low = high = a[1]
    for (i = 2; i <= n; ++i) { if (a[i] < low) low = a[i]; if (a[i] > high) high = a[i] }
    return sprintf("%.1f-%.1f", low, high)
  }
  { ++n; f[n] = $1; m[n] = $2; b[n] = $1 - 2 * $2 }
  END {
    printf "tickview start in a pseudo-terminal that answers at once, %d rounds on CPU %d:\n", rounds, cpu
    printf "| %-50s | %9s | %-13s | %-14s |\n", "figure (ms, median of the rounds)", "median", "spread", "goal"
    printf "|----------------------------------------------------|-----------|---------------|----------------|\n"
    printf "| %-50s | %9.1f | %-13s | %-14s |\n", "exec -> first whole screen", median(f, n), spread(f, n), ""
    printf "| %-50s | %9.1f | %-13s | %-14s |\n", "one clock measurement (the timing start-up)", median(m, n), spread(m, n), ""
    beyond = median(b, n)
    printf "| %-50s | %9.1f | %-13s | %-14s |\n", "first whole screen beyond two measurements", beyond, spread(b, n),
      "<=5 " (beyond <= 5 ? "met" : "MISSED")
  }' "$work/rounds"
