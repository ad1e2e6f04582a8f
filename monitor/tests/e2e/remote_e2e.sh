#!/usr/bin/env bash
# The monitor watching another host: an SNMP agent of our own on 127.0.0.1 (a read-only SNMPv3
# user with authentication and privacy, its passphrases only in files), `tavrelon --host` on a
# virtual X server. Each IP Thru figure during a steady transfer agrees with this machine's own
# counters within 5 %, and Mem/Swap with its MemAvailable; the charts fail while the agent is
# gone for three periods and recover by themselves; a host's own file in ~/.snmp/hosts names
# its user and keys over snmp.conf; and no secret ever shows in the process list. Skipped (77)
# without snmpd.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
snmpd=${SNMPD:-/usr/sbin/snmpd}
if [ ! -x "$snmpd" ] || ! command -v snmpset >/dev/null; then
    echo "SKIP: no SNMP agent ($snmpd; Debian packages snmpd and snmp)"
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

secret() { head -c 18 /dev/urandom | base64 | tr -d '/+='; }
auth=$(secret) priv=$(secret) setAuth=$(secret) setPriv=$(secret)
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
host="127.0.0.1:$port"
now() { date +%s.%N; }
# until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
until_true() {
    local end=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# The agent: this machine. The monitor's user reads everything and writes nothing; a second
# user, for setting up only, may change how long the agent keeps the counters it has read and
# sees nothing else.
mkdir -p "$E2E_TMP/agent/state"
cat >"$E2E_TMP/agent/snmpd.conf" <<CONF
[snmp] persistentDir $E2E_TMP/agent/state
agentAddress udp:$host
createUser watcher SHA "$auth" AES "$priv"
rouser watcher priv
createUser setup SHA "$setAuth" AES "$setPriv"
view cacheTimes included .1.3.6.1.4.1.8072.1.5.3
rwuser setup priv -V cacheTimes
CONF
start_agent() {
    "$snmpd" -f -Lf "$E2E_TMP/agent/log" -C -c "$E2E_TMP/agent/snmpd.conf" \
        -p "$E2E_TMP/agent/pid" &
    agent_pid=$!
    E2E_PIDS+=("$agent_pid")
}
# Every user's credentials in net-snmp's own files, never on a command line.
snmp_home() {  # snmp_home HOME USER AUTH PRIV
    mkdir -p "$1/.snmp"
    printf '%s\n' "defVersion 3" "defSecurityName $2" "defSecurityLevel authPriv" \
        "defAuthType SHA" "defAuthPassphrase $3" "defPrivType AES" "defPrivPassphrase $4" \
        >"$1/.snmp/snmp.conf"
}
snmp_home "$HOME" watcher "$auth" "$priv"
snmp_home "$E2E_TMP/setup" setup "$setAuth" "$setPriv"
# A second home whose snmp.conf has the wrong passphrases: only the host's own file has the
# right ones.
snmp_home "$E2E_TMP/hostfile" watcher "$(secret)" "$(secret)"
mkdir -p "$E2E_TMP/hostfile/.snmp/hosts"
printf '%s\n' "transport udp:$host" "defAuthPassphrase $auth" "defPrivPassphrase $priv" \
    >"$E2E_TMP/hostfile/.snmp/hosts/watched.conf"

on_fail() {
    echo "--- the monitor's output:" >&2
    tail -n 40 "$E2E_TMP/monitor.out" >&2 2>/dev/null || true
    echo "--- the agent's log:" >&2
    tail -n 10 "$E2E_TMP/agent/log" >&2 2>/dev/null || true
    screenshot "$E2E_ARTIFACTS/remote-failed.png" || true
}

start_agent
# net-snmp keeps the interface, IP and TCP counters it has read for seconds; read anew for
# every request, each answer is this moment's.
cache=.1.3.6.1.4.1.8072.1.5.3.1.2.1.3.6.1.2.1
set_cache() {
    HOME="$E2E_TMP/setup" snmpset -On "$host" "$cache.2.2" i 0 "$cache.4" i 0 \
        "$cache.4.31.1" i 0 "$cache.6" i 0 >/dev/null 2>&1
}
until_true 10 set_cache || fail "the agent does not take its cache times"
if snmpset -On "$host" "$cache.2.2" i 0 >/dev/null 2>&1; then
    fail "the monitor's user may change the agent"
fi

# A known transfer over loopback, paced at 1.5 MB/s, from now to the end of the comparison.
python3 - 1500000 <<'PY' &
import socket, sys, time
rate = float(sys.argv[1])
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.bind(("127.0.0.1", 0)); rx.setblocking(False)
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
payload, sent, start = b"x" * 30000, 0, time.monotonic()
while True:
    if sent < rate * (time.monotonic() - start):
        tx.sendto(payload, rx.getsockname()); sent += len(payload)
    try:
        while True: rx.recv(65536)
    except BlockingIOError:
        time.sleep(0.001)
PY
transfer_pid=$!
E2E_PIDS+=("$transfer_pid")
# This machine's counters as the test goes: the time, the bytes received and sent over the
# namespace's one interface, its loopback, and MemAvailable.
while sleep 0.1; do
    echo "$(now) $(awk '$1 == "lo:" {print $2 + $10}' /proc/net/dev)" \
        "$(awk '/^MemAvailable:/ {print $2 * 1024}' /proc/meminfo)"
done >"$E2E_TMP/machine" &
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
(cd "$TAV_BUILD_DIR/dist" && HOME="$E2E_TMP/hostfile" exec "$monitor" --host watched) \
    >>"$E2E_TMP/hostfile.out" 2>&1 &
hostfile_pid=$!
E2E_PIDS+=("$hostfile_pid")
ids[watched]=$(wait_window "Mem/Swap - watched" 20) || fail "the host of its own file did not open"
xdotool windowmove "${ids[watched]}" 620 20
at() {  # at WINDOW X Y: the window's top-left corner is there
    [ "$(geometry "$1" | cut -d' ' -f1-2)" = "$2 $3" ]
}
until_true 5 at "${ids[watched]}" 620 20 || fail "the chart of the host of its own file did not move"

if ps -eo args | grep -v grep | grep -qF -e "$auth" -e "$priv" -e "$setAuth" -e "$setPriv"; then
    fail "a passphrase shows in the process list"
fi

# The figures of one chart as its statistics box gives them (a double click on the strip):
# "FIELD VALUE" for every field. A first click on another program's window may only reach it
# once the pointer is in; the double click is given again when no box comes.
statistics() {  # statistics WINDOW TITLE
    local x y w h try
    read -r x y w h < <(geometry "$1")
    : >"$OS2_DIALOG_LOG"
    xdotool mousemove $((x + w - 40)) $((y + h - 15))
    for try in 1 2 3; do
        xdotool click --repeat 2 --delay 60 1
        if wait_dialog "$2" 2 >/dev/null 2>&1; then break; fi
        [ $try -lt 3 ] || fail "no statistics box for $2"
    done
    dialog_text "$2" | sed 's/\\n/\n/g' | awk 'NF > 1 {v = $NF; gsub(",", "", v); $NF = ""
        print $0 v}'
    press_button "$2" "OK" >/dev/null
}
statistic() {  # statistic CHART FIELD
    statistics "${ids[$1]}" "$1 - $host" | awk -v f="$2" 'index($0, f " ") == 1 {print $NF}'
}
has_sample() {  # has_sample CHART: its largest sample so far is above 0
    local max
    max=$(statistic "$1" "Current Max")
    [ "${max:-0}" -gt 0 ]
}

