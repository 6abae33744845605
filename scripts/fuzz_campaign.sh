#!/usr/bin/env bash
# A fuzz campaign of every target (scripts/fuzz.sh TARGET SECONDS for each), PARALLEL at
# a time (default 2), then a table of executions, corpus size and findings per target.
# Logs, corpora and findings go where scripts/fuzz.sh puts them ($QVT_FUZZ_OUT, default
# build-asan/fuzz/); the table is also written to campaign-<date>.txt there.
#   scripts/fuzz_campaign.sh SECONDS [PARALLEL] [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
seconds=${1:?usage: $0 SECONDS [PARALLEL] [TARGET...]}
parallel=${2:-2}
shift $(($# < 2 ? $# : 2))
out=${QVT_FUZZ_OUT:-$top/build-asan/fuzz}
export QVT_FUZZ_OUT=$out

if (($#)); then
  targets=("$@")
else
  mapfile -t targets < <(scripts/fuzz.sh)
fi
jobs=${QVT_FUZZ_BUILD_JOBS:-$(nproc)}
scripts/fuzz.sh --configure coverage
cmake --build build-asan -j "$jobs" --target "${targets[@]}" >/dev/null
mkdir -p "$out/logs"

echo "campaign: ${#targets[@]} targets, $seconds s each, $parallel at a time"
# Each campaign's output goes to its log; the build is done already, so the runs do not
# configure or build again.
printf '%s\n' "${targets[@]}" |
  xargs -P "$parallel" -I{} sh -c \
    'QVT_FUZZ_PREBUILT=1 scripts/fuzz.sh "$1" "$2" >"$3/logs/campaign-$1.log" 2>&1 || true' \
    _ {} "$seconds" "$out"

# Executions: the last status line of fork mode ("#<runs>: cov: ..."). Findings: the
# files in the target's findings folder (slow units are not findings).
table=$(
  printf '%-26s %12s %8s %8s %9s\n' target executions exec/s corpus findings
  for t in "${targets[@]}"; do
    log="$out/logs/campaign-$t.log"
    runs=$(grep -aoE '^#[0-9]+' "$log" | tail -n1 | tr -d '#' || true)
    corpus=$(find "$out/corpus/$t" -type f 2>/dev/null | wc -l)
    findings=$(find "$out/findings/$t" -type f ! -name 'slow-unit-*' 2>/dev/null | wc -l)
    runs=${runs:-0}
    printf '%-26s %12s %8s %8s %9s\n' "$t" "$runs" "$((runs / seconds))" "$corpus" "$findings"
  done
)
echo "$table"
echo "$table" >"$out/campaign-$(date -u +%Y%m%d-%H%M%S).txt"
