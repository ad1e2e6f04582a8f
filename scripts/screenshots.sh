#!/usr/bin/env bash
# Makes the README's pictures from the real programs on a virtual X server: the five charts
# after a minute of loopback traffic and a busy processor, the same at display scale 2, and
# the installer as it starts. Writes docs/charts.png, docs/charts-scale2.png and
# docs/installer.png.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
export TAV_SOURCE_DIR=$PWD TAV_BUILD_DIR=$PWD/build
source tests/e2e/xvfb.sh
loads=monitor/tests/e2e/load.py

# The charts spread out as a user would, showing SECONDS of traffic and load.
charts() { # SECONDS PICTURE PLACES...
    local seconds=$1 picture=$2 place name
    shift 2
    (cd "$TAV_BUILD_DIR/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
    E2E_PIDS+=($!)
    for place in "$@"; do
        read -r -a p <<<"$place"
        name="${p[*]:0:${#p[@]}-2}"
        xdotool windowmove "$(wait_window "$name" 20)" "${p[-2]}" "${p[-1]}"
    done
    python3 "$loads" net "$seconds" &
    E2E_PIDS+=($!)
    # The meter calibrates itself on the idle processor with its first sample.
    wait_lines "$E2E_TMP/monitor.out" "Increasing MaxIdle" 1 20
    taskset -c "$(meter_processor "$E2E_TMP/monitor.out")" python3 "$loads" cpu "$seconds" &
    E2E_PIDS+=($!)
    sleep "$seconds"
    still_screenshot "$picture"
}

xvfb_start 1024x768
fresh_system
charts 40 docs/charts.png "Mem/Swap 20 20" "CPU/Swap 220 20" "IP Pkts 420 20" \
    "IP Thru 20 120" "Tcp GvB 220 120"
xvfb_stop

xvfb_start 2048x1536
fresh_system
echo "Xft.dpi: 192" | xrdb -nocpp -merge
charts 20 "$E2E_TMP/scaled.png" "Mem/Swap 40 40" "CPU/Swap 440 40" "IP Pkts 840 40" \
    "IP Thru 40 240" "Tcp GvB 440 240"
python3 tests/e2e/crop.py "$E2E_TMP/scaled.png" docs/charts-scale2.png 20 20 1180 460
xvfb_stop

# The installer puts its main window at the top right, its help beside it.
xvfb_start 1024x768
fresh_system
(cd "$TAV_BUILD_DIR/dist" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
E2E_PIDS+=($!)
wait_window "Corvane Tavrelon" >/dev/null
wait_window "Corvane Help.*" >/dev/null
still_screenshot docs/installer.png
xvfb_stop
echo "docs/charts.png, docs/charts-scale2.png and docs/installer.png updated"
