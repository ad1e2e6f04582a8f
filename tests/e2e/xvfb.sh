# Shell helpers for end-to-end tests of the real programs on a virtual X server.
# Source it, then: xvfb_start [WIDTHxHEIGHT]; ...; the server stops when the script exits, and
# so does every process the script added to E2E_PIDS (E2E_PIDS+=($!) after starting it).
#   xephyr_start WIDTHxHEIGHT    instead of xvfb_start: a nested server (Xephyr inside an Xvfb)
#                                whose screen changes size at run time, as a desktop's does
#   screen_resize WIDTHxHEIGHT   gives the nested screen that size (RandR tells its clients)
#                                and waits until it has it
#   sway_start WIDTHxHEIGHT      instead of xvfb_start: sway, headless, with XWayland; as root
#                                it runs as a user made for the test (sway refuses root) and
#                                removed after it; skips (77) saying why where it cannot run.
#                                DISPLAY is its XWayland
#   sway_input STEP...           the user's hand on sway's own pointer and keyboard (steps of
#                                tests/e2e/rfbinput.py: "move X Y", "down X Y", "up X Y",
#                                "key F1", "pause S")
#   sway_msg ARGS...             asks sway (swaymsg), e.g. for a rule of its config
#   skip REASON                  ends the test as skipped (77), saying why
#   xvfb_kill                    ends the X server under the programs at once, as a lost
#                                display would
#   fresh_system                 points OS2_SYSTEM_ROOT at a new empty folder under $E2E_TMP
#   wm_start openbox|xfwm4|icewm|metacity
#                                starts that window manager (xfwm4 with its compositor; xfwm4
#                                and metacity on a D-Bus session of their own) and waits until it
#                                manages the windows that come; it ends, with every process it
#                                started, when the script exits
#   wait_for SECONDS COMMAND...  runs COMMAND every tenth of a second until it succeeds; fails
#                                when SECONDS have passed without
#   wait_window NAME [SECONDS]   waits until a window of that name is mapped; prints its id
#   shown NAME                   prints how many windows of that name are mapped
#   wait_shown NAME COUNT [SECONDS]
#                                waits until exactly COUNT windows of that name are mapped
#   focused                      prints the window that has the keyboard (0x%08x)
#   wait_focus ID [SECONDS]      waits until the keyboard is in that window
#   geometry ID                  prints "x y width height" of a window (top-left origin)
#   wait_at ID X Y [SECONDS]     waits until a window's top-left corner is at X, Y
#   wait_exit PID [SECONDS]      waits until a process has ended; fails if it still runs
#   wait_lines FILE PATTERN COUNT [SECONDS]
#                                waits until COUNT lines of FILE match the grep PATTERN
#   meter_processor FILE         prints the processor that the CPU meter of the monitor whose
#                                output is in FILE counts on (once it has said so)
#   double_click BUTTON X Y COMMAND...
#                                double-clicks BUTTON at X, Y, and again while COMMAND does not
#                                succeed within 5 s: a busy machine can stretch the two clicks
#                                past the double-click time; fails after three tries
#   screenshot FILE              saves the whole screen as PNG
#   still_screenshot FILE [SECONDS]
#                                saves the whole screen once two screenshots in a row are the
#                                same: nothing is halfway painted in it
#   install_with_defaults ID     in tavinst's main window ID: a click on its banner, Enter on
#                                Install and on "Where To Install?"; waits for "Successful
#                                Install" and prints that box's id
#   fail MESSAGE                 ends the test with "FAIL: MESSAGE" on standard error, after
#                                which on_fail runs if the script defines it (logs, a picture)
# Screenshots worth keeping after the run go to $E2E_ARTIFACTS (by default e2e-artifacts in the
# build folder, beside what the run built). Pixels of a screenshot are read in Python with
# tests/e2e/pngcheck.py.

E2E_ARTIFACTS=${E2E_ARTIFACTS:-${TAV_BUILD_DIR:-${TMPDIR:-/tmp}}/e2e-artifacts}
E2E_PIDS=()
E2E_GROUPS=() # process groups ended with the server: a window manager and its D-Bus session

xvfb_start() {
    local geometry=${1:-1024x768}
    local fdfile
    fdfile=$(mktemp)
    # -noreset: resources set on the root (xrdb) outlive the client that set them, as on a desktop.
    Xvfb -displayfd 3 -screen 0 "${geometry}x24" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    wait_for 20 test -s "$fdfile" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    mkdir -p "$E2E_ARTIFACTS"
    trap xvfb_stop EXIT
}

