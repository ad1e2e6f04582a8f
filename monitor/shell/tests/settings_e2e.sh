#!/usr/bin/env bash
# Help and settings of the real monitor on a virtual X server: the about window of the start
# and "Settings" show their top lines whole below their title bars; F1 on a chart opens the help
# window with that chart's panel; a double click with mouse button 2 opens "Settings"; switching
# IP Thru off there removes its chart and writes "0" to the profile.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/platform/testing/dialogs/dialogs_e2e.sh"
xvfb_start 1024x768
fresh_system
dialog_log_start

on_fail() {
    screenshot "$E2E_ARTIFACTS/settings_e2e-fail.png"
}

start_monitor() {
    (cd "$TAV_BUILD_DIR/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon") >>"$E2E_TMP/monitor.out" 2>&1 &
    monitor=$!
    E2E_PIDS+=($!)
}

# The about window of the start, with its 36-point "Corvane" line whole; it closes by itself
# two seconds after it opens, which on a busy machine can come before a picture of it painted
# is taken. A window that went before then is no fault of its own: the monitor is started
# again for another look, and only a window that was there and wrong fails the test.
about_checked() {
    local about status=0
    start_monitor
    about=$(wait_window "Corvane Tavrelon" 20) || fail "no about window at the start"
    check_clear_of_title "Corvane Tavrelon" "$about" "$E2E_ARTIFACTS/settings_e2e-about.png" ||
        status=1
    [ "$status" -eq 0 ] && return 0
    xwininfo -id "$about" 2>/dev/null | grep -q IsViewable && fail "the about window"
    kill "$monitor"
    wait "$monitor" 2>/dev/null || true
    return 1
}
about_checked || about_checked || about_checked || fail "the about window"
wait_shown "Corvane Tavrelon" 0 10 || fail "the about window did not close by itself"

thru=$(wait_window "IP Thru" 20) || fail "IP Thru did not open"
wait_window "Mem/Swap" 20 >/dev/null || fail "Mem/Swap did not open"
# The last chart to open may take the keyboard: a click made before it opens would lose it.
wait_window "Tcp GvB" 20 >/dev/null || fail "Tcp GvB did not open"

# A fresh system opens every chart at the same place: bring IP Thru out of the pile.
xdotool windowmove "$thru" 300 100
wait_at "$thru" 300 100 || fail "IP Thru did not move: at $(geometry "$thru")"

# F1 on the IP Thru chart: its panel, 130, in the help window.
read -r x y w h < <(geometry "$thru")
xdotool mousemove $((x + w - 20)) $((y + h - 10)) click 1
wait_focus "$thru" || fail "a click on IP Thru left the keyboard on $(focused)"
xdotool key F1
help=$(wait_window "Corvane Help - IP Thru Chart" 10) || fail "F1 on IP Thru showed no help"
still_screenshot "$E2E_ARTIFACTS/settings_e2e-help.png"
read -r hx hy hw hh < <(geometry "$help")
[ "$hx" = $((x + w)) ] || fail "help window at x $hx, not beside the chart (x $((x + w)))"
# Esc closes it (the help window has the focus once shown).
xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)) click 1
wait_focus "$help" || fail "a click on the help window left the keyboard on $(focused)"
xdotool key Escape
wait_shown "Corvane Help - IP Thru Chart" 0 5 || fail "Esc left the help window open"

# A double click with button 2 (the right button) on a chart opens the settings dialog.
double_click 3 $((x + w - 20)) $((y + h - 10)) _first_window "Settings" >/dev/null ||
    fail "a button 2 double click opened no Settings"
settings=$(wait_window "Settings" 10) || fail "a button 2 double click opened no Settings"
read -r sx sy sw sh < <(geometry "$settings")
echo "Settings at $sx,$sy ${sw}x$sh"
check_clear_of_title "Settings" "$settings" "$E2E_ARTIFACTS/settings_e2e-opened.png" ||
    fail "Settings"

# Its "IP ~Thru" box: (12, 72) in dialog units of 2 x 2 pixels from the lower-left corner of
# the area inside the 3-pixel border; 12 pixels into it, half its 20-pixel height up.
box_x=$((sx + 3 + 24 + 12))
box_y=$((sy + sh - 3 - 144 - 10))
xdotool mousemove "$box_x" "$box_y" click 1
wait_shown "IP Thru" 0 15 || fail "IP Thru is still there after switching it off"
value=$("$TAV_BUILD_DIR/bin/os2prf" get Tavrelon IPThruWindow) || fail "IPThruWindow not written"
[ "$value" = "0" ] || fail "IPThruWindow is '$value', not 0"
xdotool search --onlyvisible --name "^Mem/Swap\$" >/dev/null || fail "Mem/Swap went away too"
screenshot "$E2E_ARTIFACTS/settings_e2e-settings.png"
echo "PASS"
