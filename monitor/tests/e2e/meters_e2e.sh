#!/usr/bin/env bash
# Monitors on one machine, of one user or of two, each count on a processor of their own: a
# CPU meter reads the turns of another on its processor as load. One that finds every
# processor it may use taken says so and waits, and takes the first one freed.
# The other user is `nobody` (setpriv), and the meters of other programs on this machine are
# kept out by a network namespace of the test's own: this needs root.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the other user of this test is made with setpriv, which needs root"
    exit 77
fi
if [ -z "${TAV_OWN_NETNS:-}" ]; then
    TAV_OWN_NETNS=1 exec unshare -n bash "$0" "$@"
fi
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
read -r a b < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0))[:2])')
if [ -z "$b" ]; then
    echo "SKIP: one processor only"
    exit 77
fi
E2E_TMP=$(mktemp -d)
chmod 755 "$E2E_TMP"
trap xvfb_stop EXIT
export OS2_DISPLAY=headless
unset DISPLAY XDG_DATA_HOME

on_fail() { tail -n 5 "$E2E_TMP"/*.out >&2 || true; }

# start NAME [USER]: a monitor allowed the first two processors, with a system of its own.
start() {
    local name=$1 user=${2:-0}
    mkdir -m 700 "$E2E_TMP/$name"
    chown "$user:$user" "$E2E_TMP/$name"
    (cd "$TAV_BUILD_DIR/dist" &&
        exec setpriv --reuid="$user" --regid="$user" --clear-groups \
            env HOME="$E2E_TMP/$name" OS2_SYSTEM_ROOT="$E2E_TMP/$name/system" \
            taskset -c "$a,$b" "$TAV_BUILD_DIR/bin/tavrelon") >"$E2E_TMP/$name.out" 2>&1 &
    pids[$name]=$!
    E2E_PIDS+=($!)
}
declare -A pids
counts_on() { wait_lines "$E2E_TMP/$1.out" "^CPU/Swap counts on processor $2\$" 1 20; }

start first
counts_on first "$a" || fail "the first monitor does not count on processor $a"
start other 65534
counts_on other "$b" || fail "another user's monitor does not count on processor $b"
start third
wait_lines "$E2E_TMP/third.out" "^Every processor has a meter counting on it" 1 20 ||
    fail "the third monitor did not say that it waits for a processor"
! grep -q "counts on processor" "$E2E_TMP/third.out" || fail "the third monitor shares a processor"

kill "${pids[other]}"
counts_on third "$b" || fail "the third monitor did not take the processor freed"
echo PASS
