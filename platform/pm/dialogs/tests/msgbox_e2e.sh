#!/bin/bash
# End to end on a virtual X server: os2dlgdemo shows a message box; the screen is saved and
# checked, then Enter closes the box and the demo reports the OK button.
set -eu
. "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
. "$TAV_SOURCE_DIR/platform/testing/dialogs/dialogs_e2e.sh"
xvfb_start 1024x768
fresh_system
dialog_log_start

out="$E2E_TMP/demo.out"
"${TAV_BUILD_DIR:?}/bin/os2dlgdemo" >"$out" 2>&1 &
demo=$!
wid=$(wait_window "Dialog Demo" 10)
wait_dialog "Dialog Demo" >/dev/null
case "$(dialog_text "Dialog Demo")" in
"The message box of the layer:"*) ;;
*) fail "the log holds another text: $(dialog_text "Dialog Demo")" ;;
esac
# The box may still be painting when it is mapped: look again for a while.
shot="$E2E_TMP/msgbox.png"
check_clear_of_title "Dialog Demo" "$wid" "$shot" || fail "the box's controls are not whole"
msgbox_shown() {
    still_screenshot "$shot" &&
        python3 "$TAV_SOURCE_DIR/platform/pm/dialogs/tests/check_msgbox.py" "$shot"
}
wait_for 10 msgbox_shown || fail "the box does not look as it should"
cp "$shot" "$E2E_ARTIFACTS/msgbox.png"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
press_key Return
demo_ended() {
    wait_exit "$demo" 10 && { wait "$demo"; return 0; }
    kill "$demo"
    return 1
}
demo_ended || fail "Enter did not close the box"
grep -q "answer 1" "$out" || fail "unexpected answer: $(cat "$out")"

# Answered by the mouse: the OK button found through the log.
: >"$OS2_DIALOG_LOG"
"$TAV_BUILD_DIR/bin/os2dlgdemo" warning >"$out" 2>&1 &
demo=$!
wait_window "Dialog Demo" 10 >/dev/null
wait_dialog "Dialog Demo" >/dev/null
press_button "Dialog Demo" "OK"
demo_ended || fail "clicking OK did not close the box"
grep -q "answer 1" "$out" || fail "unexpected answer: $(cat "$out")"
echo "message box shown, checked, and answered by Enter and by the mouse"
