#!/usr/bin/env bash
# Without a display both programs say so in one line and end at once with a non-zero result.
set -euo pipefail
build=${TAV_BUILD_DIR:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export OS2_SYSTEM_ROOT="$scratch/system" HOME="$scratch/home"
unset DISPLAY OS2_DISPLAY

for program in "$build/bin/tavrelon" "$build/dist/tavinst.exe"; do
    status=0
    (cd "$build/dist" && timeout 10 "$program") >"$scratch/out" 2>"$scratch/err" || status=$?
    name=$(basename "$program")
    [ "$status" -ne 124 ] || { echo "FAIL: $name still runs after 10 s without a display" >&2; exit 1; }
    [ "$status" -ne 0 ] || { echo "FAIL: $name ended with 0 without a display" >&2; exit 1; }
    lines=$(cat "$scratch/out" "$scratch/err" | wc -l)
    if [ "$lines" -ne 1 ] || ! grep -q "^$name: cannot open the display" "$scratch/err"; then
        echo "FAIL: $name said, instead of one line about the display:" >&2
        cat "$scratch/out" "$scratch/err" >&2
        exit 1
    fi
    echo "$name: exit $status, $(cat "$scratch/err")"
done
echo PASS
