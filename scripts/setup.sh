#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs what is missing (as root, or through sudo),
# configures and builds.
#   scripts/setup.sh demo   build the console tools, compile and run the demo scripts
#                           (the second writes and lists a table), run the table demo
#                           program, and build the runtime program qvt with the demo
#                           installation build/demo-installation (its compiled demo script
#                           and entries included) that it starts on
#   scripts/setup.sh test   build everything, run every test (also under the sanitizers)
#                           and every fuzz target once over its seeds and regressions
# Each phase prints its wall and CPU time (user + system of everything it ran).
set -euo pipefail

mode=${1:-demo}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# What the build needs (libssl-dev: the platform layer's cryptographic hashes; Qt 6 for
# the window programs, with Qt's own German texts and the C library's German error
# texts; libxbase64-dev: the dBase tables of the script library DVXDB; libsodium-dev: the
# salted password hashes of the user table; libminizip-dev: the unzip library of program
# updates, which the tests also use to write archives; libcups2-dev: raw print jobs to
# printer queues); the tests add the test framework,
# the fixed test font, the German locale for the locale tests, clang with its fuzzer run
# time, the CUPS server the raw print tests start privately, xdotool that types keys
# through the private X server of the window tests, the D-Bus daemon of the
# private session bus the automation tests start, the linker lld of the sanitizer builds,
# the peers of the benchmarks, and Python for the check of the call-back codes.
packages=(build-essential cmake ninja-build ccache libssl-dev qt6-base-dev libffi-dev
          qt6-translations-l10n libc-l10n libxbase64-dev libsodium-dev libminizip-dev libcups2-dev)
test_packages=(python3 libgtest-dev libzint-dev poppler-utils fonts-dejavu-core locales clang libclang-rt-14-dev lld libsqlite3-dev
               libdb-dev liblmdb-dev lua5.4 luajit sqlite3 gawk cups-daemon cups-client xvfb xauth xdotool dbus-daemon)

case "$mode" in
  demo) ;;
  test) packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

jobs=$(nproc)
ticks=$(getconf CLK_TCK)
summary=()
total_wall=0
total_cpu=0

# CPU ticks of every finished child of this shell (user + system, their children included).
children_ticks() {
  local stat
  read -r -a stat < /proc/$$/stat
  echo $((stat[15] + stat[16]))
}

