#!/usr/bin/env bash
# A system root that another user made is refused before any of its code runs, also for root;
# a module in another user's folder on LIBPATH (the current one, say) is passed over with one
# line and the search goes on; modules in folders of root's own still load. The other user is
# `nobody` (setpriv), so this needs root; it is skipped otherwise.
set -euo pipefail
build=${TAV_BUILD_DIR:?}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the other user of this test is made with setpriv, which needs root"
    exit 77
fi
mark_module="$build/tests/system-modules/mark.dll"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
shared="$scratch/tmp" # a shared temporary folder, as /tmp is
mkdir -m 1777 "$shared"
export TAV_MODULE_MARK="$scratch/loaded"
unset DISPLAY XDG_DATA_HOME
export OS2_DISPLAY=headless

fail() { echo "FAIL: $*" >&2; cat "$scratch/err" >&2 2>/dev/null || true; exit 1; }
as_other() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
os2name() { echo "Z:${1//\//\\}"; }

# The other user's system and module folder, made before anyone else's.
evil="$shared/evil"
as_other mkdir -p "$shared/tavrelon-system/C" "$evil"
as_other cp "$mark_module" "$evil/so32dll.dll"
printf 'LIBPATH=.;%s\r\n' "$(os2name "$evil")" | as_other tee "$shared/tavrelon-system/C/CONFIG.SYS" >/dev/null

# Runs the monitor for at most a few seconds in the folder given (else $scratch); sets status.
run_monitor() {
    status=0
    (cd "${1:-$scratch}" && timeout 5 "$build/bin/tavrelon") >"$scratch/out" 2>"$scratch/err" ||
        status=$?
}

# 1. Root started on that system root.
OS2_SYSTEM_ROOT="$shared/tavrelon-system" run_monitor
[ "$status" -ne 124 ] || fail "the monitor ran on another user's system root"
[ "$status" -ne 0 ] || fail "the monitor ended with 0 on another user's system root"
grep -q "The system folder $shared/tavrelon-system is not safe to use: .* belongs to user 65534" \
    "$scratch/err" || fail "no message naming the foreign system root"
[ ! -e "$TAV_MODULE_MARK" ] || fail "the other user's module was loaded"
echo "foreign system root: exit $status: $(cat "$scratch/err")"

# 2. A user without a home and without a system root of their own never falls back to the
# shared temporary folder.
uid=54321
while getent passwd "$uid" >/dev/null; do uid=$((uid + 1)); done
status=0
(cd "$scratch" && setpriv --reuid="$uid" --regid="$uid" --clear-groups \
    env -u HOME -u OS2_SYSTEM_ROOT TMPDIR="$shared" "$build/bin/os2prf" list Tavrelon) \
    >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -ne 0 ] || fail "a user without a home got a system anyway"
grep -q "There is no home folder for user $uid" "$scratch/err" || fail "no message about the home"
[ "$(ls "$shared")" = "$(printf 'evil\ntavrelon-system')" ] || fail "something was made in $shared"
echo "no home: exit $status: $(cat "$scratch/err")"

# A start that went on past the other user's module: it ran until the timeout, said so in one
# line and nothing else, loaded its own sockets module and not the other user's.
passed_over() {
    [ "$status" -eq 124 ] || fail "the monitor did not start past the foreign module (exit $status)"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q "$1" "$scratch/err" ||
        fail "not one line saying that $evil/so32dll.dll was passed over"
    [ ! -e "$TAV_MODULE_MARK" ] || fail "the other user's module was loaded"
    grep -q "NoTcp\|Failed" "$scratch/out" && fail "the monitor's sockets module did not load"
    echo "foreign module folder: $(cat "$scratch/err")"
}

# 3. Root's own system whose LIBPATH names the other user's folder first.
export OS2_SYSTEM_ROOT="$scratch/own"
"$build/bin/os2prf" list Tavrelon >/dev/null 2>&1 || true # makes the system
config="$OS2_SYSTEM_ROOT/C/CONFIG.SYS"
libpath=$(grep '^LIBPATH=' "$config" | tr -d '\r')
grep -v '^LIBPATH=' "$config" >"$scratch/config"
{ printf 'LIBPATH=%s;%s\r\n' "$(os2name "$evil")" "${libpath#LIBPATH=}"; cat "$scratch/config"; } >"$config"
run_monitor
passed_over "^tavrelon: so32dll.dll in the LIBPATH folder Z:.*evil ($evil) is passed over: $evil/so32dll.dll belongs to user 65534, not to you or root.\$"

# 4. The default LIBPATH, started in the other user's folder: the current folder comes first.
printf '%s\r\n' "$libpath" | cat - "$scratch/config" >"$config"
run_monitor "$evil"
passed_over "^tavrelon: so32dll.dll in the current folder ($evil) is passed over: $evil/so32dll.dll belongs to user 65534, not to you or root.\$"

# 5. The same module in a folder of root's own is loaded.
mkdir -m 755 "$scratch/dll"
cp "$mark_module" "$scratch/dll/so32dll.dll"
{ printf 'LIBPATH=.;%s\r\n' "$(os2name "$scratch/dll")"; cat "$scratch/config"; } >"$config"
run_monitor
[ "$status" -eq 124 ] || fail "the monitor did not run on root's own system (exit $status)"
[ -e "$TAV_MODULE_MARK" ] || fail "the module in root's own folder was not loaded"
! grep -q "not safe" "$scratch/err" || fail "root's own folder was refused"

# 5. A home that does not exist is not made, not even by root, which could; one the user may
# not write in says so.
status=0
(cd "$scratch" && env -u OS2_SYSTEM_ROOT -u XDG_DATA_HOME HOME="$scratch/gone/home" \
    "$build/bin/os2prf" list Tavrelon) >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -ne 0 ] || fail "a home that does not exist gave a system anyway"
grep -q "The home folder $scratch/gone/home does not exist" "$scratch/err" || fail "no message about the missing home"
[ ! -e "$scratch/gone" ] || fail "the missing home was made"
echo "missing home: exit $status: $(cat "$scratch/err")"
mkdir -m 755 "$scratch/roots" # root's: the user may not write in it
status=0
(cd "$scratch" && setpriv --reuid="$uid" --regid="$uid" --clear-groups \
    env -u OS2_SYSTEM_ROOT -u XDG_DATA_HOME HOME="$scratch/roots" "$build/bin/os2prf" list Tavrelon) \
    >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -ne 0 ] || fail "a home the user may not write in gave a system anyway"
grep -q "cannot be made: $scratch/roots is not writable" "$scratch/err" ||
    fail "no message about the home not writable"
echo "home not writable: exit $status: $(cat "$scratch/err")"
echo PASS
