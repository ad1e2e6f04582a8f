#!/usr/bin/env bash
# When the X server goes away under them, both programs end at once with a non-zero status,
# so that the script or session manager that started them sees it.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
dist="${TAV_BUILD_DIR:?}/dist"
declare -A programs=([tavrelon]="$TAV_BUILD_DIR/bin/tavrelon" [tavinst]="$dist/tavinst.exe")
declare -A windows=([tavrelon]="Tcp GvB" [tavinst]="Corvane Tavrelon")

on_fail() { cat "$E2E_TMP/out" >&2 2>/dev/null || true; }

for program in tavrelon tavinst; do
    xvfb_start 1024x768
    fresh_system
    (cd "$dist" && exec "${programs[$program]}") >"$E2E_TMP/out" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    wait_window "${windows[$program]}" 20 >/dev/null || fail "$program showed no window"
    xvfb_kill
    wait_exit "$pid" 10 || fail "$program kept running without its display"
    status=0
    wait "$pid" || status=$?
    [ "$status" -ne 0 ] || fail "$program ended with 0 after its display went away"
    [ "$status" -lt 128 ] || fail "$program crashed (status $status) after its display went away"
    grep -q "connection to the display lost" "$E2E_TMP/out" || fail "$program did not say why it ended"
    echo "$program: exit $status after the display went away"
    xvfb_stop
    E2E_PIDS=()
done
echo PASS