xephyr_start() {
    local geometry=${1:-1600x1000} fdfile
    xvfb_start 2560x1600
    XEPHYR_HOST=$DISPLAY
    fdfile=$(mktemp)
    Xephyr -displayfd 3 -screen "$geometry" -resizeable -nolisten tcp -noreset \
        3>"$fdfile" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 test -s "$fdfile" || fail "Xephyr did not start"
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}

_screen_is() { xdpyinfo 2>/dev/null | grep -q "dimensions: *$1 pixels"; }

# Xephyr follows the size of its window on the outer server.
screen_resize() {
    local window
    window=$(DISPLAY=$XEPHYR_HOST xdotool search --name Xephyr | head -n1)
    DISPLAY=$XEPHYR_HOST xdotool windowsize "$window" "${1%x*}" "${1#*x}"
    wait_for 30 _screen_is "$1" || fail "the screen did not take the size $1"
}

skip() {
    echo "SKIP: $*"
    exit 77
}

# sway will not run as root: as root it runs as a user made for the test, removed after it.
sway_start() {
    local geometry=${1:-1280x800} port
    for tool in sway Xwayland wayvnc swaymsg xhost; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    mkdir -p "$E2E_ARTIFACTS"
    trap xvfb_stop EXIT
    SWAY_DIR=$(mktemp -d)
    chmod 755 "$SWAY_DIR"
    SWAY_AS=()
    if [ "$(id -u)" -eq 0 ]; then
        SWAY_USER=tavdesk2s$$
        useradd --system --no-create-home --home-dir "$SWAY_DIR" --shell /usr/sbin/nologin \
            "$SWAY_USER" >/dev/null 2>&1 || skip "no user could be made to run sway as (not root)"
        SWAY_AS=(runuser -u "$SWAY_USER" --)
    fi
    mkdir -m 700 "$SWAY_DIR/run"
    [ -z "${SWAY_USER:-}" ] || chown "$SWAY_USER" "$SWAY_DIR/run"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # XWayland lets in only its own user: the tests' tools come in as root. wayvnc gives the
    # seat a pointer and a keyboard, driven through it as a user's hand.
    cat >"$SWAY_DIR/config" <<CONFIG
xwayland force
output HEADLESS-1 resolution $geometry
exec sh -c 'until xhost +si:localuser:root >/dev/null 2>&1; do sleep 0.1; done; echo \$DISPLAY >$SWAY_DIR/run/display'
exec wayvnc 127.0.0.1 $port
CONFIG
    "${SWAY_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$SWAY_DIR" XDG_RUNTIME_DIR="$SWAY_DIR/run" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$SWAY_DIR/config" >"$SWAY_DIR/sway.out" 2>&1 &
    SWAY_PID=$!
    wait_for 30 test -s "$SWAY_DIR/run/display" || fail "sway's XWayland did not start"
    export DISPLAY=$(cat "$SWAY_DIR/run/display")
    SWAY_PORT=$port
    wait_for 20 _sway_ready || fail "sway did not start: $(tail -n 5 "$SWAY_DIR/sway.out")"
}

_sway_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
        python3 -c "import socket; socket.create_connection(('127.0.0.1', $SWAY_PORT), 1)" 2>/dev/null
}

sway_msg() {
    "${SWAY_AS[@]}" env XDG_RUNTIME_DIR="$SWAY_DIR/run" SWAYSOCK="$(ls "$SWAY_DIR"/run/sway-ipc.*.sock)" \
        swaymsg "$@"
}

sway_input() {
    python3 "${TAV_SOURCE_DIR:?}/tests/e2e/rfbinput.py" "$SWAY_PORT" "$@"
}

_sway_user_gone() { ! pgrep -u "$SWAY_USER" >/dev/null; }

sway_stop() {
    local pid
    kill "$SWAY_PID" 2>/dev/null || true
    if [ -n "${SWAY_USER:-}" ]; then
        for pid in $(pgrep -u "$SWAY_USER"); do kill "$pid" 2>/dev/null || true; done
        wait_for 10 _sway_user_gone || true
        userdel "$SWAY_USER" 2>/dev/null || true
    fi
    rm -rf "$SWAY_DIR"
}

