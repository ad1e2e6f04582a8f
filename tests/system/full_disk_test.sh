#!/usr/bin/env bash
# A first start on a disk that is full leaves no file of the system half written: what could
# not be written is missing, not empty. Once there is room again, the next start makes what is
# missing, says so, and opens all five charts with the sockets module. The small disk is a
# tmpfs of 64 KiB (root only).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the small disk of this test is a tmpfs, which needs root to mount"
    exit 77
fi
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
disk="$E2E_TMP/disk"
mkdir -p "$disk"
mount -t tmpfs -o size=64k,mode=755 tmpfs "$disk"
cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    umount "$disk" 2>/dev/null || umount -l "$disk" 2>/dev/null || true
    xvfb_stop
}
trap cleanup EXIT
export OS2_SYSTEM_ROOT="$disk/system"
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")

on_fail() {
    echo "--- output:" >&2
    cat "$E2E_TMP"/*.out >&2 2>/dev/null || true
    find "$disk" -ls >&2 2>/dev/null || true
}

dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
status=0
"$TAV_BUILD_DIR/bin/os2prf" list Tavrelon >"$E2E_TMP/first.out" 2>&1 || status=$?
[ -d "$OS2_SYSTEM_ROOT/C/OS2" ] || fail "the first start made no system"
[ -z "$(find "$OS2_SYSTEM_ROOT" -type f -empty)" ] || fail "files left empty: $(find "$OS2_SYSTEM_ROOT" -type f -empty)"
grep -q "cannot be written: No space left on device" "$E2E_TMP/first.out" ||
    fail "the first start did not say what it could not write"
echo "first start on a full disk (exit $status): $(tr '\n' ' ' <"$E2E_TMP/first.out")"

rm "$disk/filler"
(cd "$TAV_BUILD_DIR/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)
for name in "${charts[@]}"; do
    wait_window "$name" 20 >/dev/null || fail "the start after space was freed did not open '$name'"
done
! grep -q "Failed\|NoTcp" "$E2E_TMP/monitor.out" || fail "the monitor could not load a module"
grep -q "CONFIG.SYS was missing and has been made anew" "$E2E_TMP/monitor.out" ||
    fail "the start did not say it made CONFIG.SYS anew"
grep -q "^LIBPATH=" "$OS2_SYSTEM_ROOT/C/CONFIG.SYS" || fail "CONFIG.SYS has no LIBPATH"
echo "PASS: $(grep -c . "$E2E_TMP/monitor.out") line(s): $(head -n 3 "$E2E_TMP/monitor.out" | tr '\n' ' ')"
