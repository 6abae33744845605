#!/usr/bin/env bash
# The time of the README's test command on a machine with fewer cores, predicted from the
# phase table of one run (build/setup-phases.txt, written by scripts/setup.sh).
#
#   bench/ci_time.sh [CORES] [TABLE]      (default: 2 cores, build/setup-phases.txt)
#
# A phase that kept more cores busy than the target has takes its CPU-seconds divided by
# the target's cores; a phase that used fewer (a serial link, a test that waits) keeps its
# wall time. The prediction assumes cores as fast as these and says how the phases add up
# against CI's budget of 45 minutes.
set -euo pipefail
cores=${1:-2}
table=${2:-$(dirname "$0")/../build/setup-phases.txt}
if [ ! -r "$table" ]; then
  echo "ci_time.sh: no phase table $table (run scripts/setup.sh test first)" >&2
  exit 2
fi
LC_ALL=C awk -v cores="$cores" '
  /^# cores/ { here = $3; next }
  / s wall / {
    name = $0; sub(/ +[0-9.]+ s wall.*/, "", name)
    n = split($0, f, " ")
    wall = f[n - 5] + 0; cpu = f[n - 2] + 0
    if (name == "total") { total_wall = wall; total_cpu = cpu; next }
    predicted = cpu / cores
    if (predicted < wall) predicted = wall
    sum += predicted
    printf "%-28s %8.1f s CPU %8.1f s wall on %s cores -> %8.1f s on %d\n", name, cpu, wall, here, predicted, cores
  }
  END {
    printf "%-28s %8.1f s CPU %8.1f s wall on %s cores -> %8.1f s on %d (%.1f min; budget 45 min)\n",
           "total", total_cpu, total_wall, here, sum, cores, sum / 60
  }' "$table"