xvfb_stop() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_GROUPS[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
    for pid in "${E2E_GROUPS[@]}"; do wait_for 10 _group_ended "$pid" || true; done
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    [ -n "${SWAY_DIR:-}" ] && sway_stop
    [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
    return 0
}

xvfb_kill() {
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
}

fresh_system() {
    E2E_TMP=$(mktemp -d)
    export OS2_SYSTEM_ROOT="$E2E_TMP/system"
    export XDG_DATA_HOME="$E2E_TMP/data"
    export HOME="$E2E_TMP/home"
    mkdir -p "$HOME"
}

# A window manager answers wmctrl before it is done starting, and a window mapped meanwhile
# may never be managed; both publish the desktop's work area once they manage windows.
_wm_ready() {
    wmctrl -m >/dev/null 2>&1 && xprop -root _NET_WORKAREA 2>/dev/null | grep -q =
}

_group_ended() { ! kill -0 -- "-$1" 2>/dev/null; }

# Each window manager runs in a session of its own, so that the D-Bus daemon and whatever it
# started end with it. No accessibility bus: nothing here reads it.
wm_start() {
    local wm
    case $1 in
    openbox) wm=(openbox --sm-disable) ;;
    xfwm4) wm=(dbus-run-session -- xfwm4 --compositor=on --sm-client-disable) ;;
    icewm) wm=(icewm) ;;
    metacity) wm=(dbus-run-session -- metacity) ;;
    *) fail "unknown window manager $1" ;;
    esac
    NO_AT_BRIDGE=1 setsid "${wm[@]}" >"$E2E_TMP/wm.out" 2>&1 &
    E2E_GROUPS+=($!)
    wait_for 20 _wm_ready || fail "$1 did not start"
}

fail() {
    echo "FAIL: $*" >&2
    if declare -F on_fail >/dev/null; then on_fail || true; fi
    exit 1
}

# Limits are generous: they only matter when something is wrong, and a loaded machine is slow.
wait_for() {
    local limit=$1 now
    shift
    local end=$((${EPOCHREALTIME/[.,]/} / 1000 + limit * 1000))
    until "$@"; do
        now=${EPOCHREALTIME/[.,]/}
        [ $((now / 1000)) -lt "$end" ] || return 1
        sleep 0.1
    done
}

_first_window() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && echo "$id"
}

wait_window() {
    local name=$1 limit=${2:-10}
    wait_for "$limit" _first_window "$name" && return 0
    echo "window '$name' did not appear within ${limit}s" >&2
    return 1
}

shown() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l || true
}

_shown_is() { [ "$(shown "$1")" -eq "$2" ]; }

wait_shown() {
    wait_for "${3:-10}" _shown_is "$1" "$2"
}

focused() { printf '0x%08x' "$(xdotool getwindowfocus)"; }

_has_focus() { [ "$(focused)" = "$(printf '0x%08x' "$1")" ]; }

wait_focus() {
    wait_for "${2:-10}" _has_focus "$1"
}

geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

_at() {
    local x y
    read -r x y _ _ < <(geometry "$1")
    [ "$x $y" = "$2 $3" ]
}

wait_at() {
    wait_for "${4:-10}" _at "$1" "$2" "$3"
}

_ended() { ! kill -0 "$1" 2>/dev/null; }

wait_exit() {
    wait_for "${2:-10}" _ended "$1"
}

_lines_at_least() {
    local count
    count=$(grep -c -- "$2" "$1" 2>/dev/null)
    [ "${count:-0}" -ge "$3" ]
}

wait_lines() {
    wait_for "${4:-10}" _lines_at_least "$1" "$2" "$3"
}

double_click() {
    local button=$1 x=$2 y=$3 try
    shift 3
    for try in 1 2 3; do
        xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 "$button"
        wait_for 5 "$@" && return 0
    done
    return 1
}

meter_processor() {
    sed -n 's/^CPU\/Swap counts on processor \([0-9]*\)$/\1/p' "$1" | tail -n1
}

screenshot() {
    "${TAV_BUILD_DIR:?}/bin/os2shot" "$1"
}

_still() {
    screenshot "$1.next" && cmp -s "$1" "$1.next" && return 0
    mv "$1.next" "$1"
    return 1
}

still_screenshot() {
    screenshot "$1" || return 1
    wait_for "${2:-10}" _still "$1" || return 1
    rm -f "$1.next"
}

install_with_defaults() {
    local x y box
    read -r x y _ _ <<<"$(geometry "$1")"
    # The keyboard goes to the window the user last clicked: the banner at the left, clear of
    # the buttons.
    xdotool mousemove $((x + 60)) $((y + 200)) click 1
    wait_focus "$1" || fail "a click on the banner left the keyboard on $(focused)"
    xdotool key Return
    box=$(wait_window "Where To Install\\?") || fail "no \"Where To Install?\""
    wait_focus "$box" || fail "\"Where To Install?\" did not take the keyboard"
    xdotool key Return
    wait_window "Successful Install" || fail "no \"Successful Install\""
}
