# Shell helpers for end-to-end tests of the real programs on a virtual X server.
# Source it, then: xvfb_start [WIDTHxHEIGHT]; ...; the server stops when the script exits.
#   wait_window NAME [SECONDS]   waits until a window of that name is mapped; prints its id
#   screenshot FILE              saves the whole screen as PNG
#   fresh_system                 points OS2_SYSTEM_ROOT at a new empty folder

xvfb_start() {
    local geometry=${1:-1024x768}
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    trap xvfb_stop EXIT
}

xvfb_stop() {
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

screenshot() {
    "${TAV_BUILD_DIR:?}/bin/os2shot" "$1"
}
