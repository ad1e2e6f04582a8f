#!/usr/bin/env bash
# The monitor watching another host: an SNMP agent of our own on 127.0.0.1 (a read-only SNMPv3
# user with authentication and privacy, its passphrases only in files), `tavrelon --host` on a
# virtual X server. Its IP Thru and Mem/Swap figures agree with this machine's own counters
# within 5 %, its charts fail while the agent is gone for three periods and recover by
# themselves, and no secret ever shows in the process list. Skipped (77) without snmpd.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
snmpd=${SNMPD:-/usr/sbin/snmpd}
if [ ! -x "$snmpd" ]; then
    echo "SKIP: no SNMP agent ($snmpd; Debian package snmpd)"
    exit 77
fi
if [ ! -f "${TAV_BUILD_DIR:?}/lib/snmp/so32dll.dll" ]; then
    echo "SKIP: the module for other hosts was not built (Debian package libsnmp-dev)"
    exit 77
fi
# The counters are compared with this machine's own: in a network namespace of the test's own,
# whose loopback carries nothing but the test's traffic.
if [ -z "${TAV_REMOTE_NETNS:-}" ]; then
    if ! unshare -n true 2>/dev/null; then
        echo "SKIP: no network namespace of our own (unshare -n needs root or user namespaces)"
        exit 77
    fi
    exec env TAV_REMOTE_NETNS=1 unshare -n bash -c 'ip link set lo up && exec bash "$0"' "$0"
fi
source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/platform/testing/dialogs/dialogs_e2e.sh"
xvfb_start 1024x768
fresh_system
dialog_log_start
umask 077

auth=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
priv=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
host="127.0.0.1:$port"

# The agent: this machine, read-only, one SNMPv3 user that needs authentication and privacy.
mkdir -p "$E2E_TMP/agent/state"
cat >"$E2E_TMP/agent/snmpd.conf" <<CONF
[snmp] persistentDir $E2E_TMP/agent/state
agentAddress udp:$host
createUser watcher SHA "$auth" AES "$priv"
rouser watcher priv
CONF
start_agent() {
    "$snmpd" -f -Lf "$E2E_TMP/agent/log" -C -c "$E2E_TMP/agent/snmpd.conf" \
        -p "$E2E_TMP/agent/pid" &
    agent_pid=$!
    E2E_PIDS+=("$agent_pid")
}
# The monitor's credentials: net-snmp's own configuration in the user's ~/.snmp.
mkdir -p "$HOME/.snmp"
cat >"$HOME/.snmp/snmp.conf" <<CONF
defVersion 3
defSecurityName watcher
defSecurityLevel authPriv
defAuthType SHA
defAuthPassphrase $auth
defPrivType AES
defPrivPassphrase $priv
CONF

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
    echo "--- the agent's log:" >&2
    tail -n 10 "$E2E_TMP/agent/log" >&2 2>/dev/null || true
}

start_agent
while sleep 0.25; do awk '/^MemAvailable:/ {print $2 * 1024}' /proc/meminfo; done \
    >"$E2E_TMP/memavailable" &
E2E_PIDS+=($!)
monitor="$TAV_BUILD_DIR/bin/tavrelon"
(cd "$TAV_BUILD_DIR/dist" && exec "$monitor" --host "$host") >>"$E2E_TMP/monitor.out" 2>&1 &
E2E_PIDS+=($!)

declare -A ids
charts=("Mem/Swap" "CPU/Swap" "IP Pkts" "IP Thru" "Tcp GvB")
declare -A places=(["Mem/Swap"]="20 20" ["CPU/Swap"]="220 20" ["IP Pkts"]="420 20"
    ["IP Thru"]="20 120" ["Tcp GvB"]="220 120")
for name in "${charts[@]}"; do
    ids[$name]=$(wait_window "$name - $host" 20) || fail "chart '$name - $host' did not open"
    xdotool windowmove "${ids[$name]}" ${places[$name]}
done

if ps -eo args | grep -v grep | grep -qF -e "$auth" -e "$priv"; then
    fail "a passphrase shows in the process list"
fi

