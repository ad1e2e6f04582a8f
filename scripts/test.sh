#!/usr/bin/env bash
# Builds Tavrelon and runs every test: the unit, integration and end-to-end tests, then the
# whole suite again under the address and undefined-behaviour sanitizers and under the thread
# sanitizer, then a short run of every fuzz target.
#   scripts/test.sh           everything
#   scripts/test.sh default   only the plain build's suite (also: long, asan, tsan, fuzz; long
#                             runs the plain build's tests that measure rates, alone)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

jobs=$(nproc)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(default long asan tsan fuzz)

suite() {
  local preset=$1
  shift
  echo "=== $preset: build"
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset"
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
}

for stage in "${stages[@]}"; do
  case "$stage" in
    default) suite default ;;
    long)    echo "=== long: tests that measure rates and time-outs, one at a time"
             ctest --preset long ;;
    asan)    suite asan -DTAV_BENCH=OFF ;;
    tsan)    suite tsan -DTAV_BENCH=OFF ;;
    fuzz)    [ -x fuzz/smoke.sh ] && fuzz/smoke.sh ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
