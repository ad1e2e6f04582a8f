#!/usr/bin/env bash
# The Debian package: built from the install rules, it holds what a system needs and nothing of
# the build, depends on the libraries its programs link, passes lintian without an error, and
# its monitor, unpacked into a folder of its own, runs from there: five charts, each offering the
# host every size of its icon, the network charts fed by the package's sockets module, and help.
set -euo pipefail
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
fresh_system

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
}

cpack -G DEB --config "${TAV_BUILD_DIR:?}/CPackConfig.cmake" -B "$E2E_TMP/package" \
    >"$E2E_TMP/cpack.out" 2>&1 || {
    cat "$E2E_TMP/cpack.out" >&2
    fail "cpack could not make the package"
}
debs=("$E2E_TMP"/package/tavrelon_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single tavrelon_*.deb: ${debs[*]}"
deb=${debs[0]}

# What is in it: the programs once each (the distribution set links to them), what is the same
# on every architecture in /usr/share/tavrelon, and nothing of the build.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' >"$E2E_TMP/files"
for file in /usr/bin/tavrelon /usr/bin/tavinst /usr/bin/tavrelon-prf /usr/bin/tavrelon-boot \
    /usr/lib/tavrelon/os2prf /usr/lib/tavrelon/os2boot \
    /usr/lib/tavrelon/dll/so32dll.dll /usr/lib/tavrelon/cmd.exe /usr/lib/tavrelon/attrib.exe \
    /usr/lib/tavrelon/view.exe /usr/lib/tavrelon/dist/tavrelon.exe \
    /usr/lib/tavrelon/dist/tavinst.exe /usr/lib/tavrelon/dist/tavrelon.hlp \
    /usr/lib/tavrelon/dist/tavinst.hlp /usr/lib/tavrelon/dist/tavrelon.inf \
    /usr/share/tavrelon/tavrelon.hlp /usr/share/tavrelon/tavinst.hlp \
    /usr/share/tavrelon/tavrelon.inf /usr/share/tavrelon/icons/tavrelon-32.png \
    /usr/share/applications/org.tavrelon.tavrelon.desktop \
    /usr/share/metainfo/org.tavrelon.tavrelon.metainfo.xml \
    /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/tavrelon.png \
    /usr/share/icons/hicolor/scalable/apps/tavrelon.svg \
    /usr/share/man/man1/{tavrelon,tavinst,tavrelon-prf,tavrelon-boot}.1.gz \
    /usr/share/lintian/overrides/tavrelon \
    /usr/share/doc/tavrelon/copyright /usr/share/doc/tavrelon/changelog.gz; do
    grep -qxF "$file" "$E2E_TMP/files" || fail "the package lacks $file"
done
outside=$(grep -v -e '^/usr/$' -e '^/usr/bin/' -e '^/usr/lib/$' -e '^/usr/lib/tavrelon/' \
    -e '^/usr/share/' "$E2E_TMP/files" || true)
[ -z "$outside" ] || fail "the package puts files elsewhere: $outside"
# Test programs, test modules, build tools and the records of running programs stay in the
# build.
leaked=$(grep -E 'os2shot|so32test|so32noioctl|artgen|helpc|_test|bench|demo|RUNNING' \
    "$E2E_TMP/files" || true)
[ -z "$leaked" ] || fail "the package carries build-only files: $leaked"
[ "$(grep -c '^/usr/bin/.' "$E2E_TMP/files")" -eq 4 ] ||
    fail "/usr/bin holds more than the four commands: $(grep '^/usr/bin/.' "$E2E_TMP/files")"

root="$E2E_TMP/unpacked"
dpkg -x "$deb" "$root"
for program in tavrelon tavinst; do
    [ "$(readlink -f "$root/usr/lib/tavrelon/dist/$program.exe")" = "$root/usr/bin/$program" ] ||
        fail "the distribution set's $program.exe is no link to /usr/bin/$program"
done
elves=0
while IFS= read -r -d '' file; do
    file -b "$file" | grep -q '^ELF' || continue
    elves=$((elves + 1))
    case "$file" in
    */usr/bin/* | */usr/lib/tavrelon/*) ;;
    *) fail "a program or module outside /usr/bin and /usr/lib/tavrelon: $file" ;;
    esac
    # The module has no call whose buffer's size the compiler knows, so nothing to fortify.
    # Control-flow marks are compiled in, but the C library's start files on Debian 12 carry
    # none, so no program linked there keeps the mark (/bin/ls has none either).
    skip=(--nocfprotection)
    [[ "$file" != */dll/so32dll.dll ]] || skip+=(--nofortify)
    hardening-check --quiet "${skip[@]}" "$file" >"$E2E_TMP/hardening" 2>&1 || {
        cat "$E2E_TMP/hardening" >&2
        fail "hardening-check: $file is not hardened"
    }
    ! readelf -S "$file" | grep -q '\.comment' || fail "$file keeps its .comment section"
