# Shell helpers for end-to-end tests of the monitor's charts. Source after xvfb.sh, once
# fresh_system has made the system:
#   start_monitor        starts the monitor from its distribution folder and waits until its
#                        five charts show; ids[NAME] is then each chart's window
#   stop_monitor         ends it
#   saved_place NAME     the chart's entry in the profile (where it opens), empty without one
#   lay_out_charts       moves each chart to places[NAME] ("X Y") as a user would, each once the
#                        one before is kept; saved[NAME] is then each chart's entry
#   report_charts        says on standard error where each chart is and what the profile keeps
# The monitor's output goes to $E2E_TMP/monitor.out.

charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")
declare -A ids places saved

start_monitor() {
    (cd "${TAV_BUILD_DIR:?}/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon") \
        >>"$E2E_TMP/monitor.out" 2>&1 &
    monitor_pid=$!
    E2E_PIDS+=("$monitor_pid")
    local name
    for name in "${charts[@]}"; do
        ids[$name]=$(wait_window "$name" 20) || fail "chart '$name' did not open"
    done
}

stop_monitor() {
    kill "$monitor_pid" 2>/dev/null || true
    wait "$monitor_pid" 2>/dev/null || true
}

saved_place() { "${TAV_BUILD_DIR:?}/bin/os2prf" get Tavrelon "$1" 2>/dev/null || true; }

_place_changed() { [ "$(saved_place "$1")" != "$2" ]; }

lay_out_charts() {
    local name before
    for name in "${charts[@]}"; do
        before=$(saved_place "$name")
        xdotool windowmove "${ids[$name]}" ${places[$name]}
        wait_for 10 _place_changed "$name" "$before" || fail "the move of '$name' was not kept"
        saved[$name]=$(saved_place "$name")
    done
}

report_charts() {
    local name
    for name in "${charts[@]}"; do
        [ -n "${ids[$name]:-}" ] && echo "$name at $(geometry "${ids[$name]}")" >&2
    done
    "$TAV_BUILD_DIR/bin/os2prf" list Tavrelon >&2 || true
}
