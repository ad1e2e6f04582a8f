#!/usr/bin/env bash
# The boot step (os2boot) starts from a system where nothing runs: it ends the program that an
# update waiting for the boot is to replace, says so, and completes the update. A command that
# still fails makes its result non-zero, and a program that does not end leaves the update
# waiting, untouched. A statement of another program that fails is named, apart from the update,
# also on the CONFIG.SYS of a real system.
set -euo pipefail
build=${TAV_BUILD_DIR:?}
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
export OS2_SYSTEM_ROOT="$scratch/system" HOME="$scratch/home"
fail() { echo "FAIL: $*" >&2; cat "$scratch/out" >&2 2>/dev/null || true; exit 1; }
# A program that has ended is gone, or a zombie until this shell reaps it, which it does in
# its own time.
ended() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ] || [ ! -e "/proc/$1" ]; }

"$build/bin/os2prf" list Tavrelon >/dev/null 2>&1 || true # makes the system
c="$OS2_SYSTEM_ROOT/C"
config=$(cat "$c/CONFIG.SYS")
unpack="Z:${scratch//\//\\}\\unpack"
mkdir -p "$scratch/unpack"
echo "new program" >"$scratch/unpack/tavrelon.exe"

# The installed monitor runs (a program that sleeps stands for it), and the installer's
# fallback waits for the next boot, as the installer leaves it.
start_installed() { # [ignore-term]
    rm -f "$c/OS2/tavrelon.exe"
    cp /bin/sleep "$c/OS2/tavrelon.exe"
    if [ "${1:-}" = ignore-term ]; then
        bash -c 'trap "" TERM; exec "$0" 60' "$c/OS2/tavrelon.exe" &
    else
        "$c/OS2/tavrelon.exe" 60 &
    fi
    running=$!
    pids+=("$running")
    # The boot step knows the program by the file it runs, once the shell has started it.
    local program tries=0
    program=$(realpath "$c/OS2/tavrelon.exe")
    until [ "$(readlink "/proc/$running/exe" 2>/dev/null)" = "$program" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 1000 ] || fail "the installed program did not start"
        sleep 0.01
    done
    printf '%s\r\n' "$config" >"$c/config.crv"
    printf '%s\r\nCALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd\r\n' \
        "$config" >"$c/CONFIG.SYS"
    printf 'C:\\os2\\attrib -r C:\\OS2\\tavrelon.exe\r\ncopy %s\\%s C:\\OS2\\tavrelon.exe\r\n' \
        "$unpack" "${2:-tavrelon.exe}" >"$c/tavinst.cmd"
    printf 'C:\\os2\\attrib -r C:\\config.sys\r\ncopy C:\\config.crv C:\\config.sys\r\n' >>"$c/tavinst.cmd"
    printf 'type nul >C:\\tavinst.cmd\r\n' >>"$c/tavinst.cmd"
}

boot() {
    status=0
    "$build/bin/os2boot" >"$scratch/out" 2>&1 || status=$?
}

# 1. The running program ends first, and the update is made.
start_installed
boot
[ "$status" -eq 0 ] || fail "the boot step failed (exit $status)"
grep -q "^1 program(s) running on the system ended" "$scratch/out" || fail "the boot did not say it ended a program"
ended "$running" || fail "the program still runs"
[ "$(cat "$c/OS2/tavrelon.exe")" = "new program" ] || fail "the update was not made"
grep -q "^CALL=" "$c/CONFIG.SYS" && fail "CONFIG.SYS was not restored"
[ ! -s "$c/tavinst.cmd" ] || fail "the command file was not emptied"
echo "update made: $(tr '\n' ' ' <"$scratch/out")"

# 2. A command that still fails (its source is gone) fails the boot step.
start_installed "" missing.exe
boot
[ "$status" -ne 0 ] || fail "a failed copy ended with 0"
grep -q "1 CALL statement(s) run, 1 failed" "$scratch/out" || fail "the failure was not counted"
grep -q "cannot copy .*missing.exe" "$scratch/out" || fail "the failed copy was not named"
echo "failed copy: exit $status: $(tr '\n' ' ' <"$scratch/out")"

