#!/usr/bin/env bash
# Under umask 000 nothing the programs make may be changed by another user: a first start and
# an install from a distribution set whose files anyone may write (as a build made under that
# umask leaves them) give a system, a profile and launchers that only their owner may write,
# the installed programs 0755 and the profile 0600.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
export OS2_DESKTOP_DIR="$HOME/Desktop"
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")

on_fail() {
    echo "--- output:" >&2
    tail -n 20 "$E2E_TMP"/*.out >&2 2>/dev/null || true
    echo "--- writable by others:" >&2
    find "$OS2_SYSTEM_ROOT" "$OS2_DESKTOP_DIR" ! -type l -perm /022 -ls >&2 2>/dev/null || true
}

build="$E2E_TMP/build"
mkdir -p "$build"
cp -a "$TAV_BUILD_DIR/bin" "$TAV_BUILD_DIR/lib" "$TAV_BUILD_DIR/dist" "$build/"
chmod -R a+w "$build/dist"
umask 000

(cd "$E2E_TMP" && exec "$build/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
monitor=$!
E2E_PIDS+=($monitor)
for name in "${charts[@]}"; do
    wait_window "$name" 20 >/dev/null || fail "the first start under umask 000 did not open '$name'"
done
id=$(wait_window "IP Pkts")
xdotool windowmove "$id" 300 200
saved() { "$build/bin/os2prf" get Tavrelon "IP Pkts" >/dev/null 2>&1; }
wait_for 10 saved || fail "the moved chart's place was not kept"
kill "$monitor"
wait "$monitor" 2>/dev/null || true

(cd "$build/dist" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
E2E_PIDS+=($!)
main=$(wait_window "Corvane Tavrelon") || fail "no installer window"
install_with_defaults "$main" >/dev/null

mode() { stat -c %a "$1"; }
[ -z "$(find "$OS2_SYSTEM_ROOT" "$OS2_DESKTOP_DIR" ! -type l -perm /022)" ] ||
    fail "files or folders that other users may change"
[ "$(mode "$OS2_SYSTEM_ROOT/C/OS2/tavrelon.exe")" = 755 ] || fail "the installed monitor is $(mode "$OS2_SYSTEM_ROOT/C/OS2/tavrelon.exe")"
[ "$(mode "$OS2_SYSTEM_ROOT/C/OS2/DLL")" = 755 ] || fail "C:\\OS2\\DLL is $(mode "$OS2_SYSTEM_ROOT/C/OS2/DLL")"
for file in user.prf .lock; do
    [ "$(mode "$OS2_SYSTEM_ROOT/profile/$file")" = 600 ] || fail "profile/$file is $(mode "$OS2_SYSTEM_ROOT/profile/$file")"
done
for launcher in "$OS2_DESKTOP_DIR"/os2-*.desktop; do
    [ "$(mode "$launcher")" = 755 ] || fail "$launcher is $(mode "$launcher")"
done
echo "PASS: $(find "$OS2_SYSTEM_ROOT" "$OS2_DESKTOP_DIR" ! -type l | wc -l) entries, none writable by others"