# The instance whose credentials are only in the host's own file reads the agent.
watched_read() {
    local max
    max=$(statistics "${ids[watched]}" "Mem/Swap - watched" | awk '/^Current Max/ {print $NF}')
    [ "${max:-0}" -gt 0 ]
}
until_true 15 watched_read ||
    fail "the host's own file in ~/.snmp/hosts was not taken: $(head -n3 "$E2E_TMP/hostfile.out")"
kill "$hostfile_pid"

# Every IP Thru figure while the transfer runs. The chart adds one sample every period; its
# statistics box gives the mean of all 120 slots, so each rise of their sum, looked at more
# often than once a period, is one sample. The looking starts once the chart has one.
until_true 15 has_sample "IP Thru" || fail "IP Thru shows no sample"
: >"$E2E_TMP/sums"
end=$(($(date +%s) + 11))
while [ "$(date +%s)" -lt "$end" ]; do
    echo "$(now) $(($(statistic "IP Thru" "Current Avg") * 120))" >>"$E2E_TMP/sums"
done
python3 - "$E2E_TMP/sums" "$E2E_TMP/machine" <<'PY' || fail "IP Thru does not agree with this machine's counters"
import sys
sums = [tuple(map(float, l.split())) for l in open(sys.argv[1])]
machine = [tuple(map(float, l.split()[:2])) for l in open(sys.argv[2]) if len(l.split()) == 3]
def bytes_at(t):  # this machine's count at time t, between two of its readings
    for (t0, b0), (t1, b1) in zip(machine, machine[1:]):
        if t0 <= t <= t1:
            return b0 + (b1 - b0) * (t - t0) / (t1 - t0)
    sys.exit("no reading of this machine's counters at %.1f" % t)
