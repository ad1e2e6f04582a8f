#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them all at once, each for the given number of
# seconds, on a corpus that starts from the seeds in fuzz/seeds/<target>/. Prints each
# target's executions and any finding (its input and log are kept in the build folder).
#   fuzz/run.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?seconds}; shift || true
build=${TAV_FUZZ_BUILD:-$PWD/build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAV_FUZZ=ON -DTAV_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz-all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/*; do [ -f "$f" ] && [ -x "$f" ] && targets+=("$(basename "$f")"); done
fi

declare -A pids
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "$build/findings/$t"
  seeds=()
  [ -d "fuzz/seeds/$t" ] && seeds=("fuzz/seeds/$t")
  "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1 &
  pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
  log="$build/$t.log"
  if wait "${pids[$t]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$t: ${runs:-?} executions in ${seconds}s, no finding"
  else
    echo "$t: FINDING (input in $build/findings/$t/, log $log)"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
