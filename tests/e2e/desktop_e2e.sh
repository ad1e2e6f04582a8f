#!/usr/bin/env bash
# Both programs on a shared desktop, under a window manager (openbox, xfwm4 with its
# compositor, icewm or metacity) or on a bare server ("none"), driven as a user does with
# wmctrl and xdotool: the activated window takes the keyboard, a modal box is a transient of its
# owner that comes back when the owner is clicked, activated or closed, even from minimized, and
# never answers a key typed into the owner, a box's system menu works, the installer is in the
# window list, and the focus goes back to its main window after the last box.
#   desktop_e2e.sh openbox|xfwm4|icewm|metacity|none
set -euo pipefail
wm=${1:?window manager: openbox, xfwm4, icewm, metacity or none}
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/platform/testing/dialogs/dialogs_e2e.sh"
xvfb_start 1024x768
fresh_system
dialog_log_start
dist="${TAV_BUILD_DIR:?}/dist"

on_fail() {
    grep DBG "$E2E_TMP/tavinst.out" >&2
    screenshot "$E2E_ARTIFACTS/desktop-$wm-failed.png" || true
    echo "--- windows:" >&2
    wmctrl -l >&2 2>/dev/null || xwininfo -root -children >&2
    echo "--- stacking, bottom first:" >&2
    stacking >&2 || true
    echo "--- focus: $(focused)" >&2
    tail -n 20 "$E2E_TMP"/*.out >&2 2>/dev/null || true
}

[ "$wm" = none ] || wm_start "$wm"

# The user activates a window: through the window manager as a task bar does (a pager's
# _NET_ACTIVE_WINDOW, which no focus-stealing prevention refuses), or on a bare server as
# another program would, by giving it the keyboard.
activate() {
    if [ "$wm" = none ]; then xdotool windowfocus "$1"; else xdotool windowactivate "$1"; fi
}
hex() { printf '0x%08x' "$1"; }
state_of() { xprop -id "$1" _NET_WM_STATE; }
# The stacking order, bottom first, as the window manager or the server keeps it.
stacking() {
    if [ "$wm" = none ]; then
        xwininfo -root -children | awk '/^ +0x/ {print $1}' | tac
    else
        xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x'
    fi | while read -r id; do hex "$id"; echo; done
}
above() { # true when window $1 is above window $2
    local order
    order=$(stacking)
    [ "$(grep -n "^$(hex "$1")\$" <<<"$order" | cut -d: -f1)" -gt \
        "$(grep -n "^$(hex "$2")\$" <<<"$order" | cut -d: -f1)" ]
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hidden() { ! viewable "$1"; }
is_modal() { state_of "$1" | grep -q MODAL; }

# ---- The installer.
(cd "$dist" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
installer=$!
E2E_PIDS+=($!)
main=$(wait_window "Corvane Tavrelon" 20) || fail "no main window"
help=$(wait_window "Corvane Help.*") || fail "no help window"
# A window manager is done placing and focusing the new windows once it has given the last of
# them the keyboard.
if [ "$wm" != none ]; then
    wait_focus "$help" || fail "$wm left the keyboard on $(focused) after the start"
fi
state_of "$main" | grep -q SKIP_TASKBAR && fail "the installer is kept out of the task bar"
if [ "$wm" != none ]; then
    wmctrl -l | grep -q "Corvane Tavrelon\$" || fail "the installer is not in the window list"
fi

# Activation moves the keyboard between the installer's windows.
activate "$help"
wait_focus "$help" || fail "activation left the keyboard on $(focused)"
activate "$main"
wait_focus "$main" || fail "activation left the keyboard on $(focused)"
press_key Return
box=$(wait_window "Where To Install\\?") || fail "Return in the activated installer did nothing"
wait_for 10 is_modal "$box" || fail "the box is not modal: $(state_of "$box")"
xprop -id "$box" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x' "$main")" ||
    fail "the box is no transient of the main window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q DIALOG || fail "the box is not a dialog"

# A click on the main window beside the box: the box comes back on top, with the keyboard.
read -r mx my _ _ <<<"$(geometry "$main")"
xdotool mousemove $((mx + 60)) $((my + 120)) click 1
wait_for 10 above "$box" "$main" || fail "the box stayed behind its owner"
wait_focus "$box" || fail "the click left the keyboard on $(focused)"
# A key typed into the owner never answers the box (looked at once the keys after it have
# shown their effect).
xdotool key --window "$main" Return

# The window manager's close of the owner (a task bar's Close) closes nothing: the box comes
# forward with the keyboard, from the help window that had it.
box_is_back() { viewable "$box" && above "$box" "$main" && _has_focus "$box"; }
if [ "$wm" != none ]; then
    activate "$help"
    wait_focus "$help" || fail "the help window could not be used under the box"
    wmctrl -i -c "$main"
    wait_focus "$box" || fail "the close of the owner left the keyboard on $(focused)"
    wait_for 10 box_is_back || fail "the close of the owner did not bring the box forward"
    kill -0 "$installer" 2>/dev/null || fail "the close of the disabled owner ended the installer"
    viewable "$main" || fail "the close of the disabled owner closed it"
fi

# The help window stays usable while the box waits: activated, it takes the keyboard (Esc
# closes it), and the keyboard goes back to the box. Help asked for in the box closes by its
# close button, and the keyboard goes back to the box again.
activate "$help"
wait_focus "$help" || fail "the help window could not be used under the box"
press_key Escape
wait_for 10 hidden "$help" || fail "Esc did not reach the help window"
wait_focus "$box" || fail "closing help left the keyboard on $(focused)"
press_key F1
help=$(wait_window "Corvane Help - Where To Install\\?") || fail "F1 in the box showed no help"
[ "$(shown "Where To Install\\?")" -eq 1 ] ||
    fail "a key in the owner answered the box"
grep -q "Successful Install" "$OS2_DIALOG_LOG" && fail "a key in the owner installed"
read -r hx hy hw _ <<<"$(geometry "$help")"
xdotool mousemove $((hx + hw - 14)) $((hy + 14)) click 1
wait_for 10 hidden "$help" || fail "the help window did not close"
wait_focus "$box" || fail "closing help left the keyboard on $(focused)"

# The box's system menu opens over it, takes the keyboard, and closes on Esc.
read -r bx by _ _ <<<"$(geometry "$box")"
# The menus of a program's class that are shown: its windows without a name.
menus() {
    local id name count=0
    for id in $(xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null); do
        name=$(xdotool getwindowname "$id" 2>/dev/null) && [ -z "$name" ] && count=$((count + 1))
    done
    [ "$count" -eq "$2" ]
}
xdotool mousemove $((bx + 12)) $((by + 12)) click 1
wait_for 10 menus tavinst 1 || fail "the box's system menu did not open"
screenshot "$E2E_ARTIFACTS/desktop-$wm-menu.png"
press_key Escape
wait_for 10 menus tavinst 0 || fail "Esc did not close the box's menu"
[ "$(shown "Where To Install\\?")" -eq 1 ] ||
    fail "Esc in the box's menu closed the box"
# The keyboard is back in the box: Return answers it.
press_key Return
wait_dialog "Successful Install" >/dev/null || fail "the box did not answer after its menu"
finished=$(wait_window "Successful Install") || fail "no \"Successful Install\""
wait_focus "$finished" || fail "\"Successful Install\" did not take the keyboard"
press_key Return
wait_shown "Successful Install" 0 || fail "\"Successful Install\" stayed open"
wait_focus "$main" ||
    fail "after the last box the keyboard is on $(focused), not the main window"

# ---- The monitor.
# Its first start: the top chart, the last shown, ends with the keyboard, and every request to
# the window manager carries a real time (xdotool's own requests carry none).
zero_times() { grep -c "timestamp of 0" "$E2E_TMP/wm.out" || true; }
zero_before=$(zero_times)
monitor="$TAV_BUILD_DIR/bin/tavrelon"
(cd "$dist" && exec "$monitor") >"$E2E_TMP/monitor.out" 2>&1 &
monitor_pid=$!
E2E_PIDS+=($!)
declare -A chart
places=("Mem/Swap 20 400" "CPU/Swap 240 400" "IP Pkts 460 400" "IP Thru 20 560" "Tcp GvB 240 560")
for place in "${places[@]}"; do
    read -r -a p <<<"$place"
    name="${p[*]:0:${#p[@]}-2}"
    chart[$name]=$(wait_window "$name" 20) || fail "chart '$name' did not open"
done
if [ "$wm" != none ]; then
    wait_focus "${chart[Tcp GvB]}" || fail "the first start left the keyboard on $(focused)"
    [ "$(zero_times)" -eq "$zero_before" ] || fail "$wm: $(grep "timestamp of 0" "$E2E_TMP/wm.out")"
fi
# The about window closes by itself; a window manager may then move the keyboard.
about_shown() {
    xdotool search --all --onlyvisible --classname '^tavrelon$' --name '^Corvane Tavrelon$' \
        >/dev/null 2>&1
}
wait_for 20 eval '! about_shown' || fail "the about window did not close by itself"
for place in "${places[@]}"; do
    read -r -a p <<<"$place"
    name="${p[*]:0:${#p[@]}-2}"
    xdotool windowmove "${chart[$name]}" "${p[-2]}" "${p[-1]}"
    wait_at "${chart[$name]}" "${p[-2]}" "${p[-1]}" || fail "'$name' did not move"
done
for name in "CPU/Swap" "Tcp GvB"; do
    activate "${chart[$name]}"
    wait_focus "${chart[$name]}" || fail "activating '$name' left the keyboard on $(focused)"
    press_key F1
    wait_window "Corvane Help - $name Chart" >/dev/null ||
        fail "F1 on the activated '$name' did not open its help"
done

# A chart keeps its size: made full screen or maximized by the window manager, it is back
# where it was, as big as it was, in no such state.
if [ "$wm" != none ]; then
    before=$(geometry "${chart[IP Pkts]}")
    in_place() {
        [ "$(geometry "${chart[IP Pkts]}")" = "$before" ] &&
            ! state_of "${chart[IP Pkts]}" | grep -q "FULLSCREEN\|MAXIMIZED"
    }
    for state in fullscreen maximized_vert,maximized_horz; do
        wmctrl -i -r "${chart[IP Pkts]}" -b add,$state
        # The request is done once the window manager answers another.
        wmctrl -i -r "${chart[IP Pkts]}" -b remove,above
        wait_for 10 in_place ||
            fail "$state left IP Pkts at $(geometry "${chart[IP Pkts]}"), not $before:" \
                "$(state_of "${chart[IP Pkts]}")"
    done
fi

# A chart's system menu by keyboard: Shift+F10 (window managers take Alt+Space).
activate "${chart[Tcp GvB]}"
wait_focus "${chart[Tcp GvB]}" || fail "activating 'Tcp GvB' left the keyboard on $(focused)"
press_key shift+F10
wait_for 10 menus tavrelon 1 || fail "Shift+F10 did not open the chart's system menu"
press_key Escape
wait_for 10 menus tavrelon 0 || fail "Esc did not close the chart's system menu"

# A chart switched on in Settings shows without taking the keyboard from Settings: the next
# key still switches it.
press_key shift+F10
wait_for 10 menus tavrelon 1 || fail "Shift+F10 did not open the chart's system menu again"
press_key p
settings=$(wait_window "Settings") || fail "Properties showed no Settings"
wait_focus "$settings" || fail "Settings did not take the keyboard"
for shown in 0 1 0 1; do
    press_key c
    wait_shown "CPU/Swap" $shown || fail "c in Settings did not switch CPU/Swap to $shown"
    if [ $shown -eq 1 ]; then
        chart[CPU/Swap]=$(wait_window "CPU/Swap") || fail "CPU/Swap did not show"
        _has_focus "$settings" || fail "CPU/Swap switched on took the keyboard: $(focused)"
    fi
done
press_key d
wait_shown "Settings" 0 || fail "d (Dismiss) did not dismiss Settings"

# A box of the layer: its system menu's Close closes it.
read -r cx cy cw ch <<<"$(geometry "${chart[Mem/Swap]}")"
double_click 1 $((cx + cw / 2)) $((cy + ch / 2)) _dialog_shown "Mem/Swap" >/dev/null ||
    fail "no statistics box"
_statistics_box() {
    local id
    for id in $(xdotool search --onlyvisible --name "^Mem/Swap\$" 2>/dev/null); do
        [ "$id" != "${chart[Mem/Swap]}" ] && echo "$id" && return 0
    done
    return 1
}
statistics_box() { wait_for 10 _statistics_box; }
stats=$(statistics_box) || fail "the statistics box is not shown"

# The box minimized (by some window managers with its owner), then a chart it disables
# clicked, or its owner activated: the box is back, with the keyboard. It may come back at
# once, when the window manager hands the keyboard to a chart that the box disables: its states
# are followed as they change. The window manager's close of a chart closes nothing.
stats_is_back() { viewable "$stats" && _has_focus "$stats"; }
if [ "$wm" != none ]; then
    wait_focus "$stats" || fail "the statistics box did not take the keyboard"
    # Each change prints the state again (read after the change: a quick return shows twice).
    xprop -spy -id "$stats" WM_STATE >"$E2E_TMP/stats-state" 2>/dev/null &
    E2E_PIDS+=($!)
    wait_lines "$E2E_TMP/stats-state" "window state" 1 || fail "the box's state cannot be followed"
    minimize_box() {
        local changes
        changes=$(grep -c "window state" "$E2E_TMP/stats-state")
        xdotool windowminimize "$stats"
        wait_lines "$E2E_TMP/stats-state" "window state" $((changes + 1))
    }
    minimize_box || fail "$wm did not minimize the box"
    read -r ox oy ow oh <<<"$(geometry "${chart[IP Thru]}")"
    xdotool mousemove $((ox + ow / 2)) $((oy + oh / 2)) click 1
    wait_for 10 stats_is_back || fail "a click on a chart left the minimized box hidden"
    minimize_box || fail "$wm did not minimize the box again"
    activate "${chart[Mem/Swap]}"
    wait_for 10 stats_is_back || fail "activating its owner left the minimized box hidden"
    chart_help=$(wait_window "Corvane Help - Tcp GvB Chart") || fail "the chart's help went"
    activate "$chart_help"
    wait_focus "$chart_help" || fail "the help window could not be used under the box"
    wmctrl -i -c "${chart[IP Pkts]}"
    wait_for 10 stats_is_back || fail "the close of a chart left the keyboard on $(focused)"
    kill -0 "$monitor_pid" 2>/dev/null || fail "the close of a disabled chart ended the monitor"
    viewable "${chart[IP Pkts]}" || fail "the close of a disabled chart closed it"
fi
read -r sx sy _ _ <<<"$(geometry "$stats")"
xdotool mousemove $((sx + 12)) $((sy + 12)) click 1
wait_for 10 menus tavrelon 1 || fail "the box's system menu did not open"
press_key c
wait_for 10 hidden "$stats" || fail "Close in the box's menu did nothing"

# The window manager's close does what Close does.
if [ "$wm" != none ]; then
    double_click 1 $((cx + cw / 2)) $((cy + ch / 2)) _statistics_box >/dev/null ||
        fail "no second statistics box"
    stats=$(statistics_box) || fail "no second statistics box"
    wmctrl -i -c "$stats"
    wait_for 10 hidden "$stats" || fail "the window manager's close did nothing"
fi
echo "PASS ($wm)"
