#!/usr/bin/env bash
# The monitor's layout as the screen and a window manager treat it: charts laid out on a
# 1600 x 1000 screen open there again under the window manager, whatever it does to them when
# they show is not taken for the user's layout, a move the user makes is; the screen shrinks to
# 1024 x 768 and every chart stays whole in view (and Settings opens on the screen it now has);
# it grows back and every chart is back where it was. The profile's layout changes only with the
# user's move.
#   screen_e2e.sh none|openbox|icewm
set -euo pipefail
wm=${1:?window manager: none, openbox or icewm}
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/tests/e2e/charts.sh"
xephyr_start 1600x1000
fresh_system

on_fail() {
    screenshot "$E2E_ARTIFACTS/screen-$wm-failed.png" || true
    report_charts
    tail -n 20 "$E2E_TMP"/*.out >&2 2>/dev/null || true
}

screen_size() { xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}'; }
# Every chart whole on the screen as it is now.
all_in_view() {
    local name x y w h sw sh
    read -r sw sh < <(screen_size)
    for name in "${charts[@]}"; do
        read -r x y w h < <(geometry "${ids[$name]}")
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] ||
            return 1
    done
}
all_at_places() {
    local name
    for name in "${charts[@]}"; do _at "${ids[$name]}" ${places[$name]} || return 1; done
}
# Where the charts are shown now, for all_at_places.
places_as_shown() {
    local name x y
    for name in "${charts[@]}"; do
        read -r x y _ _ < <(geometry "${ids[$name]}")
        places[$name]="$x $y"
    done
}
profile_unchanged() {
    local name
    for name in "${charts[@]}"; do
        [ "$(saved_place "$name")" = "${saved[$name]}" ] ||
            fail "the place of '$name' in the profile changed $1"
    done
}

# ---- A layout, made on the bare screen by moving the charts as a user would.
start_monitor
read -r _ _ cw ch < <(geometry "${ids[Mem/Swap]}")
places=(["Mem/Swap"]="$((1600 - cw - 10)) $((1000 - ch - 10))" ["CPU/Swap"]="1000 100"
    ["IP Pkts"]="20 20" ["IP Thru"]="20 $((1000 - ch - 10))" ["Tcp GvB"]="$((1600 - cw - 10)) 20")
lay_out_charts
stop_monitor

# ---- Under the window manager the layout is back; its own placement is not kept as the
# user's. A chart the user moves afterwards keeps its new place.
[ "$wm" = none ] || wm_start "$wm"
start_monitor
wait_for 20 all_in_view || fail "not every chart is in view at the start"
if [ "$wm" != icewm ]; then
    wait_for 20 all_at_places || fail "the charts did not open at their places"
fi
# Once a move made after the start is kept, everything the window manager did before it has
# been seen: the user moves IP Pkts a little, again until it is kept.
_ip_pkts_kept() { [ "$(saved_place "IP Pkts")" != "${saved[IP Pkts]}" ]; }
user_move() {
    local x y
    read -r x y < <(echo "${places[IP Pkts]}")
    places[IP Pkts]="$((x + 40)) $((y + 10))"
    xdotool windowmove "${ids[IP Pkts]}" ${places[IP Pkts]}
    wait_for 2 _ip_pkts_kept
}
wait_for 30 user_move || fail "a move of IP Pkts by the user was not kept"
saved[IP Pkts]=$(saved_place "IP Pkts")

wait_shown "Corvane Tavrelon" 0 10 || fail "the about window did not close by itself"
# A drag by a title bar moves the chart, and that is kept; a click on a title bar leaves the
# chart where it is (a window manager handed a click as a drag would move the chart with the
# pointer until the next click).
read -r x y w _ < <(geometry "${ids[CPU/Swap]}")
before=$(saved_place "CPU/Swap")
xdotool mousemove $((x + w / 2)) $((y + 8)) mousedown 1
for step in 10 40 80 120; do
    xdotool mousemove $((x + w / 2 + step)) $((y + 8 + step))
done
xdotool mouseup 1
x=$((x + 120)) y=$((y + 120))
wait_at "${ids[CPU/Swap]}" "$x" "$y" ||
    fail "CPU/Swap did not follow a drag by its title bar: at $(geometry "${ids[CPU/Swap]}")"
places[CPU/Swap]="$x $y"
_cpu_kept() { [ "$(saved_place "CPU/Swap")" != "$before" ]; }
wait_for 10 _cpu_kept || fail "the place CPU/Swap was dragged to was not kept"
saved[CPU/Swap]=$(saved_place "CPU/Swap")
xdotool mousemove $((x + w / 2)) $((y + 8)) click 1 mousemove $((x + w / 2 + 60)) $((y + 100))
# Once the window manager has done what was asked after the pointer moved, it has seen the move.
read -r ix iy < <(echo "${places[IP Pkts]}")
xdotool windowmove "${ids[IP Pkts]}" "$ix" $((iy + 10))
wait_at "${ids[IP Pkts]}" "$ix" $((iy + 10)) || fail "IP Pkts did not move"
places[IP Pkts]="$ix $((iy + 10))"
_at "${ids[CPU/Swap]}" "$x" "$y" || fail "a click on its title bar left CPU/Swap following the pointer"
_ip_pkts_kept2() { [ "$(saved_place "IP Pkts")" != "${saved[IP Pkts]}" ]; }
wait_for 10 _ip_pkts_kept2 || fail "the move of IP Pkts was not kept"
saved[IP Pkts]=$(saved_place "IP Pkts")
profile_unchanged "when the charts opened under $wm"

# ---- The screen shrinks, and grows again: the charts go back where they were shown (icewm
# keeps them off its task bar).
places_as_shown
screen_resize 1024x768
wait_for 20 all_in_view || fail "a chart is out of view on the 1024 x 768 screen"
profile_unchanged "on the small screen"
# A window opened now is placed for the screen as it is.
read -r x y w h < <(geometry "${ids[IP Thru]}")
double_click 3 $((x + w - 20)) $((y + h - 10)) _first_window Settings >/dev/null ||
    fail "a button 2 double click opened no Settings"
settings=$(wait_window "Settings")
read -r x y w h < <(geometry "$settings")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "Settings opened at $x,$y (${w}x$h), not on the 1024 x 768 screen"

screen_resize 1600x1000
wait_for 20 all_at_places || fail "the charts did not go back to their places"
profile_unchanged "on the large screen again"

# ---- And the next start opens the layout the user made.
stop_monitor
start_monitor
wait_for 20 all_at_places || fail "the charts did not reopen at their places"

profile_unchanged "at the next start"
stop_monitor
echo "PASS ($wm)"
