#!/usr/bin/env bash
# CPU All, Disk I/O and Temp of a watched host: `tavrelon --host` on an SNMP agent of this
# machine (net-snmp's snmpd on loopback). Each chart shows bars where the agent has its MIB
# (hrProcessorLoad, UCD-DISKIO, LM-SENSORS, as snmpwalk finds them) and LOST where it has not.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
snmpd=${SNMPD:-/usr/sbin/snmpd}
if [ ! -x "$snmpd" ] || ! command -v snmpwalk >/dev/null; then
    echo "SKIP: no SNMP agent ($snmpd; Debian packages snmpd and snmp)"
    exit 77
fi
if [ ! -f "${TAV_BUILD_DIR:?}/lib/snmp/so32dll.dll" ]; then
    echo "SKIP: the module for other hosts was not built (Debian package libsnmp-dev)"
    exit 77
fi
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
xvfb_start 1024x768
fresh_system
umask 077

secret() { head -c 18 /dev/urandom | base64 | tr -d '/+='; }
auth=$(secret) priv=$(secret)
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
host="127.0.0.1:$port"
mkdir -p "$E2E_TMP/agent/state" "$HOME/.snmp"
cat >"$E2E_TMP/agent/snmpd.conf" <<CONF
[snmp] persistentDir $E2E_TMP/agent/state
agentAddress udp:$host
createUser watcher SHA "$auth" AES "$priv"
rouser watcher priv
CONF
printf '%s\n' "defVersion 3" "defSecurityName watcher" "defSecurityLevel authPriv" \
    "defAuthType SHA" "defAuthPassphrase $auth" "defPrivType AES" "defPrivPassphrase $priv" \
    >"$HOME/.snmp/snmp.conf"
"$snmpd" -f -Lf "$E2E_TMP/agent/log" -C -c "$E2E_TMP/agent/snmpd.conf" -p "$E2E_TMP/agent/pid" &
agent_pid=$!
E2E_PIDS+=("$agent_pid")

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 20 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
    screenshot "$E2E_ARTIFACTS/hostkinds_e2e-fail.png" || true
}

answers() { snmpwalk -On "$host" .1.3.6.1.2.1.1.3 >/dev/null 2>&1; }
wait_for 10 answers || fail "the agent does not answer"
# What the agent has: a column with at least one row.
has() { snmpwalk -On "$host" "$1" 2>/dev/null | grep -q "^$1\."; }
declare -A oid=(["CPU All"]=.1.3.6.1.2.1.25.3.3.1.2 ["Disk I/O"]=.1.3.6.1.4.1.2021.13.15.1.1.2
    ["Temp"]=.1.3.6.1.4.1.2021.13.16.2.1.3)
declare -A expected
three=("CPU All" "Disk I/O" "Temp")
for name in "${three[@]}"; do
    if has "${oid[$name]}"; then expected[$name]=0; else expected[$name]=2; fi
done

prf="$TAV_BUILD_DIR/bin/os2prf"
# The watched host's switches are in that host's own system.
for key in CpuAllWindow DiskIOWindow TempWindow; do
    OS2_REMOTE_HOST=$host "$prf" set Tavrelon "$key" 1
done
(cd "$TAV_BUILD_DIR/dist" && exec "$TAV_BUILD_DIR/bin/tavrelon" --host "$host") \
    >>"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)
declare -A ids places=(["CPU All"]="20 20" ["Disk I/O"]="260 20" ["Temp"]="500 20")
for name in "${three[@]}"; do
    ids[$name]=$(wait_window "$name - $host" 20) || fail "'$name - $host' did not open"
    xdotool windowmove "${ids[$name]}" ${places[$name]}
    wait_at "${ids[$name]}" ${places[$name]} || fail "'$name' did not move"
done

# Something for the disks the agent counts: writes around the page cache.
while :; do
    dd if=/dev/zero of="$E2E_TMP/direct" bs=1M count=32 oflag=direct status=none 2>/dev/null ||
        dd if=/dev/zero of="$E2E_TMP/direct" bs=1M count=32 conv=fsync status=none
    sleep 0.5
done &
E2E_PIDS+=($!)

declare -A status result
all_as_expected() {
    screenshot "$E2E_TMP/host.png"
    local name x y w h ok=0
    for name in "${three[@]}"; do
        read -r x y w h < <(geometry "${ids[$name]}")
        status[$name]=0
        result[$name]=$(python3 "$here/bars.py" "$E2E_TMP/host.png" "$x" "$y" "$w" "$h") ||
            status[$name]=$?
        [ "${status[$name]}" = "${expected[$name]}" ] || ok=1
    done
    return $ok
}
wait_for 40 all_as_expected || true
cp "$E2E_TMP/host.png" "$E2E_ARTIFACTS/hostkinds_e2e-charts.png" 2>/dev/null || true
for name in "${three[@]}"; do
    echo "$name: ${result[$name]} (bars.py ${status[$name]}, expected ${expected[$name]})"
    [ "${status[$name]}" = "${expected[$name]}" ] || fail "'$name - $host' does not show what it should"
done
kill "$agent_pid"
wait "$agent_pid" 2>/dev/null || true # it writes its state as it ends
echo "PASS"
