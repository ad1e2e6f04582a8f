#!/usr/bin/env bash
# The run command's virtual display: it takes the number and size asked for and says so, and
# whatever it started ends with it, whether the monitor is closed (result 0), Ctrl+C reaches
# it (130) or a SIGTERM does (143); its temporary file goes too.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
fresh_system
unset DISPLAY
export TAV_BUILD_DIR TMPDIR="$E2E_TMP/tmp" TAVRELON_SCREENSHOT="$E2E_TMP/screen.png"
mkdir -p "$TMPDIR"
trap 'xvfb_stop' EXIT
# Only CPU/Swap opens, without the about window, so closing it closes the monitor.
for key in AboutWindow MemorySwapWindow IPPktsWindow IPThruWindow TcpGvBWindow; do
    "$TAV_BUILD_DIR/bin/os2prf" set Tavrelon "$key" 0
done

free_display() {
    local n=${1:-90}
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    echo "$n"
}

# Starts the script as a job of its own, as a terminal would: in a process group of its own
# and with Ctrl+C not ignored; waits for its word.
start() { # display size
    out="$E2E_TMP/out-$1"
    set -m
    bash "$TAV_SOURCE_DIR/scripts/start-monitor.sh" --display "$1" --size "$2" >"$out" 2>&1 &
    script=$!
    set +m
    E2E_PIDS+=("$script")
    wait_lines "$out" "virtual display" 1 || true # what it said is looked at below
    grep -q "running Tavrelon on the virtual display :$1 ($2)" "$out" ||
        fail "the script did not say it took :$1 ($2): $(cat "$out")"
    DISPLAY=":$1" wait_window "CPU/Swap" 20 >/dev/null || fail "no chart on :$1"
    started=$(ps -o pid= --ppid "$script" | tr -d ' ')
}

# After the script ended: its result, and nothing left of what it started.
ended() { # display expected-status how
    local status=0 pid
    wait "$script" || status=$?
    [ "$status" -eq "$2" ] || fail "$3: the script ended with $status, not $2"
    for pid in $started; do
        kill -0 "$pid" 2>/dev/null && fail "$3: process $pid ($(cat /proc/$pid/comm)) still runs"
    done
    xdpyinfo -display ":$1" >/dev/null 2>&1 && fail "$3: the display :$1 still answers"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "$3: left in the temporary folder: $(ls -A "$TMPDIR")"
    echo "$3: ended with $status, nothing left"
}

n=$(free_display 90)
start "$n" 800x600
size=$(xdpyinfo -display ":$n" | awk '/dimensions:/ {print $2}')
[ "$size" = 800x600 ] || fail "the virtual display is $size, not 800x600"
kill -TERM "$script"
ended "$n" 143 "SIGTERM"

n=$(free_display $((n + 1)))
start "$n" 1024x768
kill -INT -- "-$script"
ended "$n" 130 "Ctrl+C"

n=$(free_display $((n + 1)))
start "$n" 640x480
chart=$(DISPLAY=":$n" wait_window "CPU/Swap")
read -r x y w _ <<<"$(DISPLAY=":$n" geometry "$chart")"
# The close button: the last 20 pels of the title row, left of the 1-pel border.
# The display goes with the monitor, perhaps before xdotool is done with it.
DISPLAY=":$n" xdotool mousemove $((x + w - 11)) $((y + 10)) click 1 2>/dev/null || true
wait_exit "$script" || true # its result is looked at below
ended "$n" 0 "closed"

# A display number in use is refused with a message, and nothing is left behind.
xvfb_start 320x240
taken=${DISPLAY#:}
unset DISPLAY
status=0
bash "$TAV_SOURCE_DIR/scripts/start-monitor.sh" --display "$taken" >"$E2E_TMP/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a display in use: the script ended with $status"
grep -q "Could not start a virtual X display (Xvfb) on :$taken" "$E2E_TMP/out" ||
    fail "a display in use: $(cat "$E2E_TMP/out")"
[ -z "$(ls -A "$TMPDIR")" ] || fail "a display in use left $(ls -A "$TMPDIR")"
echo PASS
