#!/usr/bin/env bash
# The layer's demo on a virtual X server: its window is found by name with the X tools, shows
# its title bar and bars that move, and the close button ends the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 800x600
fresh_system

start_demo() {
    "${TAV_BUILD_DIR:?}/bin/os2demo" >"$E2E_TMP/demo.out" 2>&1 &
    demo=$!
    E2E_PIDS+=("$demo")
}

start_demo

id=$(wait_window "Layer Demo" 20) || fail "no window named 'Layer Demo'"
xwininfo -root -tree | grep -qF '"Layer Demo"' || fail "'Layer Demo' is not in the window tree"
xprop -id "$id" WM_CLASS | grep -qF '"os2demo"' || fail "WM_CLASS: $(xprop -id "$id" WM_CLASS)"

read -r x y w h < <(geometry "$id")
# PM placed the frame at (100, 100) from the bottom-left of the 600-line screen.
[ "$x" = 100 ] && [ $((y + h)) = 500 ] || fail "window at $x,$y ${w}x$h"

# The demo's bars grow as it runs; its title bar is there from the start.
look() { # SHOT: reads blue, red, green, title and digest of the demo's window in it
    screenshot "$1"
    read -r blue red green title digest < <(python3 "$here/shot.py" "$1" "$x" "$y" "$w" "$h")
}
enough_bars() {
    look "$E2E_TMP/one.png"
    [ "$blue" -gt 100 ] && [ "$red" -gt 100 ]
}
wait_for 20 enough_bars || fail "too few bars: blue $blue red $red"
echo "blue $blue red $red green $green, title $title"
[ "$title" != ffffff ] && [ "$title" != 000000 ] || fail "no title bar (colour $title)"

first=$digest
moved() {
    look "$E2E_TMP/two.png"
    [ "$digest" != "$first" ]
}
wait_for 10 moved || fail "the bars did not move"
cp "$E2E_TMP/two.png" "$E2E_ARTIFACTS/os2demo.png"

# Alt+Space drops the system menu down below the button; Esc takes it away again.
desktop_at() {
    screenshot "$E2E_TMP/menu.png"
    python3 "$here/shot.py" "$E2E_TMP/menu.png" "$1" "$2" 0 0 --pixel
}
below_x=$((x + 20)) below_y=$((y + h + 20))
menu_shown() { [ "$(desktop_at $below_x $below_y)" != 000000 ]; }
menu_gone() { ! menu_shown; }
menu_gone || fail "something below the frame already"
xdotool key alt+space
wait_for 10 menu_shown || fail "Alt+Space showed no menu"
xdotool key Escape
wait_for 10 menu_gone || fail "Esc left the menu open"
# The keyboard is the frame's again once the menu has gone.
xdotool key alt+space
wait_for 10 menu_shown || fail "keys got lost after the menu closed"
xdotool key Escape
wait_for 10 menu_gone || fail "Esc left the menu open"

# The close button sits at the right end of the title row.
xdotool mousemove $((x + w - 10)) $((y + 10)) click 1
wait_exit "$demo" 5 || fail "the close button did not end the program"
wait "$demo" || fail "os2demo ended with status $?"

# The Close item of the system menu, chosen by its mnemonic, ends the program too.
start_demo
id=$(wait_window "Layer Demo" 20) || fail "no window on the second start"
wait_focus "$id" || fail "the demo's window did not take the keyboard"
xdotool key alt+space
wait_for 10 menu_shown || fail "Alt+Space showed no menu on the second start"
xdotool key c
wait_exit "$demo" 5 || fail "Close in the system menu did not end the program"
wait "$demo" || fail "os2demo ended with status $? after Close"

# Losing the X server ends the program without a crash, with a status that says it failed.
start_demo
wait_window "Layer Demo" 20 >/dev/null || fail "no window on the third start"
xvfb_kill
wait_exit "$demo" 5 || fail "os2demo kept running without its display"
status=0
wait "$demo" || status=$?
[ "$status" = 1 ] || fail "os2demo ended with status $status after the display went away"
echo "PASS"
