#!/usr/bin/env bash
# The monitor under sway (headless, the program through XWayland), driven by a hand on sway's
# own pointer and keyboard: a chart dragged by its title bar moves with the pointer and keeps
# its new place in the profile; the keyboard reaches the chart that was clicked (F1 opens its
# help); sway centres every chart at the next start, which the profile does not take for the
# user's layout, and the sway rule of the README opens the chart where it was dragged.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/tests/e2e/charts.sh"
sway_start 1280x800
fresh_system

on_fail() {
    report_charts
    tail -n 20 "$E2E_TMP/monitor.out" "$SWAY_DIR/sway.out" >&2 2>/dev/null || true
}

start_monitor
# The about window, centred too, closes by itself; then sway shows every chart in the middle of
# the screen, and the one on top is under the pointer.
wait_shown "Corvane Tavrelon" 0 10 || fail "the about window did not close by itself"
read -r x y w _ < <(geometry "${ids[Tcp GvB]}")
sway_input "move $((x + w / 2)) $((y + 8))"
top=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
name=$(xdotool getwindowname "$top")
[ -n "${ids[$name]:-}" ] || fail "the pointer is over '$name', not over a chart"
before=$(saved_place "$name")

# The user drags it by its title bar.
sway_input "down $((x + w / 2)) $((y + 8))" "move $((x + w / 2 + 20)) $((y + 18))" \
    "move $((x + w / 2 + 150)) $((y + 100))" "move $((x + w / 2 + 300)) $((y + 208))" \
    "up $((x + w / 2 + 300)) $((y + 208))"
# sway moves it from where the pointer was when it took the drag over: a few pels short.
_dragged() {
    local nx ny
    read -r nx ny _ _ < <(geometry "$top")
    [ $((x + 300 - nx)) -ge 0 ] && [ $((x + 300 - nx)) -le 20 ] &&
        [ $((y + 200 - ny)) -ge 0 ] && [ $((y + 200 - ny)) -le 20 ]
}
wait_for 10 _dragged || fail "'$name' did not follow the drag: at $(geometry "$top")"
read -r dx dy _ _ < <(geometry "$top")
_kept() { [ "$(saved_place "$name")" != "$before" ]; }
wait_for 10 _kept || fail "the place '$name' was dragged to was not kept"
dragged=$(saved_place "$name")

# The keyboard is the clicked chart's.
sway_input "down $((x + w / 2 + 300)) $((y + 230))" "up $((x + w / 2 + 300)) $((y + 230))" \
    "pause 0.3" "key F1"
wait_window "Corvane Help - $name Chart" 10 >/dev/null || fail "F1 on the clicked '$name' opened no help"

# The next start: sway centres the chart again, and that is not the user's layout.
stop_monitor
start_monitor
read -r cx cy _ _ < <(geometry "${ids[$name]}")
[ "$cx $cy" != "$dx $dy" ] || echo "note: sway kept the chart's place by itself"
[ "$(saved_place "$name")" = "$dragged" ] || fail "sway's placement at the start was kept for '$name'"

# With the README's rule sway opens it where it was dragged.
stop_monitor
sway_msg "for_window [class=\"Tavrelon\" title=\"^$name\$\"] move absolute position $dx $dy" >/dev/null
start_monitor
wait_at "${ids[$name]}" "$dx" "$dy" || fail "the README's rule did not place '$name': at $(geometry "${ids[$name]}")"
[ "$(saved_place "$name")" = "$dragged" ] || fail "the profile changed when the rule placed '$name'"
stop_monitor
echo "PASS (sway)"
