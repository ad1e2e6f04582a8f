#!/usr/bin/env bash
# The installer's windows as the user sees them, on a large screen and a small one, bare and
# under a window manager: the main window and the "Where To Install?" box show their top lines
# whole below their title bars, and help asked for in the box (F1) goes beside the box, never
# over it.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/platform/testing/dialogs/dialogs_e2e.sh"

dist="${TAV_BUILD_DIR:?}/dist"

on_fail() {
    screenshot "$E2E_ARTIFACTS/boxes_e2e-fail.png"
}

for run in 1024x768 800x600 800x600:openbox; do
    size=${run%:*}
    width=${size%x*}
    height=${size#*x}
    xvfb_start "$size"
    fresh_system
    [ "$run" = "$size" ] || wm_start "${run#*:}"
    screen=$run
    export OS2_DESKTOP_DIR="$HOME/Desktop"
    dialog_log_start

    (cd "$dist" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
    E2E_PIDS+=($!)
    main=$(wait_window "Corvane Tavrelon") || fail "$screen: no main window"
    wait_window "Corvane Help - Installing Tavrelon" >/dev/null || fail "$screen: no help at start"
    shot="$E2E_ARTIFACTS/boxes_e2e-main-$screen.png"
    check_clear_of_title "Corvane Tavrelon" "$main" "$shot" || fail "$screen: main window"

    # Install, from the keyboard in the main window: the first question.
    read -r x y _ _ <<<"$(geometry "$main")"
    xdotool mousemove $((x + 60)) $((y + 200)) click 1
    wait_focus "$main" || fail "$screen: a click left the keyboard on $(focused)"
    xdotool key Return
    box=$(wait_window "Where To Install\\?") || fail "$screen: no \"Where To Install?\""
    shot="$E2E_ARTIFACTS/boxes_e2e-where-$screen.png"
    check_clear_of_title "Where To Install?" "$box" "$shot" || fail "$screen: the box"

    # F1 in the box: its panel, beside it.
    xdotool key F1
    help=$(wait_window "Corvane Help - Where To Install\\?") || fail "$screen: F1 showed no panel 2"
    shot="$E2E_ARTIFACTS/boxes_e2e-help-$screen.png"
    still_screenshot "$shot"
    read -r bx by bw bh <<<"$(geometry "$box")"
    read -r hx hy hw hh <<<"$(geometry "$help")"
    echo "$screen: box at $bx,$by ${bw}x$bh, help at $hx,$hy ${hw}x$hh"
    [ $((hx + hw)) -le "$bx" ] || [ "$hx" -ge $((bx + bw)) ] ||
        [ $((hy + hh)) -le "$by" ] || [ "$hy" -ge $((by + bh)) ] ||
        fail "$screen: the help window covers the box"
    [ "$hx" -ge 0 ] && [ "$hy" -ge 0 ] && [ $((hx + hw)) -le "$width" ] &&
        [ $((hy + hh)) -le "$height" ] || fail "$screen: the help window leaves the screen"
    xvfb_stop
done
echo "PASS"
