#!/usr/bin/env bash
# The locked-file fallback end to end: the real monitor runs from C:\OS2\tavrelon.exe (so the
# file is truly in use) while a changed monitor is installed. Install -> Locked Files ->
# Automatic -> Shutdown ends the monitor and runs the boot step; afterwards the target is the
# new file, CONFIG.SYS is byte for byte the one from before, and tavinst.cmd is empty.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
export OS2_DESKTOP_DIR="$HOME/Desktop"

dist="${TAV_BUILD_DIR:?}/dist"

# The system exists once a layer program has run on it.
"$TAV_BUILD_DIR/bin/os2boot" >/dev/null
root="$OS2_SYSTEM_ROOT/C"
# The about window, which closes by itself, would stand where the installer opens: off.
"$TAV_BUILD_DIR/bin/os2prf" set Tavrelon AboutWindow 0
cp "$dist/tavrelon.exe" "$root/OS2/tavrelon.exe"
cp "$root/CONFIG.SYS" "$E2E_TMP/config.before"

# A changed source: the same program with one more byte, so it differs from the target.
source_dir="$E2E_TMP/unpack"
mkdir -p "$source_dir"
cp "$dist"/tavrelon.exe "$dist"/tavrelon.inf "$dist"/tavrelon.hlp "$dist"/tavinst.exe \
    "$dist"/tavinst.hlp "$source_dir/"
printf 'x' >>"$source_dir/tavrelon.exe"

(cd "$dist" && exec "$root/OS2/tavrelon.exe") >"$E2E_TMP/monitor.out" 2>&1 &
monitor_pid=$!
E2E_PIDS+=("$monitor_pid")
wait_window "CPU/Swap" 15 >/dev/null || wait_window "Mem/Swap" 5 >/dev/null ||
    fail "the monitor did not start"
# Its last chart takes the keyboard as it opens: the installer starts after it.
wait_window "Tcp GvB" 30 >/dev/null || fail "the monitor did not open all its charts"

(cd "$source_dir" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
E2E_PIDS+=($!)
# The monitor's about window bears the installer's title too.
installer_window() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^tavinst$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id")" = "Corvane Tavrelon" ] && echo "$id" && return 0
    done
    return 1
}
main=$(wait_for 10 installer_window) || fail "no installer window"
read -r x y _ < <(geometry "$main")
xdotool mousemove $((x + 60)) $((y + 200)) click 1
wait_focus "$main" || fail "a click on the banner left the keyboard on $(focused)"
xdotool key Return
for box in "Where To Install\\?" "Locked Files" "When To Shutdown\\?"; do
    id=$(wait_window "$box") || fail "no \"$box\""
    wait_focus "$id" || fail "\"$box\" did not take the keyboard"
    xdotool key Return
done

# The shutdown ends the monitor and boots the system.
wait_exit "$monitor_pid" 10 || fail "the monitor still runs after the shutdown"
booted() { [ -e "$root/tavinst.cmd" ] && [ ! -s "$root/tavinst.cmd" ]; }
wait_for 10 booted || true # looked at below, one by one

cmp -s "$source_dir/tavrelon.exe" "$root/OS2/tavrelon.exe" ||
    fail "the target is not the new file: $(cat "$E2E_TMP/tavinst.out")"
cmp -s "$E2E_TMP/config.before" "$root/CONFIG.SYS" || fail "CONFIG.SYS is not the one from before"
[ -e "$root/tavinst.cmd" ] || fail "tavinst.cmd is gone"
[ ! -s "$root/tavinst.cmd" ] || fail "tavinst.cmd is not empty"
echo "PASS"