start, end = sums[0][0], sums[-1][0]
rate = (bytes_at(end) - bytes_at(start)) / (end - start)
# The transfer is steady: every two seconds of it carry the same bytes, so the period of any
# sample carries what the whole comparison does.
steps = [(bytes_at(t + 2) - bytes_at(t)) / 2 for t in range(int(start) + 1, int(end) - 2)]
worst = max(abs(s - rate) for s in steps) / rate
print("this machine: %.0f bytes/s, every 2 s within %.1f %%" % (rate, worst * 100))
# A rise between two looks more than a period apart (a slow moment of the machine) may hold two
# samples: it is taken as the number of samples nearest to its size, each of an equal share.
count, bad = 0, 0
for (t0, s0), (t1, s1) in zip(sums, sums[1:]):
    if s1 == s0:
        continue
    n = max(1, round((s1 - s0) / rate)) if t1 - t0 > 1.8 else 1
    count += n
    off = ((s1 - s0) / n - rate) / rate
    print("IP Thru sample %.0f (%+.1f %%)%s" % ((s1 - s0) / n, off * 100, " x%d" % n if n > 1 else ""))
    bad += abs(off) > 0.05
expected = int((end - start) / 2.05)
if worst > 0.02:
    sys.exit("the transfer was not steady")
if count < expected:
    sys.exit("%d samples in %.0f s: some period posted none, or a zero" % (count, end - start))
sys.exit(1 if bad else 0)
PY
# Memory moves with whatever else the machine runs: the largest figure the chart shows against
# the largest MemAvailable seen while it ran.
python3 -c 'import sys; m, r = float(sys.argv[1]), max(float(l.split()[2]) for l in open(sys.argv[2]) if len(l.split()) == 3)
print("Mem/Swap, largest available bytes: monitor %.0f, this machine %.0f (%+.1f %%)" % (m, r, (m - r) * 100 / r))
sys.exit(0 if abs(m - r) <= 0.05 * r else 1)' "$(statistic "Mem/Swap" "Current Max")" \
    "$E2E_TMP/machine" || fail "Mem/Swap does not agree with this machine's MemAvailable"
kill "$transfer_pid"

# The agent goes away for three periods: every chart's read fails (a read that asks waits for
# the agent's time-out, so the charts' periods grow), none waits on the network on the thread
# of the windows (they still move and answer), and all recover by themselves once it is back.
# The fault gets one line when it starts and one when it ends, not one a read.
lines_before=$(wc -l <"$E2E_TMP/monitor.out")
kill "$agent_pid"
wait "$agent_pid" 2>/dev/null || true
until_true 15 grep -q "Agent $host: " "$E2E_TMP/monitor.out" || fail "no line says why the agent is lost"
xdotool windowmove "${ids[Tcp GvB]}" 420 120
until_true 2 at "${ids[Tcp GvB]}" 420 120 || fail "the monitor did not answer while the agent was gone"
start_agent
until_true 10 grep -q "Agent $host answers again" "$E2E_TMP/monitor.out" ||
    fail "the agent was not found again"
fault_lines=$(tail -n +"$((lines_before + 1))" "$E2E_TMP/monitor.out" | grep -c -e "^Agent " -e "failed" || true)
[ "$fault_lines" -eq 2 ] || fail "$fault_lines lines for one fault: $(tail -n 12 "$E2E_TMP/monitor.out")"
none_lost() {
    local name x y w h status
    screenshot "$E2E_TMP/recovered.png"
    for name in "${charts[@]}"; do
        read -r x y w h < <(geometry "${ids[$name]}")
        status=0
        python3 "$here/bars.py" "$E2E_TMP/recovered.png" "$x" "$y" "$w" "$h" >/dev/null ||
            status=$?
        [ $status -ne 2 ] || return 1
    done
}
until_true 8 none_lost || fail "a chart still shows LOST after the agent came back"
screenshot "$E2E_ARTIFACTS/remote-charts.png"
# Under the sanitizers, what they found is in the monitors' output.
if grep -h -e "Sanitizer" -e "runtime error" "$E2E_TMP/monitor.out" "$E2E_TMP/hostfile.out"; then
    fail "the sanitizers found faults in the monitor"
fi
kill "$agent_pid"
wait "$agent_pid" 2>/dev/null || true # it writes its state as it ends
echo "PASS"
