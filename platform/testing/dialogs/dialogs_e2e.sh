# Shell helpers for end-to-end tests that answer dialogs and message boxes of the real programs
# on a virtual X server. Source it after tests/e2e/xvfb.sh, then:
#   dialog_log_start             makes the programs started afterwards log what they show
#   wait_dialog TITLE [SECONDS]  waits until a dialog or box with that title was shown; prints
#                                its handle
#   dialog_text TITLE            the text of the last box with that title
#   press_button TITLE LABEL     clicks the button labelled LABEL ('~' left out) in that dialog
#   press_key KEY                presses a key (xdotool names: Return, Escape, Tab, space, F1)
#   check_clear_of_title TITLE WINDOW SHOT
#                                saves the screen to SHOT and checks there that the dialog
#                                TITLE (the X window WINDOW) shows every control below its title
#                                bar and inside its border, and its top line of text whole; a
#                                window still being painted is looked at again for a while

dialog_log_start() {
    export OS2_DIALOG_LOG="${E2E_TMP:-$(mktemp -d)}/dialogs.log"
    : >"$OS2_DIALOG_LOG"
}

_dialog_handle() {
    awk -F'\t' -v t="$1" '$1 == "dialog" && $4 == t { h = $2 } END { if (h) print h }' \
        "$OS2_DIALOG_LOG"
}

_dialog_shown() {
    local handle
    handle=$(_dialog_handle "$1")
    [ -n "$handle" ] && echo "$handle"
}

wait_dialog() {
    local title=$1 limit=${2:-10}
    wait_for "$limit" _dialog_shown "$title" && return 0
    echo "dialog '$title' was not shown within ${limit}s" >&2
    return 1
}

dialog_text() {
    awk -F'\t' -v t="$1" '$1 == "dialog" && $4 == t { s = $8 } END { print s }' \
        "$OS2_DIALOG_LOG"
}

press_button() {
    local handle
    handle=$(_dialog_handle "$1") || return 1
    local where
    where=$(awk -F'\t' -v h="$handle" -v l="$2" \
        '$1 == "control" && $2 == h && $5 == l { print int($6 + $8 / 2), int($7 + $9 / 2) }' \
        "$OS2_DIALOG_LOG" | tail -n1)
    [ -n "$where" ] || { echo "no button '$2' in '$1'" >&2; return 1; }
    # shellcheck disable=SC2086
    xdotool mousemove $where click 1
}

press_key() {
    xdotool key "$1"
}

_clear_of_title() {
    still_screenshot "$3" || return 1
    # shellcheck disable=SC2046
    _clear_said=$(python3 "$TAV_SOURCE_DIR/tests/e2e/clearoftitle.py" "$3" "$OS2_DIALOG_LOG" "$1" \
        $(geometry "$2") 2>&1)
}

check_clear_of_title() {
    local status=0
    wait_for 10 _clear_of_title "$@" || status=1
    echo "$_clear_said"
    return $status
}
