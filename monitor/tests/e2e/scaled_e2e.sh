#!/usr/bin/env bash
# The monitor on a dense screen: a virtual X server of 2048 x 1536 whose resources say
# Xft.dpi 192, as a desktop set to double size does. The charts come up at twice their size
# with bars of whole logical pels and text drawn at the screen's resolution, and clicks and
# double clicks reach the logical pel under the pointer, whichever of its device pels is hit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 2048x1536
fresh_system
echo "Xft.dpi: 192" | xrdb -nocpp -merge
unset OS2_DISPLAY_SCALE

monitor="${TAV_BUILD_DIR:?}/bin/tavrelon"
on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
    screenshot "$E2E_ARTIFACTS/scaled-failed.png" || true
}

(cd "$TAV_BUILD_DIR/dist" && exec "$monitor") >>"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)
chart="CPU/Swap"
id=$(wait_window "$chart" 20) || fail "'$chart' did not open"
for name in "Mem/Swap" "IP Pkts" "IP Thru" "Tcp GvB"; do
    wait_window "$name" 20 >/dev/null || fail "'$name' did not open"
done
# Spread out in device pels, as the user's tools see the screen.
declare -A places=(["Mem/Swap"]="40 40" ["CPU/Swap"]="440 40" ["IP Pkts"]="840 40"
    ["IP Thru"]="40 240" ["Tcp GvB"]="440 240")
for name in "${!places[@]}"; do
    xdotool windowmove "$(wait_window "$name")" ${places[$name]}
done

# Load on the meter's processor once the meter has calibrated itself on its idle time.
sleep 5
cpu=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
taskset -c "$cpu" python3 "$here/load.py" cpu 60 &
E2E_PIDS+=($!)
python3 "$here/load.py" net 60 &
E2E_PIDS+=($!)
sleep 20
screenshot "$E2E_TMP/scaled.png"
read -r x y w h < <(geometry "$id")
python3 "$here/scaled.py" "$E2E_TMP/scaled.png" "$x" "$y" "$w" "$h" || fail "'$chart' at scale 2"
# The charts' part of the screen, for the documentation.
python3 "$TAV_SOURCE_DIR/tests/e2e/crop.py" "$E2E_TMP/scaled.png" "$E2E_ARTIFACTS/charts-scale2.png" \
    20 20 1180 460

visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Double clicks on the frame's bottom border: its lower device row, then its upper one. Both
# are logical pel 0, which belongs to the frame, not the chart: no statistics box.
for row in 1 2; do
    xdotool mousemove $((x + w / 2)) $((y + h - row)) click --repeat 2 --delay 80 1
    sleep 1
    [ "$(visible "$chart")" = 1 ] || fail "a double click on the border (device row $row) reached the chart"
done
# One device pel higher is logical pel 1: the chart's own, and its double click shows its
# statistics in a box of the chart's name.
xdotool mousemove $((x + w / 2)) $((y + h - 3)) click --repeat 2 --delay 80 1
for i in $(seq 50); do
    [ "$(visible "$chart")" = 2 ] && break
    sleep 0.1
done
[ "$(visible "$chart")" = 2 ] || fail "a double click on the chart's first row showed no statistics"
xdotool key Return
for i in $(seq 50); do
    [ "$(visible "$chart")" = 1 ] && break
    sleep 0.1
done
[ "$(visible "$chart")" = 1 ] || fail "the statistics box did not close on Enter"

# The close button is the title row's last 20 logical pels left of the 1-pel border. A click
# on the device pel just left of it hits the title bar and closes nothing; a click on its
# first device pel closes the chart.
close_left=$((2 * (w / 2 - 1 - 20)))
xdotool mousemove $((x + close_left - 1)) $((y + 2 * 10)) click 1
sleep 1
[ "$(visible "$chart")" = 1 ] || fail "a click left of the close button closed the chart"
xdotool mousemove $((x + close_left)) $((y + 2 * 10)) click 1
for i in $(seq 50); do
    [ "$(visible "$chart")" = 0 ] && break
    sleep 0.1
done
[ "$(visible "$chart")" = 0 ] || fail "a click on the close button's first device pel did not close the chart"
echo "PASS"