done < <(find "$root" -type f -print0)
[ "$elves" -eq 9 ] || fail "$elves programs and modules in the package, not 9"

# Every path that a manual page names is one of the package's, or a user's own.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null |
        { grep -oE '(^|[ (])/(usr|etc|var|opt|lib|bin)/[^ ,;:)]*' || true; } |
        sed 's/^[ (]//; s/\.$//' | sort -u >"$E2E_TMP/paths"
    [ -s "$E2E_TMP/paths" ] || [[ "$page" != */tavinst.1.gz ]] ||
        fail "no path read from $(basename "$page")"
    while read -r path; do
        grep -qxF -e "$path" -e "$path/" "$E2E_TMP/files" ||
            fail "$(basename "$page") names $path, which is not in the package"
    done <"$E2E_TMP/paths"
done

# The copyright file as the format has it.
python3 "$TAV_SOURCE_DIR/packaging/tests/copyright.py" "$root/usr/share/doc/tavrelon/copyright" \
    "$TAV_SOURCE_DIR/LICENSE" || fail "the package's copyright file is not machine-readable"

# Its dependencies: the libraries the programs link (found by dpkg-shlibdeps) and a font.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for package in libc6 libstdc++6 libx11-6 libfreetype6 libfontconfig1 fonts-liberation2; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

# No maintainer script and no configuration file: removing the package leaves nothing behind,
# not even dpkg's record of it.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "the package's control part holds: $control"

# lintian at its most exacting finds nothing but what the override file names and explains.
# Its own temporary files stay with the test's.
TMPDIR="$E2E_TMP" lintian --pedantic -I -E --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian" 2>&1 ||
    true
if grep -E '^[EWIPXC]: ' "$E2E_TMP/lintian" >&2; then
    fail "lintian reports the tags above"
fi

# Unpacked into a folder of its own, the monitor runs from there.
xvfb_start 1024x768
"$root/usr/bin/tavrelon-prf" set Tavrelon AboutWindow 0 >/dev/null
# Started from a folder that holds nothing of it, as a desktop entry starts it.
(cd "$E2E_TMP" && exec "$root/usr/bin/tavrelon") >"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)
declare -A ids
for name in "Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB"; do
    ids[$name]=$(wait_window "$name" 20) || fail "chart '$name' did not open"
done

sizes=$(xprop -id "${ids[CPU/Swap]}" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x [0-9]*):.*$/\1/p' |
    tr '\n' ' ')
[ "$sizes" = "64 48 40 32 20 16 " ] || fail "the chart offers icons of '$sizes' pixels"

# The system's CONFIG.SYS and programs point into the unpacked package.
config=$(tr -d '\r' <"$OS2_SYSTEM_ROOT/C/CONFIG.SYS")
grep -q "^LIBPATH=.*;Z:$(sed 's|/|\\\\|g' <<<"$root")\\\\usr\\\\lib\\\\tavrelon\\\\dll" <<<"$config" ||
    fail "LIBPATH does not name the package's module folder: $(grep LIBPATH <<<"$config")"
