#!/usr/bin/env bash
# The monitor on a virtual X server with a fresh system: the five charts open, show bars after
# a few samples, and a chart moved by the user comes back at its place after a restart.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system

monitor="${TAV_BUILD_DIR:?}/bin/tavrelon"
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
}

# The help library is found in the current directory, as beside an unpacked distribution.
start_monitor() {
    (cd "$TAV_BUILD_DIR/dist" && exec "$monitor") >>"$E2E_TMP/monitor.out" 2>&1 &
    monitor_pid=$!
    E2E_PIDS+=("$monitor_pid")
}

stop_monitor() {
    kill "$monitor_pid" 2>/dev/null || true
    wait "$monitor_pid" 2>/dev/null || true
}

# Something to measure: loopback traffic now; load on the processor the meter watches once
# the meter has calibrated itself on that processor's idle time (its first sample); the monitor
# names the processor, the first one that no other monitor on the machine counts on.
python3 "$here/load.py" net 60 &
E2E_PIDS+=($!)

start_monitor
declare -A ids
for name in "${charts[@]}"; do
    ids[$name]=$(wait_window "$name" 20) || fail "chart '$name' did not open"
done
tree=$(xwininfo -root -tree)
for name in "${charts[@]}"; do
    grep -qF "\"$name\"" <<<"$tree" || fail "'$name' is not in the window tree"
done

# Where the monitor keeps a chart's place: its entry in the profile.
saved_place() { "$TAV_BUILD_DIR/bin/os2prf" get Tavrelon "$1" 2>/dev/null || true; }
saved_places() { "$TAV_BUILD_DIR/bin/os2prf" list Tavrelon 2>/dev/null | grep -c '=WPOS' || true; }
all_saved() { [ "$(saved_places)" -eq ${#charts[@]} ]; }

# A fresh system opens every chart at the desktop's corner; spread them out as a user would.
declare -A places=(["Mem/Swap"]="20 20" ["CPU/Swap"]="220 20" ["IP Pkts"]="420 20"
    ["IP Thru"]="20 120" ["Tcp GvB"]="220 120")
for name in "${charts[@]}"; do
    xdotool windowmove "${ids[$name]}" ${places[$name]}
done

wait_lines "$E2E_TMP/monitor.out" "Increasing MaxIdle" 1 20 || fail "the CPU meter never sampled"
cpu=$(meter_processor "$E2E_TMP/monitor.out")
[ -n "$cpu" ] || fail "the monitor did not say which processor its meter counts on"
taskset -c "$cpu" python3 "$here/load.py" cpu 60 &
cpu_load=$!
E2E_PIDS+=("$cpu_load")

# Feeders sample every two seconds; the network charts need a baseline first. A healthy
# loopback loses nothing: the share of bad TCP bytes may well be 0 all along, but its chart
# has data once the other network charts show theirs.
declare -A status result
all_show_bars() {
    screenshot "$E2E_TMP/charts.png"
    local name x y w h
    for name in "${charts[@]}"; do
        read -r x y w h < <(geometry "${ids[$name]}")
        status[$name]=0
        result[$name]=$(python3 "$here/bars.py" "$E2E_TMP/charts.png" "$x" "$y" "$w" "$h") ||
            status[$name]=$?
    done
    for name in "${charts[@]}"; do
        case ${status[$name]} in
        0) ;;
        1) [ "$name" = "Tcp GvB" ] || return 1 ;;
        *) return 1 ;;
        esac
    done
}
wait_for 30 all_show_bars || true
kill "$cpu_load" 2>/dev/null || true
for name in "${charts[@]}"; do
    echo "$name: ${result[$name]}"
    case ${status[$name]} in
    0) ;;
    2) fail "'$name' still shows LOST after 30 s" ;;
    *) [ "$name" = "Tcp GvB" ] || fail "'$name' shows no bars within 30 s" ;;
    esac
done

# The user moves a chart; the next start puts it back there.
wait_for 10 all_saved || fail "the monitor kept $(saved_places) of ${#charts[@]} places"
before=$(saved_place "IP Pkts")
xdotool windowmove "${ids[IP Pkts]}" 300 200
wait_at "${ids[IP Pkts]}" 300 200 || fail "IP Pkts did not move: at $(geometry "${ids[IP Pkts]}")"
place_changed() { [ "$(saved_place "IP Pkts")" != "$before" ]; }
wait_for 10 place_changed || fail "the monitor did not keep the place IP Pkts was moved to"
stop_monitor

start_monitor
places["IP Pkts"]="300 200"
for name in "${charts[@]}"; do
    id=$(wait_window "$name" 20) || fail "'$name' did not reopen"
    read -r x y _ _ < <(geometry "$id")
    [ "$x $y" = "${places[$name]}" ] || fail "'$name' reopened at $x,$y, not ${places[$name]}"
done
stop_monitor
echo "PASS"
