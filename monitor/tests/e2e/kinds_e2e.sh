#!/usr/bin/env bash
# CPU All, Disk I/O and Temp in the real monitor on a virtual X server: a first start opens the
# five charts and none of them; switched on with os2prf they open beside the five, CPU All and
# Disk I/O show bars (a direct write gives the disk something to do), Temp shows bars where the
# kernel reports a temperature and LOST where it reports none, and F1 on each shows its panel.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system

monitor="${TAV_BUILD_DIR:?}/bin/tavrelon"
prf="$TAV_BUILD_DIR/bin/os2prf"
five=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")
three=("CPU All" "Disk I/O" "Temp")

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
    screenshot "$E2E_ARTIFACTS/kinds_e2e-fail.png" || true
}

start_monitor() {
    (cd "$TAV_BUILD_DIR/dist" && exec "$monitor") >>"$E2E_TMP/monitor.out" 2>&1 &
    monitor_pid=$!
    E2E_PIDS+=("$monitor_pid")
}
stop_monitor() {
    kill "$monitor_pid" 2>/dev/null || true
    wait "$monitor_pid" 2>/dev/null || true
}

# A first start: the five, and once the about window has closed by itself (the start-up is
# over and the message loop runs) still none of the three.
start_monitor
for name in "${five[@]}"; do
    wait_window "$name" 20 >/dev/null || fail "'$name' did not open at the first start"
done
wait_window "Corvane Tavrelon" 20 >/dev/null || fail "no about window at the first start"
wait_shown "Corvane Tavrelon" 0 10 || fail "the about window did not close by itself"
for name in "${three[@]}"; do
    [ "$(shown "$name")" -eq 0 ] || fail "'$name' opened at a first start"
done
stop_monitor

for key in CpuAllWindow DiskIOWindow TempWindow; do "$prf" set Tavrelon "$key" 1; done
"$prf" set Tavrelon AboutWindow 0
start_monitor
declare -A ids
for name in "${five[@]}" "${three[@]}"; do
    ids[$name]=$(wait_window "$name" 20) || fail "'$name' did not open"
done
declare -A places=(["CPU All"]="20 20" ["Disk I/O"]="260 20" ["Temp"]="500 20")
for name in "${three[@]}"; do
    xdotool windowmove "${ids[$name]}" ${places[$name]}
    wait_at "${ids[$name]}" ${places[$name]} || fail "'$name' did not move"
done

# Something for the disk: 64 MB written around the page cache, in the folder of the build.
writes() {
    while :; do
        dd if=/dev/zero of="$E2E_TMP/direct" bs=1M count=64 oflag=direct status=none 2>/dev/null ||
            dd if=/dev/zero of="$E2E_TMP/direct" bs=1M count=64 conv=fsync status=none
        sleep 0.5
    done
}
writes &
E2E_PIDS+=($!)

# Temp has a bar only where the kernel reports a temperature.
sensors=$(cat /sys/class/hwmon/*/temp*_input /sys/class/thermal/thermal_zone*/temp 2>/dev/null |
    wc -l || true)
declare -A status result
expected() {  # what bars.py should say of a chart: 0 bars, 2 LOST
    [ "$1" = "Temp" ] && [ "$sensors" -eq 0 ] && echo 2 || echo 0
}
all_as_expected() {
    screenshot "$E2E_TMP/kinds.png"
    local name x y w h ok=0
    for name in "${three[@]}"; do
        read -r x y w h < <(geometry "${ids[$name]}")
        status[$name]=0
        result[$name]=$(python3 "$here/bars.py" "$E2E_TMP/kinds.png" "$x" "$y" "$w" "$h") ||
            status[$name]=$?
        [ "${status[$name]}" = "$(expected "$name")" ] || ok=1
    done
    return $ok
}
wait_for 30 all_as_expected || true
for name in "${three[@]}"; do
    echo "$name: ${result[$name]} (bars.py ${status[$name]}, expected $(expected "$name"))"
    [ "${status[$name]}" = "$(expected "$name")" ] || fail "'$name' does not show what it should"
done
cp "$E2E_TMP/kinds.png" "$E2E_ARTIFACTS/kinds_e2e-charts.png" 2>/dev/null || true

# F1 on each of the three: its own panel.
declare -A panels=(["CPU All"]="CPU All Chart" ["Disk I/O"]="Disk I/O Chart" ["Temp"]="Temp Chart")
for name in "${three[@]}"; do
    read -r x y w h < <(geometry "${ids[$name]}")
    xdotool mousemove $((x + w - 20)) $((y + h - 10)) click 1
    wait_focus "${ids[$name]}" || fail "a click on '$name' left the keyboard on $(focused)"
    xdotool key F1
    help=$(wait_window "Corvane Help - ${panels[$name]}" 10) || fail "F1 on '$name' showed no help"
    read -r hx hy hw hh < <(geometry "$help")
    xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)) click 1
    wait_focus "$help" || fail "a click on the help window left the keyboard on $(focused)"
    xdotool key Escape
    wait_shown "Corvane Help - ${panels[$name]}" 0 5 || fail "Esc left the help of '$name' open"
done
stop_monitor
echo "PASS"
