#!/usr/bin/env bash
# The monitor's tones sound on the display's bell, each with its pitch and duration, as a client
# watching the bell (XkbBellNotify) sees them: 220 Hz for 50 ms for a swap file that cannot be
# found, 440 Hz for 60 ms for TCP counts that do not fit together (from the scripted sockets
# module), 110 Hz for 1000 ms for a switch the profile refuses to store.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system

on_fail() {
    echo "bells heard:" >&2
    sort "$E2E_TMP/bells" | uniq -c >&2 || true
    cat "$E2E_TMP/monitor.out" >&2 || true
    screenshot "$E2E_ARTIFACTS/tones_e2e-fail.png"
}

prf="$TAV_BUILD_DIR/bin/os2prf"
"$prf" list Tavrelon >/dev/null 2>&1 || true # makes the system
for key in AboutWindow CpuSwapWindow IPPktsWindow; do "$prf" set Tavrelon "$key" 0; done
for key in MemorySwapWindow IPThruWindow TcpGvBWindow; do "$prf" set Tavrelon "$key" 1; done

# No swap file where SWAPPATH points, and the scripted sockets module in place of the host's.
mkdir -p "$E2E_TMP/lib"
ln -s "$TAV_BUILD_DIR/lib/so32test.dll" "$E2E_TMP/lib/so32dll.dll"
lib="Z:${E2E_TMP//\//\\}\\lib"
printf 'SWAPPATH=C:\\NOWHERE 2048 4096\r\nLIBPATH=.;C:\\OS2\\DLL;%s\r\nSET PATH=C:\\OS2\r\n' "$lib" \
    >"$OS2_SYSTEM_ROOT/C/CONFIG.SYS"
# Good bytes that go back by 2 while bad ones grow by 5: over 2 s the bad share is 300 % and
# the rates miss the total by 2, which rounding cannot explain.
export SO32TEST_SCRIPT="$E2E_TMP/so32.script"
{
    echo "ip 1000 1000"
    echo "if 1000 2000"
    for i in $(seq 0 200); do echo "tcp $((100000 - 2 * i)) 0 $((5 * i)) 0 0 0 0"; done
} >"$SO32TEST_SCRIPT"

"$TAV_BUILD_DIR/tests/tav_bellwatch" >"$E2E_TMP/bells" 2>&1 &
E2E_PIDS+=($!)
wait_lines "$E2E_TMP/bells" '^ready$' 1 10 || fail "the bell watcher did not start"

(cd "$TAV_BUILD_DIR/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)
thru=$(wait_window "IP Thru" 20) || fail "IP Thru did not open"
wait_window "Tcp GvB" 20 >/dev/null || fail "Tcp GvB did not open"

wait_lines "$E2E_TMP/bells" '^220 50$' 1 20 || fail "no 220 Hz / 50 ms tone for the missing swap file"
wait_lines "$E2E_TMP/bells" '^440 60$' 1 30 || fail "no 440 Hz / 60 ms tone for the TCP counts"
wait_lines "$E2E_TMP/monitor.out" "^DeltaGood " 1 10 || fail "the TCP counts were not reported"

# The profile refuses writes: switching IP Thru off in Settings sounds the long low tone. (The
# chart is brought out of the pile first, while its position can still be stored.)
xdotool windowmove "$thru" 300 100
wait_at "$thru" 300 100 || fail "IP Thru did not move: at $(geometry "$thru")"
wait_for 10 "$prf" get Tavrelon "IP Thru" >/dev/null || fail "the position of IP Thru was not stored"
echo "ProfileWrites=fail" >>"$OS2_SYSTEM_ROOT/layer.cfg"
read -r x y w h < <(geometry "$thru")
xdotool mousemove $((x + w - 20)) $((y + h - 10)) click --repeat 2 --delay 80 3
settings=$(wait_window "Settings" 10) || fail "a button 2 double click opened no Settings"
read -r sx sy sw sh < <(geometry "$settings")
# Its "IP ~Thru" box: (12, 72) in dialog units of 2 x 2 pixels from the lower-left corner of
# the area inside the 3-pixel border; 12 pixels into it, half its 20-pixel height up.
xdotool mousemove $((sx + 3 + 24 + 12)) $((sy + sh - 3 - 144 - 10)) click 1
wait_shown "IP Thru" 0 15 || fail "IP Thru is still there after switching it off"
wait_lines "$E2E_TMP/bells" '^110 1000$' 1 10 || fail "no 110 Hz / 1000 ms tone for the profile"
[ "$("$prf" get Tavrelon IPThruWindow)" = 1 ] || fail "the refused write changed the profile"
echo "bells: $(sort "$E2E_TMP/bells" | uniq -c | tr -s ' \n' ' ')"
echo PASS
