#!/bin/bash
# End to end on a virtual X server: os2dlgdemo shows a message box; the screen is saved and
# checked, then Enter closes the box and the demo reports the OK button.
set -eu
. "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system

out="$E2E_TMP/demo.out"
"${TAV_BUILD_DIR:?}/bin/os2dlgdemo" >"$out" 2>&1 &
demo=$!
wid=$(wait_window "Dialog Demo" 10)
sleep 1  # let the box paint and present

shot="$E2E_TMP/msgbox.png"
screenshot "$shot"
python3 "$TAV_SOURCE_DIR/platform/pm/dialogs/tests/check_msgbox.py" "$shot"
mkdir -p /tmp/tav-artifacts
cp "$shot" /tmp/tav-artifacts/msgbox.png

xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$demo" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$demo" 2>/dev/null; then
    echo "Enter did not close the box" >&2
    kill "$demo"
    exit 1
fi
wait "$demo"
grep -q "answer 1" "$out" || { echo "unexpected answer: $(cat "$out")" >&2; exit 1; }
echo "message box shown, checked and answered by Enter"