[ "$(readlink "$OS2_SYSTEM_ROOT/C/OS2/cmd.exe")" = "$root/usr/lib/tavrelon/cmd.exe" ] ||
    fail "C:\\OS2\\cmd.exe is not the package's: $(readlink "$OS2_SYSTEM_ROOT/C/OS2/cmd.exe")"
# The network charts have data once their feeders read the sockets module twice (a baseline,
# then a rate); without the module they never would.
xdotool windowmove "${ids[IP Thru]}" 300 100
wait_at "${ids[IP Thru]}" 300 100 || fail "IP Thru did not move"
read -r x y w h < <(geometry "${ids[IP Thru]}")
has_data() {
    local status=0
    screenshot "$E2E_TMP/charts.png"
    python3 "$TAV_SOURCE_DIR/monitor/tests/e2e/bars.py" "$E2E_TMP/charts.png" "$x" "$y" "$w" "$h" \
        >/dev/null || status=$?
    [ "$status" -ne 2 ]
}
wait_for 20 has_data || true
grep -i "failed.*load\|tcpip" "$E2E_TMP/monitor.out" && fail "the sockets module did not load"
has_data || fail "IP Thru has no data"

# F1 on a chart finds the help library in the package's distribution set.
xdotool mousemove $((x + w - 20)) $((y + h - 10)) click 1
wait_focus "${ids[IP Thru]}" || fail "a click on IP Thru left the keyboard on $(focused)"
xdotool key F1
wait_window "Corvane Help - IP Thru Chart" 10 >/dev/null || fail "F1 on IP Thru showed no help"
kill "${E2E_PIDS[@]}" 2>/dev/null || true
wait_shown "CPU/Swap" 0 || fail "the monitor did not end"

# tavinst started in the home folder installs the package's distribution set and says so.
export OS2_DESKTOP_DIR="$HOME/Desktop"
(cd "$HOME" && exec "$root/usr/bin/tavinst") >"$E2E_TMP/tavinst.out" 2>&1 &
E2E_PIDS+=($!)
main=$(wait_window "Corvane Tavrelon") || fail "tavinst showed no window"
grep -qxF "tavinst: installing from $root/usr/lib/tavrelon/dist, the distribution set of its package" \
    "$E2E_TMP/tavinst.out" || fail "tavinst did not say where it installs from: $(cat "$E2E_TMP/tavinst.out")"
box=$(install_with_defaults "$main")
wait_focus "$box" || fail "\"Successful Install\" did not take the keyboard"
xdotool key Return
wait_shown "Successful Install" 0 || fail "\"Successful Install\" stayed open"
cmp -s "$root/usr/bin/tavrelon" "$OS2_SYSTEM_ROOT/C/OS2/tavrelon.exe" ||
    fail "the package's monitor was not installed"
kill "${E2E_PIDS[@]}" 2>/dev/null || true

# Removed, the package leaves no launcher that points into it, and the copied monitor says
# that its installation is gone.
rm -rf "$root"
for launcher in "$OS2_DESKTOP_DIR"/os2-TavrelonExe.desktop "$OS2_DESKTOP_DIR"/os2-TavrelonBook.desktop; do
    [ -f "$launcher" ] || fail "no launcher $launcher"
    grep -qx "Icon=tavrelon" "$launcher" || fail "$launcher: $(grep Icon= "$launcher")"
    ! grep -F "$root" "$launcher" || fail "$launcher points into the removed package"
done
status=0
(cd "$HOME" && timeout 20 "$OS2_SYSTEM_ROOT/C/OS2/tavrelon.exe") >"$E2E_TMP/gone.out" 2>&1 || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "the copied monitor ended with $status"
grep -q "^tavrelon.exe: the installation this program belongs to is gone ($root/usr/lib/tavrelon)" \
    "$E2E_TMP/gone.out" || fail "the copied monitor said: $(cat "$E2E_TMP/gone.out")"
echo "PASS"
