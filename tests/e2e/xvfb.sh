# Shell helpers for end-to-end tests of the real programs on a virtual X server.
# Source it, then: xvfb_start [WIDTHxHEIGHT]; ...; the server stops when the script exits, and
# so does every process the script added to E2E_PIDS (E2E_PIDS+=($!) after starting it).
#   fresh_system                 points OS2_SYSTEM_ROOT at a new empty folder under $E2E_TMP
#   wait_window NAME [SECONDS]   waits until a window of that name is mapped; prints its id
#   geometry ID                  prints "x y width height" of a window (top-left origin)
#   wait_exit PID [SECONDS]      waits until a process has ended; fails if it still runs
#   screenshot FILE              saves the whole screen as PNG
#   fail MESSAGE                 ends the test with "FAIL: MESSAGE" on standard error, after
#                                which on_fail runs if the script defines it (logs, a picture)
# Screenshots worth keeping after the run go to $E2E_ARTIFACTS. Pixels of a screenshot are
# read in Python with tests/e2e/pngcheck.py.

E2E_ARTIFACTS=${E2E_ARTIFACTS:-/tmp/tav-artifacts}
E2E_PIDS=()

xvfb_start() {
    local geometry=${1:-1024x768}
    local fdfile
    fdfile=$(mktemp)
    # -noreset: resources set on the root (xrdb) outlive the client that set them, as on a desktop.
    Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    mkdir -p "$E2E_ARTIFACTS"
    trap xvfb_stop EXIT
}

xvfb_stop() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
    return 0
}

fresh_system() {
    E2E_TMP=$(mktemp -d)
    export OS2_SYSTEM_ROOT="$E2E_TMP/system"
    export XDG_DATA_HOME="$E2E_TMP/data"
    export HOME="$E2E_TMP/home"
    mkdir -p "$HOME"
}

fail() {
    echo "FAIL: $*" >&2
    if declare -F on_fail >/dev/null; then on_fail || true; fi
    exit 1
}

wait_window() {
    local name=$1 limit=${2:-10} id="" i
    for i in $(seq $((limit * 10))); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "window '$name' did not appear within ${limit}s" >&2
    return 1
}

geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

wait_exit() {
    local pid=$1 limit=${2:-10} i
    for i in $(seq $((limit * 10))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}

screenshot() {
    "${TAV_BUILD_DIR:?}/bin/os2shot" "$1"
}
