#!/usr/bin/env bash
# The monitor on a screen of two monitors of different sizes (RandR 1.5 monitors): a layout
# saved on a screen of one monitor opens again with every chart on a monitor, a chart kept in
# the corner that no monitor shows brought onto the monitor nearest to it, the others where
# they were; the profile keeps the layout as it was; a chart's statistics box opens in the middle of
# that chart's monitor.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/tests/e2e/charts.sh"
command -v xrandr >/dev/null || skip "xrandr is not installed"
xvfb_start 1600x1000
fresh_system

on_fail() {
    screenshot "$E2E_ARTIFACTS/monitors-failed.png" || true
    report_charts
    xrandr --listmonitors >&2 || true
    tail -n 20 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
}

# ---- A layout on the screen of one monitor, one chart just below where the small monitor
# will end.
start_monitor
read -r _ _ cw ch < <(geometry "${ids[Mem/Swap]}")
places=(["Mem/Swap"]="1300 640" ["CPU/Swap"]="20 20" ["IP Pkts"]="400 300"
    ["IP Thru"]="1200 100" ["Tcp GvB"]="20 $((1000 - ch - 20))")
lay_out_charts
stop_monitor

# ---- Two monitors: the large one on the left, a smaller one at its right, tops in line. The
# screen's bottom right corner below the small one is on no monitor.
xrandr --setmonitor tavleft 1024/270x1000/260+0+0 screen >/dev/null
xrandr --setmonitor tavright 576/150x600/160+1024+0 none >/dev/null
start_monitor
read -r x y w h < <(geometry "${ids[Mem/Swap]}")
[ "$x" -ge 1024 ] && [ $((x + w)) -le 1600 ] && [ $((y + h)) -le 600 ] ||
    fail "Mem/Swap, kept below the small monitor, opened at $x,$y, not on that monitor"
for name in "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB"; do
    _at "${ids[$name]}" ${places[$name]} || fail "'$name' opened at $(geometry "${ids[$name]}")"
done
for name in "${charts[@]}"; do
    [ "$(saved_place "$name")" = "${saved[$name]}" ] || fail "the place of '$name' in the profile changed"
done

# A chart's statistics box opens on that chart's monitor.
read -r x y w h < <(geometry "${ids[Mem/Swap]}")
_statistics_box() {
    local id
    for id in $(xdotool search --onlyvisible --name "^Mem/Swap\$" 2>/dev/null); do
        [ "$id" != "${ids[Mem/Swap]}" ] && echo "$id" && return 0
    done
    return 1
}
double_click 1 $((x + w / 2)) $((y + h / 2)) _statistics_box >/dev/null || fail "no statistics box"
box=$(_statistics_box)
read -r bx by bw bh < <(geometry "$box")
[ "$bx" -ge 1024 ] && [ $((bx + bw)) -le 1600 ] && [ $((by + bh)) -le 600 ] ||
    fail "the statistics box opened at $bx,$by (${bw}x$bh), not on the chart's monitor"
stop_monitor
echo "PASS"
