#!/usr/bin/env bash
# No other user can stall the monitor through the files it locks, and a lock held elsewhere
# never freezes it: another local user holds every file of the system it can open while the
# user moves a chart, and the place is kept; then a program of the user's own holds the
# profile's lock: the charts go on drawing, the move is reported as not stored, and the
# terminal says the profile is busy. The other user is made for the test (root only).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the other user of this test is made with useradd, which needs root"
    exit 77
fi
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
chmod 755 "$E2E_TMP" # as a home folder others may look into
other=tavfiles$$
useradd --no-create-home --user-group --shell /usr/sbin/nologin "$other"
holders=()
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${holders[@]}"; do wait "$pid" 2>/dev/null || true; done
    userdel "$other" 2>/dev/null || true
    xvfb_stop
}
trap cleanup EXIT
# Holds the file's lock for two minutes; the process that holds it is the one started.
holder='exec 8<"$0" && flock -w 10 8 && exec sleep 120'
as_other() { setpriv --reuid="$(id -u "$other")" --regid="$(id -g "$other")" --clear-groups "$@"; }
# In the background: the process started is the other user's own, to be killed by its id.
exec_as_other() { exec setpriv --reuid="$(id -u "$other")" --regid="$(id -g "$other")" --clear-groups "$@"; }
os2prf="$TAV_BUILD_DIR/bin/os2prf"
lock="$OS2_SYSTEM_ROOT/profile/.lock"

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 20 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
    ls -la "$OS2_SYSTEM_ROOT/profile" >&2 2>/dev/null || true
}

# Traffic for the charts to show, so that a screen that stands still means a monitor that does.
python3 "$TAV_SOURCE_DIR/monitor/tests/e2e/load.py" net 120 &
E2E_PIDS+=($!)
(cd "$TAV_BUILD_DIR/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)
x=20
for name in "Mem/Swap" "CPU/Swap" "IP Thru" "Tcp GvB"; do
    id=$(wait_window "$name" 20) || fail "the monitor did not open $name"
    xdotool windowmove "$id" "$x" 20
    x=$((x + 200))
done
chart=$(wait_window "IP Pkts" 20) || fail "the monitor did not open IP Pkts"
place() { "$os2prf" get Tavrelon "IP Pkts" 2>/dev/null || true; }
moved_from() { [ "$(place)" != "$1" ]; }
move() { # X Y: moves the chart and waits until it is there
    xdotool windowmove "$chart" "$1" "$2"
    wait_at "$chart" "$1" "$2" || fail "IP Pkts did not move to $1 $2"
}
before=$(place)
move 300 200
wait_for 10 moved_from "$before" || fail "the first move was not kept"
[ -e "$lock" ] || fail "no profile lock after a write"

# 1. The other user holds every file of the system it can open.
held=0
while IFS= read -r -d '' file; do
    if as_other flock -n "$file" true 2>/dev/null; then
        exec_as_other bash -c "$holder" "$file" >/dev/null 2>&1 &
        holders+=($!)
        held=$((held + 1))
    fi
done < <(find "$OS2_SYSTEM_ROOT" -type f -print0)
as_other flock -n "$lock" true 2>/dev/null && fail "another user can take the profile's lock"
before=$(place)
move 420 260
wait_for 10 moved_from "$before" || fail "the move was not kept while $other held $held file(s)"
echo "another user holding $held file(s): the move was kept"

# 2. A program of the user's own holds the lock.
bash -c "$holder" "$lock" >/dev/null 2>&1 &
holders+=($!)
wait_for 10 bash -c '! flock -n "$0" true' "$lock" || fail "the lock was not taken"
before=$(place)
move 200 300
box=$(wait_window "SaveWindowPosition Error" 15) || fail "no box for the move that could not be kept"
wait_lines "$E2E_TMP/monitor.out" "is busy: another program holds its lock" 1 ||
    fail "the terminal did not say the profile is busy"
[ "$(place)" = "$before" ] || fail "the place changed although the profile was busy"
screenshot "$E2E_TMP/a.png"
drawn() { screenshot "$E2E_TMP/b.png" && ! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png"; }
wait_for 10 drawn || fail "the screen stood still while the profile was busy"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
wait_shown "SaveWindowPosition Error" 0 || fail "the box did not close"
echo "PASS: $(grep -m1 'is busy' "$E2E_TMP/monitor.out")"
