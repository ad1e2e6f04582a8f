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

# What is in it.
dpkg -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$E2E_TMP/files"
for file in /usr/bin/tavrelon /usr/bin/tavinst /usr/bin/os2prf /usr/bin/os2boot \
    /usr/lib/tavrelon/dll/so32dll.dll /usr/lib/tavrelon/cmd.exe /usr/lib/tavrelon/attrib.exe \
    /usr/lib/tavrelon/view.exe /usr/lib/tavrelon/dist/tavrelon.exe \
    /usr/lib/tavrelon/dist/tavinst.exe /usr/lib/tavrelon/dist/tavrelon.hlp \
    /usr/lib/tavrelon/dist/tavinst.hlp /usr/lib/tavrelon/dist/tavrelon.inf \
    /usr/lib/tavrelon/dist/icons/tavrelon-32.png /usr/share/applications/tavrelon.desktop \
    /usr/share/metainfo/org.tavrelon.tavrelon.metainfo.xml \
    /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,256x256}/apps/tavrelon.png \
    /usr/share/man/man1/{tavrelon,tavinst,os2prf,os2boot}.1.gz \
    /usr/share/doc/tavrelon/copyright /usr/share/doc/tavrelon/changelog.gz; do
    grep -qxF "$file" "$E2E_TMP/files" || fail "the package lacks $file"
done
outside=$(grep -v -e '^/usr/$' -e '^/usr/bin/' -e '^/usr/lib/$' -e '^/usr/lib/tavrelon/' \
    -e '^/usr/share/' "$E2E_TMP/files" || true)
[ -z "$outside" ] || fail "the package puts files elsewhere: $outside"
# Test programs, test modules and build tools stay in the build.
leaked=$(grep -E 'os2shot|so32test|so32noioctl|artgen|helpc|_test|bench|demo' "$E2E_TMP/files" ||
    true)
[ -z "$leaked" ] || fail "the package carries build-only files: $leaked"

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

lintian --fail-on error --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian" 2>&1 || {
    cat "$E2E_TMP/lintian" >&2
    fail "lintian reports errors"
}
grep -v "^N:\|running with root" "$E2E_TMP/lintian" || true

# Unpacked into a folder of its own, the monitor runs from there.
root="$E2E_TMP/unpacked"
dpkg -x "$deb" "$root"
xvfb_start 1024x768
"$root/usr/bin/os2prf" set Tavrelon AboutWindow 0 >/dev/null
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
echo "PASS"