# 3. A program that does not end: nothing runs, the update stays waiting for the next boot.
start_installed ignore-term
before=$(cat "$c/CONFIG.SYS" "$c/tavinst.cmd")
boot
[ "$status" -ne 0 ] || fail "a boot with a program still running ended with 0"
grep -q "did not end: nothing run" "$scratch/out" || fail "the boot did not say why it ran nothing"
[ "$(cat "$c/CONFIG.SYS" "$c/tavinst.cmd")" = "$before" ] || fail "the waiting update was touched"
echo "program left running: exit $status: $(tr '\n' ' ' <"$scratch/out")"
# 4. A CALL statement of another program that fails is named, and the update's result stands.
kill -KILL "$running"
wait "$running" 2>/dev/null || true
start_installed
printf '%s\r\nCALL=C:\\OS2\\CMD.EXE /Q /C C:\\OTHER\\START.CMD\r\nCALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd\r\n' \
    "$config" >"$c/CONFIG.SYS"
boot
[ "$status" -eq 0 ] || fail "a failed statement of another program failed the update (exit $status)"
[ "$(cat "$c/OS2/tavrelon.exe")" = "new program" ] || fail "the update was not made"
grep -qF 'failed, not part of the update: CALL=C:\OS2\CMD.EXE /Q /C C:\OTHER\START.CMD' "$scratch/out" ||
    fail "the failed statement of another program was not named"
echo "other program's statement failed: exit $status: $(tr '\n' ' ' <"$scratch/out")"

# 5. A CONFIG.SYS that is a link stays one: the restore goes to the file it names, which
# keeps its permissions.
for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
wait "${pids[@]}" 2>/dev/null || true
start_installed
mkdir -p "$scratch/etc"
mv "$c/CONFIG.SYS" "$scratch/etc/config.sys"
chmod 600 "$scratch/etc/config.sys" "$c/config.crv"
ln -s "$scratch/etc/config.sys" "$c/CONFIG.SYS"
boot
[ "$status" -eq 0 ] || fail "the boot step failed with a linked CONFIG.SYS (exit $status)"
[ -L "$c/CONFIG.SYS" ] || fail "the link CONFIG.SYS was replaced by a file"
grep -q "^CALL=" "$scratch/etc/config.sys" && fail "the CALL line stayed in the link's target"
[ "$(stat -c %a "$scratch/etc/config.sys")" = 600 ] || fail "the target's permissions changed"
echo "linked CONFIG.SYS: restored through the link"

# 6. The CONFIG.SYS of a later distribution as it is, with two CALL statements of its own that
# fail here: the update is made, both are named, and the file comes back byte for byte.
real="${TAV_SOURCE_DIR:?}/installer/tests/configsys/cp-install.sys"
rm -f "$c/CONFIG.SYS"
start_installed
cp "$real" "$c/config.crv"
# As the installer leaves it: its last line had no line end, so the CALL line starts one.
{ cat "$real"; printf '\r\nCALL=C:\\os2\\cmd.exe /C if exist C:\\tavinst.cmd C:\\tavinst.cmd\r\n'; } >"$c/CONFIG.SYS"
boot
[ "$status" -eq 0 ] || fail "the distribution's own statements failed the update (exit $status)"
[ "$(cat "$c/OS2/tavrelon.exe")" = "new program" ] || fail "the update was not made"
cmp -s "$c/CONFIG.SYS" "$real" || fail "CONFIG.SYS was not restored byte for byte"
for other in 'CALL=CACHEF32.EXE' 'CALL=CMD.EXE /K WELCOME.CMD'; do
    grep -qxF "failed, not part of the update: $other" "$scratch/out" || fail "'$other' was not named"
done
echo "distribution's file: exit $status: $(tr '\n' ' ' <"$scratch/out")"
echo PASS