# The figures of one chart as its statistics box gives them (a double click on the strip).
statistic() {  # statistic CHART FIELD
    local title="$1 - $host" x y w h
    read -r x y w h < <(geometry "${ids[$1]}")
    : >"$OS2_DIALOG_LOG"
    xdotool mousemove $((x + w - 40)) $((y + h - 15)) click --repeat 2 --delay 60 1
    wait_dialog "$title" 10 >/dev/null || fail "no statistics box for $1"
    local value
    value=$(dialog_text "$title" | sed 's/\\n/\n/g' | awk -v f="$2" '$0 ~ "^" f " " {print $NF}')
    press_button "$title" "OK" >/dev/null
    echo "${value//,/}"
}
within5() {  # within5 WHAT MEASURED REFERENCE
    python3 -c 'import sys; m, r = float(sys.argv[2]), float(sys.argv[3])
ok = r > 0 and abs(m - r) <= 0.05 * r
print("%s: monitor %.0f, this machine %.0f (%+.1f %%)" % (sys.argv[1], m, r, (m - r) * 100 / r if r else 0))
sys.exit(0 if ok else 1)' "$@"
}
# Bytes received and sent over the namespace's one interface, its loopback.
proc_bytes() {
    awk '$1 == "lo:" {print $2 + $10}' /proc/net/dev
}

# A known transfer over loopback, paced at 1.5 MB/s. The agent refreshes its interface counters
# only every few seconds, so single bars swing around the true rate; what they add up to over a
# window is compared: the sum of the chart's samples (its statistics box averages all 120 of
# them) times the two-second period, against the bytes this machine counted meanwhile.
python3 - 1500000 60 <<'PY' &
import socket, sys, time
rate, secs = float(sys.argv[1]), float(sys.argv[2])
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.bind(("127.0.0.1", 0)); rx.setblocking(False)
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
payload, sent, start = b"x" * 30000, 0, time.monotonic()
while time.monotonic() - start < secs:
    if sent < rate * (time.monotonic() - start):
        tx.sendto(payload, rx.getsockname()); sent += len(payload)
    try:
        while True: rx.recv(65536)
    except BlockingIOError:
        time.sleep(0.001)
PY
E2E_PIDS+=($!)
sleep 6
sumA=$(($(statistic "IP Thru" "Current Avg") * 120)); b0=$(proc_bytes)
sleep 44
sumB=$(($(statistic "IP Thru" "Current Avg") * 120)); b1=$(proc_bytes)
# The window's two ends are each uncertain by one refresh of the agent (3 s) and one period.
python3 -c 'import sys
m, r = 2 * (int(sys.argv[1]) - int(sys.argv[2])), int(sys.argv[3]) - int(sys.argv[4])
slack = 0.05 * r + 2 * 5 * 3000000
print("IP Thru over 44 s: monitor %d bytes, this machine %d (%+.1f %%; allowed %.1f %%)"
      % (m, r, (m - r) * 100 / r, slack * 100 / r))
sys.exit(0 if abs(m - r) <= slack else 1)' "$sumB" "$sumA" "$b1" "$b0" ||
    fail "IP Thru does not agree with this machine's counters"
# Memory moves with whatever else the machine runs: the largest figure the chart shows against
# the largest MemAvailable seen while it ran.
available=$(sort -n "$E2E_TMP/memavailable" | tail -n1)
within5 "Mem/Swap, largest available bytes" "$(statistic "Mem/Swap" "Current Max")" "$available" ||
    fail "Mem/Swap does not agree with this machine's MemAvailable"

# The agent goes away for three periods: every chart's read fails, none waits on the network
# (the charts still move and answer), and all recover by themselves once it is back.
failed_reads() { grep -c "failed!" "$E2E_TMP/monitor.out" || true; }
before=$(failed_reads)
kill "$agent_pid"; wait "$agent_pid" 2>/dev/null || true
sleep 6.5
read -r x y _ _ < <(geometry "${ids[Tcp GvB]}")
xdotool windowmove "${ids[Tcp GvB]}" 420 120
sleep 0.5
read -r moved_x moved_y _ _ < <(geometry "${ids[Tcp GvB]}")
[ "$moved_x $moved_y" = "420 120" ] || fail "the monitor did not answer while the agent was gone"
during=$(failed_reads)
[ $((during - before)) -ge 9 ] || fail "only $((during - before)) failed reads in three periods"
grep -q "Agent $host: " "$E2E_TMP/monitor.out" || fail "no line says why the agent is lost"
start_agent
sleep 7
grep -q "Agent $host answers again" "$E2E_TMP/monitor.out" || fail "the agent was not found again"
after=$(failed_reads)
sleep 5
[ "$(failed_reads)" = "$after" ] || fail "reads still fail after the agent came back"
screenshot "$E2E_TMP/recovered.png"
for name in "${charts[@]}"; do
    read -r x y w h < <(geometry "${ids[$name]}")
    status=0
    python3 "$here/bars.py" "$E2E_TMP/recovered.png" "$x" "$y" "$w" "$h" >/dev/null || status=$?
    [ $status -ne 2 ] || fail "'$name' shows LOST after the agent came back"
done
screenshot "$E2E_ARTIFACTS/remote-charts.png"
kill "$agent_pid"
wait "$agent_pid" 2>/dev/null || true # it writes its state as it ends
echo "PASS"
