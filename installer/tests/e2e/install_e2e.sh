#!/usr/bin/env bash
# The installer on a virtual X server with a fresh system: its main window at the top right
# with the help window open, Install answered with the keyboard through to "Successful
# Install", the three files in the OS/2 tree and the two launchers on the desktop.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
export OS2_DESKTOP_DIR="$HOME/Desktop"

dist="${TAV_BUILD_DIR:?}/dist"

# tavinst installs the files of the folder it is started from.
(cd "$dist" && exec ./tavinst.exe) >"$E2E_TMP/tavinst.out" 2>&1 &
E2E_PIDS+=($!)

main=$(wait_window "Corvane Tavrelon") || fail "no main window"
help=$(wait_window "Corvane Help.*") || fail "no help window at start"
read -r x y w h <<<"$(geometry "$main")"
[ $((x + w)) -eq 1024 ] && [ "$y" -eq 0 ] || fail "main window at $x,$y size ${w}x$h, not top right"
still_screenshot "$E2E_ARTIFACTS/installer.png"

box=$(install_with_defaults "$main")
wait_focus "$box" || fail "\"Successful Install\" did not take the keyboard"
xdotool key Return
wait_shown "Successful Install" 0 || fail "\"Successful Install\" stayed open"

root="$OS2_SYSTEM_ROOT/C/OS2"
cmp -s "$dist/tavrelon.exe" "$root/tavrelon.exe" || fail "tavrelon.exe not installed"
cmp -s "$dist/tavrelon.inf" "$root/BOOK/tavrelon.inf" || fail "tavrelon.inf not installed"
cmp -s "$dist/tavrelon.hlp" "$root/HELP/tavrelon.hlp" || fail "tavrelon.hlp not installed"
for id in TavrelonExe TavrelonBook; do
    launcher="$OS2_DESKTOP_DIR/os2-$id.desktop"
    [ -x "$launcher" ] || fail "no launcher $launcher"
done
grep -q "^Exec=.*/C/OS2/tavrelon.exe\$" "$OS2_DESKTOP_DIR/os2-TavrelonExe.desktop" ||
    fail "the program launcher does not start the installed monitor"
grep -q "^Exec=.*/C/OS2/view.exe tavrelon.inf readme\$" "$OS2_DESKTOP_DIR/os2-TavrelonBook.desktop" ||
    fail "the book launcher does not open the book"
[ ! -e "$OS2_SYSTEM_ROOT/C/tavinst.cmd" ] || fail "a command file was left"

# The launchers work: the book opens at its topic, the monitor starts its charts.
launch() {
    local exec
    exec=$(sed -n 's/^Exec=//p' "$1")
    (cd "$(sed -n 's/^Path=//p' "$1")" && eval "exec $exec") >>"$E2E_TMP/launched.out" 2>&1 &
    E2E_PIDS+=($!)
}
launch "$OS2_DESKTOP_DIR/os2-TavrelonBook.desktop"
wait_window "Tavrelon - .*" >/dev/null || fail "the book launcher opened no book"
launch "$OS2_DESKTOP_DIR/os2-TavrelonExe.desktop"
wait_window "CPU/Swap" 15 >/dev/null || fail "the program launcher started no monitor"
echo "PASS"
