# Sourced by the scripts that set a program against a reference in rounds (A B, B A, ...):
# the pair of processors they run on and the table of figures, each the median of the rounds
# with the rounds' ratios' spread and the goal check beside it.
#
# The first two processors the script may run on (taskset chooses them: make bench runs the
# scripts on BENCH_CORES) become program_core, where the programs measured run one after the
# other, and helper_core, where X servers, terminals and drivers run. `on_program_core` and
# `on_helper_core` start a command there.

allowed_cores() {
  local list
  list=$(taskset -pc $$ | sed 's/.*: //')
  local IFS=,
  for part in $list; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
mapfile -t cores < <(allowed_cores)
program_core=${cores[0]}
helper_core=${cores[1]:-${cores[0]}}
on_program_core() { taskset -c "$program_core" "$@"; }
on_helper_core() { taskset -c "$helper_core" "$@"; }

# value FILE KEY: the figure KEY of a driver's output.
value() { awk -v k="$2" '$1 == k {print $2}' "$1"; }

# paired_row LABEL KEY KARN_PREFIX REFERENCE_PREFIX ROUNDS [GOAL]: the figure KEY of the
# rounds' files PREFIX.1 .. PREFIX.ROUNDS. GOAL is "<=X" for the median ratio, or "karn<=X"
# for Karn's own median.
paired_row() {
  local label=$1 key=$2 karn=$3 reference=$4 rounds=$5 goal=${6:-} i
  for i in $(seq "$rounds"); do
    echo "$(value "$karn.$i" "$key") $(value "$reference.$i" "$key")"
  done | awk -v l="$label" -v g="$goal" '
    function median(a, n,    i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) {
        t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
      }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    NF == 2 { ++n; k[n] = $1; r[n] = $2; if ($2 <= 0) zero = 1; else q[n] = $1 / $2 }
    END {
      if (n == 0) { printf "| %-42s | %9s | %9s | %5s | %-11s | %-16s |\n", l, "-", "-", "-", "", ""; exit }
      km = median(k, n); rm = median(r, n)
      ratio = "-"; range = "-"
      if (!zero) {
        low = high = q[1]
        for (i = 2; i <= n; ++i) { if (q[i] < low) low = q[i]; if (q[i] > high) high = q[i] }
        qm = median(q, n); ratio = sprintf("%.2f", qm); range = sprintf("%.2f-%.2f", low, high)
      }
      verdict = ""
      if (g ~ /^karn<=/) { limit = substr(g, 7) + 0; verdict = g " " (km <= limit ? "met" : "MISSED") }
      else if (g ~ /^<=/) { limit = substr(g, 3) + 0; verdict = g " " (!zero && qm <= limit ? "met" : "MISSED") }
      printf "| %-42s | %9.3g | %9.3g | %5s | %-11s | %-16s |\n", l, km, rm, ratio, range, verdict
    }'
}

paired_header() {
  printf "| %-42s | %9s | %9s | %5s | %-11s | %-16s |\n" "figure (median of the rounds)" \
    "Karn" "reference" "ratio" "spread" "goal"
  echo "|--------------------------------------------|-----------|-----------|-------|-------------|------------------|"
}
