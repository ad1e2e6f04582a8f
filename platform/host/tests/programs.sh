#!/usr/bin/env bash
# Every program answers --help and --version, and refuses an unknown option, with no display
# and before it touches its system: the system root named here must never come into being.
#   programs.sh VERSION
set -euo pipefail
version=${1:?version}
bin="${TAV_BUILD_DIR:?}/bin"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
check() {
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what" >&2
        failures=$((failures + 1))
    fi
}

run() { # run PROGRAM ARG: status, standard output and standard error in $tmp
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY OS2_SYSTEM_ROOT="$tmp/system" \
        "$bin/$1" "$2" >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
    echo "$status" >"$tmp/status"
}

for program in tavrelon tavinst os2prf os2boot cmd.exe attrib.exe view.exe; do
    run "$program" --help
    check "$program --help exits 0" [ "$(cat "$tmp/status")" = 0 ]
    check "$program --help prints its usage" grep -q "^Usage: $program " "$tmp/out"
    check "$program --help lists --version" grep -q "^  --version " "$tmp/out"
    check "$program --help writes nothing on standard error" [ ! -s "$tmp/err" ]

    run "$program" --version
    check "$program --version exits 0" [ "$(cat "$tmp/status")" = 0 ]
    check "$program --version says $version" [ "$(cat "$tmp/out")" = "$program $version" ]

    run "$program" --no-such-option
    check "$program --no-such-option exits 2" [ "$(cat "$tmp/status")" = 2 ]
    check "$program names the unknown option" \
        grep -q "^$program: unknown option '--no-such-option'" "$tmp/err"
    check "$program prints its usage on standard error" grep -q "^Usage: $program " "$tmp/err"
    check "$program writes nothing on standard output" [ ! -s "$tmp/out" ]
done
check "no program made its system" [ ! -e "$tmp/system" ]

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
