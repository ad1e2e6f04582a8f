#!/usr/bin/env bash
# Installed copies stand on their own: a system first made by a build, then that build
# installed under a prefix and removed. The installed monitor opens its five charts with its
# sockets module, and the installed tavinst installs with every system program in C:\OS2 and
# both launchers on the desktop. The build removed is a copy of this one, made for the test.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
export OS2_DESKTOP_DIR="$HOME/Desktop"
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")

on_fail() {
    echo "--- output:" >&2
    tail -n 20 "$E2E_TMP"/*.out >&2 2>/dev/null || true
    echo "--- CONFIG.SYS:" >&2
    cat "$OS2_SYSTEM_ROOT/C/CONFIG.SYS" >&2 2>/dev/null || true
}

# A build of its own, run once: it makes the system.
build="$E2E_TMP/build"
mkdir -p "$build"
cp -a "$TAV_BUILD_DIR/bin" "$TAV_BUILD_DIR/lib" "$TAV_BUILD_DIR/dist" "$build/"
"$build/bin/os2prf" list Tavrelon >/dev/null 2>&1 || true
grep -q "^LIBPATH=.*${build//\//\\\\}\\\\lib" "$OS2_SYSTEM_ROOT/C/CONFIG.SYS" ||
    fail "the system was not made by the copied build"

prefix="$E2E_TMP/prefix"
cmake --install "$TAV_BUILD_DIR" --prefix "$prefix" >/dev/null
rm -rf "$build"
dist=$(dirname "$(find "$prefix" -path '*dist/tavinst.exe' | head -n1)")
[ -d "$dist" ] || fail "no distribution set under the prefix"

(cd "$E2E_TMP" && exec "$prefix/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
monitor=$!
E2E_PIDS+=($monitor)
for name in "${charts[@]}"; do
    wait_window "$name" 20 >/dev/null || fail "the installed monitor did not open '$name'"
done
! grep -q "Failed (" "$E2E_TMP/monitor.out" || fail "the installed monitor could not load a module"
kill "$monitor"
wait "$monitor" 2>/dev/null || true

(cd "$dist" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
E2E_PIDS+=($!)
main=$(wait_window "Corvane Tavrelon") || fail "no installer window"
install_with_defaults "$main" >/dev/null

for program in cmd.exe attrib.exe view.exe; do
    [ -x "$OS2_SYSTEM_ROOT/C/OS2/$program" ] || fail "C:\\OS2 lacks $program"
done
for id in TavrelonExe TavrelonBook; do
    [ -x "$OS2_DESKTOP_DIR/os2-$id.desktop" ] || fail "no launcher for <$id>"
done
echo "PASS"
