#!/usr/bin/env bash
# The fuzz targets, built with clang as libFuzzer programs over instrumented libraries
# (AddressSanitizer and UndefinedBehaviorSanitizer on), in build-asan/: the same build
# runs the tests under the sanitizers (scripts/setup.sh test).
#
# Where a target's inputs live (beside its source, <folder>/fuzz/ of the library):
#   <folder>/fuzz/seeds/<target>/        small valid inputs to start from
#   <folder>/fuzz/regressions/<target>/  every finding, minimised (libFuzzer's
#                                        -minimize_crash), added once it is mended;
#                                        replayed by CI for ever after
# Nothing is ever written there by this script: campaigns write under $QVT_FUZZ_OUT
# (default build-asan/fuzz/): corpus/<target>/ (the inputs a campaign found, to start the
# next one from), findings/<target>/ (crash-*, leak-*, timeout-*, oom-*), logs/, and work/,
# the working folder of each run (removed after it), where the targets also keep their
# scratch folders.
#
#   scripts/fuzz.sh                  list the fuzz targets, one per line
#   scripts/fuzz.sh TARGET SECONDS   a campaign: build TARGET and fuzz it for SECONDS from
#                                    its seeds, regressions and earlier corpus, going on
#                                    after a finding (fork mode); exits non-zero when
#                                    there were findings (kept in findings/<target>/)
#   scripts/fuzz.sh --replay [TARGET...]
#                                    CI: build the targets (all when none is named) and
#                                    run each once over every seed and regression input
#                                    (-runs=0: no random search, the same result each
#                                    time); non-zero exit when an input fails
#   scripts/fuzz.sh --configure [coverage]
#                                    only configure build-asan/: for replays and tests
#                                    (the libraries without the fuzzer's coverage, which
#                                    a replay does not read), or with "coverage" for
#                                    campaigns; switching rebuilds the libraries
# A campaign of every target: scripts/fuzz_campaign.sh.
#
# Every run has a file-size limit (QVT_FUZZ_FILE_MB, default 256: a write past it is a
# finding, not a full disk) and a memory limit (QVT_FUZZ_RSS_MB, default 2048).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir=build-asan
out=${QVT_FUZZ_OUT:-$top/$dir/fuzz}
file_mb=${QVT_FUZZ_FILE_MB:-256}
rss_mb=${QVT_FUZZ_RSS_MB:-2048}
jobs=${QVT_FUZZ_BUILD_JOBS:-$(nproc)}

# configure [coverage|replay]: "coverage" instruments the libraries for a campaign's
# search, "replay" builds them without the fuzzer's counters, which a replay of seeds and
# regressions does not read (scripts/setup.sh's tests and replay); without a word the
# folder keeps what it has (coverage in a new one). Switching rebuilds the libraries.
configure() {
  local -a coverage=()
  case "${1:-}" in
    coverage) coverage=(-DQVT_FUZZ_COVERAGE=ON) ;;
    replay) coverage=(-DQVT_FUZZ_COVERAGE=OFF) ;;
  esac
  # A folder configured with another compiler cannot switch to clang in place.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DQVT_FUZZ=ON "${coverage[@]}" -DQVT_ASAN=ON \
    -DQVT_WERROR=OFF -DQVT_BUILD_BENCHMARKS=OFF >/dev/null
}

targets() { cut -d' ' -f1 "$dir/fuzz_targets.txt" | sed '/^$/d'; }

# folders TARGET: the target's seed folder and, when it exists, its regression folder.
folders() {
  local line seeds regressions
  line=$(awk -v t="$1" '$1 == t' "$dir/fuzz_targets.txt")
  if [ -z "$line" ]; then
    echo "fuzz.sh: no fuzz target '$1' (scripts/fuzz.sh lists them)" >&2
    return 2
  fi
  read -r _ seeds regressions <<<"$line"
  echo "$seeds"
  if [ -d "$regressions" ]; then echo "$regressions"; fi
}

# in_work_folder TARGET COMMAND...: runs the command under the limits in a fresh working
# folder (with the targets' scratch folders inside it) and removes the folder afterwards.
in_work_folder() {
  local target=$1
  shift
  local work
  mkdir -p "$out/work"
  work=$(mktemp -d "$out/work/$target.XXXXXX")
  local status=0
  (
    cd "$work"
    ulimit -f $((file_mb * 1024))
    export QVT_FUZZ_SCRATCH="$work/scratch" TMPDIR="$work"
    "$@"
  ) || status=$?
  rm -rf "$work"
  return "$status"
}

replay_one() {  # replay_one TARGET: 0 when every input ran clean
  local target=$1 log inputs
  local -a dirs
  mapfile -t dirs < <(folders "$target")
  mkdir -p "$out/logs" "$out/findings"
  log="$out/logs/replay-$target.log"
  if in_work_folder "$target" "$top/$dir/bin/$target" -runs=0 -seed=1 -shuffle=0 -timeout=60 \
      -rss_limit_mb="$rss_mb" -artifact_prefix="$out/findings/replay-$target-" "${dirs[@]}" \
      >"$log" 2>&1; then
    inputs=$(find "${dirs[@]}" -type f | wc -l)
    printf 'replay %-28s %4d inputs  ok\n' "$target" "$inputs"
    return 0
  fi
  printf 'replay %-28s FAILED (log: %s)\n' "$target" "$log"
  tail -n 40 "$log" >&2
  return 1
}

campaign_one() {  # campaign_one TARGET SECONDS
  local target=$1 seconds=$2 corpus findings
  local -a dirs
  mapfile -t dirs < <(folders "$target")
  corpus="$out/corpus/$target"
  findings="$out/findings/$target"
  mkdir -p "$corpus" "$findings" "$out/logs"
  echo "fuzzing $target for $seconds s (inputs: ${dirs[*]#"$top"/}; out: $out)"
  local before after
  before=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
  # Fork mode: a finding is kept and the campaign goes on; new inputs go to the corpus
  # folder, the first one named.
  in_work_folder "$target" "$top/$dir/bin/$target" -fork=1 -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb="$rss_mb" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "${dirs[@]}" || true
  after=$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)
  if ((after > before)); then
    echo "fuzz.sh: $((after - before)) new finding(s) of $target in $findings" >&2
    return 1
  fi
}

if [ $# -eq 0 ]; then
  configure
  targets
  exit 0
fi

case "$1" in
  --configure)
    if [ "${2:-}" = coverage ]; then configure coverage; else configure replay; fi
    ;;
  --replay)
    shift
    configure
    if (($#)); then all=("$@"); else mapfile -t all < <(targets); fi
    cmake --build "$dir" -j "$jobs" --target "${all[@]}"
    failed=0
    for t in "${all[@]}"; do replay_one "$t" || failed=1; done
    exit "$failed"
    ;;
  -*)
    echo "usage: $0 [TARGET SECONDS | --replay [TARGET...] | --configure [coverage]]" >&2
    exit 2
    ;;
  *)
    target=$1
    seconds=${2:?usage: $0 TARGET SECONDS}
    # QVT_FUZZ_PREBUILT=1: the target is built already (scripts/fuzz_campaign.sh).
    [ -n "${QVT_FUZZ_PREBUILT:-}" ] || configure coverage
    folders "$target" >/dev/null || exit 2
    [ -n "${QVT_FUZZ_PREBUILT:-}" ] || cmake --build "$dir" -j "$jobs" --target "$target"
    campaign_one "$target" "$seconds"
    ;;
esac
