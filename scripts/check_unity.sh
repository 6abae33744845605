#!/usr/bin/env bash
# Compiles every target as one unity batch (in build-unity-check/), so that helpers in
# unnamed namespaces that share a name within a target show at once, not only when a new
# file happens to put the two into one batch of the normal build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake -S . -B build-unity-check -G Ninja -DQVT_UNITY_BATCH=0 >/dev/null
cmake --build build-unity-check -j "${JOBS:-$(nproc)}" -- -k 0