# phase <name> <command...>: runs the command and reports its wall and CPU time.
phase() {
  local name=$1
  shift
  local start_ns start_ticks
  start_ns=$(date +%s%N)
  start_ticks=$(children_ticks)
  "$@"
  local wall cpu
  wall=$((($(date +%s%N) - start_ns) / 1000000))
  cpu=$((($(children_ticks) - start_ticks) * 1000 / ticks))
  total_wall=$((total_wall + wall))
  total_cpu=$((total_cpu + cpu))
  local line
  line=$(LC_ALL=C printf '%-28s %8.1f s wall %8.1f s CPU' "$name" "$((wall))e-3" "$((cpu))e-3")
  summary+=("$line")
  echo "== $line"
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  if [ "$mode" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "generating the locale de_DE.UTF-8"
    "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
  fi
}

configure() {  # configure <folder> [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# --- compiler of a build folder ---
# configure_with <clang|default> <folder> [cmake options...]: configures the folder for that
# compiler; a folder configured with the other one cannot switch in place and starts anew.
configure_with() {
  local compiler=$1 dir=$2
  shift 2
  if [ -f "$dir/CMakeCache.txt" ]; then
    local was=default
    grep -q '^CMAKE_CXX_COMPILER:.*clang' "$dir/CMakeCache.txt" && was=clang
    [ "$was" = "$compiler" ] || rm -rf "$dir"
  fi
  if [ "$compiler" = clang ]; then
    CC=clang CXX=clang++ configure "$dir" "$@"
  else
    configure "$dir" "$@"
  fi
}
# --- end compiler of a build folder ---

build() {  # build <folder> [targets...]
  local dir=$1
  shift
  if (($#)); then
    cmake --build "$dir" -j "$jobs" --target "$@"
  else
    cmake --build "$dir" -j "$jobs"
  fi
}

run_tests() {  # run_tests <folder> [ctest options...]
  local dir=$1
  shift
  # Under the German locale the users run, so that a number read or written through the
  # process's locale fails a test.
  env -u LC_ALL -u LC_NUMERIC LANG=de_DE.UTF-8 \
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 "$@"
}

phase "install packages" install_packages

case "$mode" in
  demo)
    configure_with default build -DQVT_BUILD_TESTS=OFF -DQVT_BUILD_BENCHMARKS=OFF -DQVT_QUICK_LIBRARIES=OFF
    phase "build demo" build build dvc dvr qvt_demo customer_definition demo_installation qvt morv service
    ./build/bin/dvc /NS /O:build examples/demo.dv
    ./build/bin/dvr build/demo eins zwei
    # The table demo runs in a fresh folder that holds only the table's definition.
    ./build/bin/dvc /NS /O:build examples/tabelle.dv
    rm -rf build/tabelle-demo
    mkdir build/tabelle-demo
    ./build/bin/customer_definition build/tabelle-demo
    (cd build/tabelle-demo && ../bin/dvr ../tabelle)
    ./build/bin/qvt_demo
    # The installation the designer and the runtime program start on; both open windows,
    # so they are only built here (the README tells how to start them).
    rm -rf build/demo-installation
    ./build/bin/demo_installation build/demo-installation
    ./build/bin/qvt --help
    ;;
  test)
    # Each target compiled as one unit: a build from nothing parses every header once
    # per target instead of once per batch of 16 (about a third less CPU for a library
    # of 76 sources), and colliding file-local names fail here (scripts/check_unity.sh).
    # The benchmarks are only built, to show that they compile and link (none runs here),
    # so they are compiled as the test code is (bench/CMakeLists.txt). The libraries and
    # programs this build only tests are compiled at -O1 without debug information.
    # With clang: its precompiled header holds the templates the test framework, the
    # standard library and Qt instantiate (-fpch-instantiate-templates, which CMake sets),
    # where g++ instantiates them again in every test unit; a test unit compiles in about a
    # quarter of g++'s time (Qvtappl_tests 85 -> 21 CPU-s), a library in about the same.
    # The warnings stay errors under clang; the demo command keeps the default compiler, so
    # the code stays clean under both.
    configure_with clang build -DQVT_BUILD_TESTS=ON -DQVT_BUILD_BENCHMARKS=ON -DQVT_UNITY_BATCH=0 \
      -DQVT_BENCHMARKS_CHECK_ONLY=ON -DQVT_QUICK_LIBRARIES=ON
    phase "build normal" build build
    ./build/bin/qvt_demo >/dev/null
    phase "tests normal" run_tests build
    # AddressSanitizer with UndefinedBehaviorSanitizer, built with clang so that the same
    # build holds the fuzz targets (scripts/fuzz.sh): the tests of everything below the
    # windows again (the engine, the run time, the compiler, the server, the loaders; the
    # window tests run in the normal and the ThreadSanitizer builds, and the windows'
    # loaders, in the Qt-free cores of their libraries, are fuzzed here), then every fuzz target once over its seeds and its
    # regression inputs (no random search: the same result every time; campaigns are
    # scripts/fuzz.sh and scripts/fuzz_campaign.sh). A replay reads no coverage, so the
    # libraries of this build go without the fuzzer's counters and comparison hooks: they
    # compile in about two thirds of the time, and the tests over them run faster.
    # Only what the tests of this build and the replay run: the test programs with the
    # programs they start (the target qvt_asan_tests) and the fuzz targets.
    scripts/fuzz.sh --configure
    mapfile -t fuzz_targets < <(cut -d' ' -f1 build-asan/fuzz_targets.txt | sed '/^$/d')
    phase "build asan" build build-asan qvt_asan_tests "${fuzz_targets[@]}"
    ASAN_OPTIONS=detect_leaks=1 phase "tests asan" run_tests build-asan --timeout 1800
    phase "fuzz replay" scripts/fuzz.sh --replay
    # ThreadSanitizer: only the programs of thread tests (label "threads"), built with clang
    # as the AddressSanitizer build is (it compiles them in about three quarters of g++'s
    # time; the normal build holds the code to its warnings, as for the AddressSanitizer
    # build). A folder configured with another compiler cannot switch in place.
    if [ -f build-tsan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-tsan/CMakeCache.txt; then
      rm -rf build-tsan
    fi
    CC=clang CXX=clang++ configure build-tsan -DQVT_TSAN=ON -DQVT_WERROR=OFF -DQVT_BUILD_BENCHMARKS=OFF
    phase "build tsan" build build-tsan qvt_thread_tests
    phase "tests tsan" run_tests build-tsan -L threads --timeout 1800
    ;;
esac

summary+=("$(LC_ALL=C printf '%-28s %8.1f s wall %8.1f s CPU' "total" "$((total_wall))e-3" "$((total_cpu))e-3")")
echo
echo "== time of each phase (on $jobs cores)"
printf '%s\n' "${summary[@]}"
# Kept for bench/ci_time.sh, which predicts the time of this run on another number of cores.
mkdir -p build
{
  echo "# cores $jobs"
  printf '%s\n' "${summary[@]}"
} >build/setup-phases.txt
