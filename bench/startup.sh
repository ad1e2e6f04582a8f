#!/usr/bin/env bash
# Measures how long Tavrelon takes from its start until its first chart is mapped on a fresh
# virtual X display, without a window manager: the time of the first MapNotify of a chart
# window, seen by a second client that watches the root's children.
#   bench/startup.sh [ROUNDS]   (default 5; needs a built tree: scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${TAV_BUILD_DIR:-$PWD/build}
source tests/e2e/xvfb.sh
charts='^(CPU/Swap|Mem/Swap|IP Pkts|IP Thru|Tcp GvB)'

for round in $(seq "$rounds"); do
  xvfb_start 1024x768
  fresh_system
  log=$E2E_TMP/maps
  # Each line of the watcher gets the time it arrived.
  stdbuf -oL xev -root -event substructure 2>/dev/null |
    while IFS= read -r line; do echo "$EPOCHREALTIME $line"; done >"$log" &
  E2E_PIDS+=($!)
  sleep 0.5
  start=$EPOCHREALTIME
  "$build/bin/tavrelon" >/dev/null 2>&1 &
  pid=$!
  E2E_PIDS+=($pid)
  sleep 3
  first=""
  while read -r at window; do
    name=$(xdotool getwindowname "$window" 2>/dev/null || true)
    if [[ $name =~ $charts ]]; then first=$at; break; fi
  done < <(awk '/MapNotify event/ {t = $1; next} t && /event 0x/ {
             for (i = 1; i <= NF; i++) if ($i == "window") { w = $(i + 1); sub(",", "", w) }
             print t, w; t = 0 }' "$log")
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  if [ -n "$first" ]; then
    awk -v a="$start" -v b="$first" -v r="$round" 'BEGIN{printf "round %d: first chart mapped after %.1f ms\n", r, (b - a) * 1000}'
  else
    echo "round $round: no chart was mapped"
  fi
  xvfb_stop
  trap - EXIT
done
