#!/usr/bin/env bash
# The monitor on a virtual X server with a fresh system: the five charts open, show bars after
# a few samples, and a chart moved by the user comes back at its place after a restart.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system

monitor="${TAV_BUILD_DIR:?}/bin/tavrelon"
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
}

# The help library is found in the current directory, as beside an unpacked distribution.
start_monitor() {
    (cd "$TAV_BUILD_DIR/dist" && exec "$monitor") >>"$E2E_TMP/monitor.out" 2>&1 &
    monitor_pid=$!
    E2E_PIDS+=("$monitor_pid")
}

stop_monitor() {
    kill "$monitor_pid" 2>/dev/null || true
    wait "$monitor_pid" 2>/dev/null || true
}

# Something to measure: loopback traffic now; load on the processor the meter watches once
# the meter has calibrated itself on that processor's idle time (its first two samples).
python3 "$here/load.py" net 90 &
E2E_PIDS+=($!)

start_monitor
declare -A ids
for name in "${charts[@]}"; do
    ids[$name]=$(wait_window "$name" 20) || fail "chart '$name' did not open"
done
tree=$(xwininfo -root -tree)
for name in "${charts[@]}"; do
    grep -qF "\"$name\"" <<<"$tree" || fail "'$name' is not in the window tree"
done

# A fresh system opens every chart at the desktop's corner; spread them out as a user would.
declare -A places=(["Mem/Swap"]="20 20" ["CPU/Swap"]="220 20" ["IP Pkts"]="420 20"
    ["IP Thru"]="20 120" ["Tcp GvB"]="220 120")
for name in "${charts[@]}"; do
    xdotool windowmove "${ids[$name]}" ${places[$name]}
done

sleep 5
cpu=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
taskset -c "$cpu" python3 "$here/load.py" cpu 90 &
E2E_PIDS+=($!)

# Feeders sample every two seconds; the network charts need a baseline first.
sleep 8
screenshot "$E2E_TMP/charts-8s.png"
for name in "${charts[@]}"; do
    read -r x y w h < <(geometry "${ids[$name]}")
    status=0
    result=$(python3 "$here/bars.py" "$E2E_TMP/charts-8s.png" "$x" "$y" "$w" "$h") || status=$?
    echo "$name at $x,$y ${w}x$h: $result"
    case $status in
    0) ;;
    2) fail "'$name' still shows LOST after 8 s" ;;
    *)
        # A healthy loopback loses nothing: the share of bad TCP bytes may well be 0 all along.
        [ "$name" = "Tcp GvB" ] || fail "'$name' shows no bars"
        ;;
    esac
done

# A fuller picture for the documentation.
sleep 30
screenshot "$E2E_ARTIFACTS/charts.png"

# The user moves a chart; the next start puts it back there.
xdotool windowmove "${ids[IP Pkts]}" 300 200
sleep 1
read -r moved_x moved_y _ _ < <(geometry "${ids[IP Pkts]}")
[ "$moved_x $moved_y" = "300 200" ] || fail "IP Pkts did not move: at $moved_x,$moved_y"
stop_monitor

start_monitor
places["IP Pkts"]="300 200"
for name in "${charts[@]}"; do
    id=$(wait_window "$name" 20) || fail "'$name' did not reopen"
    read -r x y _ _ < <(geometry "$id")
    [ "$x $y" = "${places[$name]}" ] || fail "'$name' reopened at $x,$y, not ${places[$name]}"
done
stop_monitor
echo "PASS"
