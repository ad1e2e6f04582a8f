#!/usr/bin/env bash
# One monitor per system: a second start on a system whose monitor runs opens nothing, brings
# the running monitor's charts forward with the keyboard in the top one, says so and ends with
# 0; a watched host is a system of its own and runs beside it; a monitor killed without a
# chance to clean up does not keep the next start from running.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
wm_start openbox
monitor="${TAV_BUILD_DIR:?}/bin/tavrelon"
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")

on_fail() { tail -n 5 "$E2E_TMP"/*.out >&2 2>/dev/null || true; }

start_monitor() { # OUTPUT [ARGUMENTS...]
    local out=$1
    shift
    (cd "$TAV_BUILD_DIR/dist" && exec "$monitor" "$@") >"$E2E_TMP/$out" 2>&1 &
    E2E_PIDS+=($!)
    last_pid=$!
}

start_monitor first.out
first=$last_pid
for name in "${charts[@]}"; do
    wait_window "$name" 20 >/dev/null || fail "chart '$name' did not open"
done
top=$(wait_window "Tcp GvB")
wait_focus "$top" || fail "the first start left the keyboard on $(focused)"
# Another program takes the keyboard and covers the charts.
"$TAV_BUILD_DIR/bin/os2demo" >"$E2E_TMP/demo.out" 2>&1 &
E2E_PIDS+=($!)
demo=$(wait_window "Layer Demo" 20) || fail "no demo window"
xdotool windowmove "$demo" 0 400
wait_focus "$demo" || fail "the demo did not take the keyboard"

start_monitor second.out
wait_exit "$last_pid" 10 || fail "the second start kept running"
status=0
wait "$last_pid" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status"
grep -q "^tavrelon: the monitor of this system runs already (process $first): its charts are brought forward\$" \
    "$E2E_TMP/second.out" || fail "the second start did not say that the monitor runs"
wait_focus "$top" || fail "the running monitor's top chart did not get the keyboard"
for name in "${charts[@]}"; do
    [ "$(shown "$name")" -eq 1 ] || fail "$(shown "$name") windows named '$name'"
done

# A watched host is another system: its monitor runs beside this one.
start_monitor host.out --host 127.0.0.1:1
wait_window "Tcp GvB - 127.0.0.1:1" 20 >/dev/null || fail "the watched host's monitor did not open"
kill "$last_pid"

# A monitor killed at once leaves its socket behind; the next start is the system's monitor.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
wait_shown "Tcp GvB" 0 || fail "the killed monitor's charts stayed"
start_monitor third.out
wait_window "Tcp GvB" 20 >/dev/null || fail "the start after a killed monitor opened no chart"
! grep -q "runs already" "$E2E_TMP/third.out" || fail "a killed monitor counted as running"
echo PASS
