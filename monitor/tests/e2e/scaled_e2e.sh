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
# Mem/Swap shows a bar from its first sample on, whatever the machine does meanwhile; CPU/Swap
# has its read-outs on a plain background. Spread out in device pels, as the user's tools see
# the screen.
chart="Mem/Swap" other="CPU/Swap"
declare -A places=(["Mem/Swap"]="40 40" ["CPU/Swap"]="440 40" ["IP Pkts"]="840 40"
    ["IP Thru"]="40 240" ["Tcp GvB"]="440 240")
declare -A ids
for name in "${!places[@]}"; do
    ids[$name]=$(wait_window "$name" 20) || fail "'$name' did not open"
    xdotool windowmove "${ids[$name]}" ${places[$name]}
done
for name in "${!places[@]}"; do
    wait_at "${ids[$name]}" ${places[$name]} || fail "'$name' did not move"
done

read -r x y w h < <(geometry "${ids[$chart]}")
# The other chart's first read-outs may come a period or two after the chart's first bar (its
# meter calibrates first): one picture that has both.
shows_bars_and_readouts() {
    still_screenshot "$E2E_TMP/scaled.png"
    python3 "$here/bars.py" "$E2E_TMP/scaled.png" "$x" "$y" "$w" "$h" >/dev/null &&
        python3 "$here/scaled.py" "$E2E_TMP/scaled.png" $(geometry "${ids[$other]}") readouts \
            >/dev/null
}
wait_for 20 shows_bars_and_readouts || fail "'$chart' shows no bars or '$other' no read-outs"
python3 "$here/scaled.py" "$E2E_TMP/scaled.png" "$x" "$y" "$w" "$h" strip ||
    fail "the strip of '$chart' at scale 2"
python3 "$here/scaled.py" "$E2E_TMP/scaled.png" $(geometry "${ids[$other]}") readouts ||
    fail "the read-outs of '$other' at scale 2"

# A double click on the other chart's strip: its box comes up only once every input before it
# has been dealt with, so a click on the chart has then done all it ever will. Enter closes it.
other_box() {
    local ox oy ow oh
    read -r ox oy ow oh < <(geometry "${ids[$other]}")
    xdotool mousemove $((ox + ow / 2)) $((oy + oh - 6)) click --repeat 2 --delay 80 1
    wait_shown "$other" 2 || fail "a double click on '$other' showed no statistics ($1)"
    xdotool key Return
    wait_shown "$other" 1 || fail "the statistics box of '$other' did not close on Enter"
}

# Double clicks on the frame's bottom border: its lower device row, then its upper one. Both
# are logical pel 0, which belongs to the frame, not the chart: no statistics box.
for row in 1 2; do
    xdotool mousemove $((x + w / 2)) $((y + h - row)) click --repeat 2 --delay 80 1
    other_box "after the border's device row $row"
    [ "$(shown "$chart")" = 1 ] ||
        fail "a double click on the border (device row $row) reached the chart"
done
# One device pel higher is logical pel 1: the chart's own, and its double click shows its
# statistics in a box of the chart's name.
xdotool mousemove $((x + w / 2)) $((y + h - 3)) click --repeat 2 --delay 80 1
wait_shown "$chart" 2 || fail "a double click on the chart's first row showed no statistics"
xdotool key Return
wait_shown "$chart" 1 || fail "the statistics box did not close on Enter"

# The close button is the title row's last 20 logical pels left of the 1-pel border. A click
# on the device pel just left of it hits the title bar and closes nothing; a click on its
# first device pel closes the chart.
close_left=$((2 * (w / 2 - 1 - 20)))
xdotool mousemove $((x + close_left - 1)) $((y + 2 * 10)) click 1
other_box "after the click left of the close button"
[ "$(shown "$chart")" = 1 ] || fail "a click left of the close button closed the chart"
xdotool mousemove $((x + close_left)) $((y + 2 * 10)) click 1
wait_shown "$chart" 0 ||
    fail "a click on the close button's first device pel did not close the chart"
echo "PASS"
