#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs what is missing, configures and builds.
#   scripts/setup.sh demo   build, then run the example on its embedded demo
#   scripts/setup.sh test   build, then run every test (also under the sanitizers)
set -euo pipefail

mode=${1:-demo}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libffi-dev libsqlite3-dev libdb-dev libssl-dev
          qt6-base-dev fonts-dejavu-core lua5.4)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)

build() {  # build <folder> [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  demo)
    build build
    ./build/bin/qvt_demo
    ;;
  test)
    build build
    ./build/bin/qvt_demo >/dev/null
    ctest --test-dir build -j "$jobs" --output-on-failure --timeout 900
    # The sanitizer builds run the tests again; the thread sanitizer takes the
    # tests labelled "threads", which exercise shared state across threads.
    build build-asan -DQVT_ASAN=ON -DQVT_BUILD_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 1800
    build build-tsan -DQVT_TSAN=ON -DQVT_BUILD_BENCHMARKS=OFF
    ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 1800 -R 'Threads|Concurrent'
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
