#!/usr/bin/env bash
# Every program answers -h/--help and -V/--version, and refuses what it does not know, with no
# display and before it touches its system: the system root named here must never come into
# being. tavrelon's --host refuses what cannot name an agent the same way.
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

run() { # run PROGRAM ARG...: status, standard output and standard error in $tmp
    local status=0 program=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY OS2_SYSTEM_ROOT="$tmp/system" \
        "$bin/$program" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
    echo "$status" >"$tmp/status"
}

for program in tavrelon tavinst os2prf os2boot cmd.exe attrib.exe view.exe; do
    for ask in --help -h --hel; do
        run "$program" $ask
        check "$program $ask exits 0" [ "$(cat "$tmp/status")" = 0 ]
        check "$program $ask prints its usage" grep -q "^Usage: $program " "$tmp/out"
        check "$program $ask lists -V, --version" grep -q "^  -V, --version " "$tmp/out"
        check "$program $ask names where bugs go" grep -q "^Report bugs to: " "$tmp/out"
        check "$program $ask fits 79 columns" [ "$(awk '{ print length }' "$tmp/out" | sort -n |
            tail -1)" -le 79 ]
        check "$program $ask writes nothing on standard error" [ ! -s "$tmp/err" ]
    done

    for ask in --version -V; do
        run "$program" $ask
        check "$program $ask exits 0" [ "$(cat "$tmp/status")" = 0 ]
        check "$program $ask says $version" [ "$(head -1 "$tmp/out")" = "$program (Tavrelon) $version" ]
        check "$program $ask names the licence" grep -q "^License MIT: " "$tmp/out"
    done

    for wrong in --no-such-option --version=1 -Z; do
        run "$program" $wrong
        check "$program $wrong exits 2" [ "$(cat "$tmp/status")" = 2 ]
        check "$program $wrong says what is wrong, then where help is" [ "$(sed -n 2p "$tmp/err")" = \
            "Try '$program --help' for more information." ]
        check "$program $wrong names itself" grep -q "^$program: " "$tmp/err"
        check "$program $wrong writes nothing on standard output" [ ! -s "$tmp/out" ]
    done
done

# One short line for a --host that cannot name an agent: a long name cut, a control character
# shown escaped.
long=$(printf 'h%.0s' {1..10000})
for host in "" "a:0" "a:70000" "a:abc" "a:" "a:1:2" "[::1" "-a" "$long" $'a\e[31mred'; do
    for form in "--host=$host" "--host"; do
        if [ "$form" = --host ]; then run tavrelon --host "$host"; else run tavrelon "$form"; fi
        check "--host '${host:0:20}' exits 2" [ "$(cat "$tmp/status")" = 2 ]
        check "--host '${host:0:20}' says so in one line" [ "$(wc -l <"$tmp/err")" = 1 ]
        check "--host '${host:0:20}' says it shortly" [ "$(wc -c <"$tmp/err")" -lt 160 ]
        check "--host '${host:0:20}' shows no control character" \
            [ -z "$(tr -d '\n' <"$tmp/err" | tr -d '[:print:]')" ]
    done
done
check "an escape is shown escaped" grep -qF "'a\\x1B[31mred'" "$tmp/err"
check "no program made its system" [ ! -e "$tmp/system" ]

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
