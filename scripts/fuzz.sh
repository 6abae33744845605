#!/usr/bin/env bash
# The fuzz targets, built with clang as libFuzzer programs over instrumented libraries
# (AddressSanitizer and UndefinedBehaviorSanitizer on), in build-asan/: the same build
# runs the tests under the sanitizers (scripts/setup.sh test).
#   scripts/fuzz.sh                  list the fuzz targets, one per line
#   scripts/fuzz.sh TARGET SECONDS   build TARGET and run it on its seeds for SECONDS;
#                                    exits non-zero on a finding (kept in build-asan/findings/)
#   scripts/fuzz.sh --all SECONDS    the same for every target in turn (the CI smoke run)
#   scripts/fuzz.sh --configure      only configure build-asan/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir=build-asan

configure() {
  # A folder configured with another compiler cannot switch to clang in place.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQVT_FUZZ=ON -DQVT_ASAN=ON \
    -DQVT_WERROR=OFF -DQVT_BUILD_BENCHMARKS=OFF >/dev/null
}

targets() { cut -d' ' -f1 "$dir/fuzz_targets.txt" | sed '/^$/d'; }

run_one() {  # run_one TARGET SECONDS
  local target=$1 seconds=$2 seeds
  seeds=$(awk -v t="$target" '$1 == t { print $2 }' "$dir/fuzz_targets.txt")
  if [ -z "$seeds" ]; then
    echo "fuzz.sh: no fuzz target '$target' (scripts/fuzz.sh lists them)" >&2
    return 2
  fi
  # New inputs go to a scratch corpus, so the checked-in seeds stay as they are.
  local corpus="$dir/corpus/$target" findings="$dir/findings"
  mkdir -p "$corpus" "$findings"
  echo "fuzzing $target for $seconds s (seeds: ${seeds#"$top"/})"
  "$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" "$seeds"
}

if [ $# -eq 0 ]; then
  configure
  targets
  exit 0
fi

case "$1" in
  --configure)
    configure
    ;;
  --all)
    seconds=${2:?usage: $0 --all SECONDS}
    configure
    mapfile -t all < <(targets)
    cmake --build "$dir" -j "$(nproc)" --target "${all[@]}"
    for t in "${all[@]}"; do run_one "$t" "$seconds"; done
    ;;
  *)
    target=$1
    seconds=${2:?usage: $0 TARGET SECONDS}
    configure
    if ! targets | grep -qx "$target"; then
      echo "fuzz.sh: no fuzz target '$target' (scripts/fuzz.sh lists them)" >&2
      exit 2
    fi
    cmake --build "$dir" -j "$(nproc)" --target "$target"
    run_one "$target" "$seconds"
    ;;
esac
