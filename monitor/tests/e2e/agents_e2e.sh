#!/usr/bin/env bash
# A watched host's feeders (build/tests/agentprobe) against a real net-snmp agent, each
# scenario in a network namespace of its own, the agent reached through a UDP relay of ours
# that delays, loses or cuts its datagrams:
#   outage   40 s without answers under steady traffic: no bar after it above 1.5x the rate,
#            and at most two lines for the fault
#   slow     a 1.4 s round trip, `timeout 5` in snmp.conf: bars, each within 10 % of the rate
#   loss     30 % lost each way: bars in at least 40 % of the periods, none above 2x the rate
#   nocache  a view without nsCacheTable: IP Pkts within 10 % over every 10 s, no two zeros
#   wide     64-bit interface counters rising 2 GB/s each way: IP Thru within 5 %
#   bridge   a bridge with one port: its traffic counted once
#   chassis  1,100 interfaces (veth pairs: this kernel has no dummy ones): the last one's
#            traffic within 10 %
#   secrets  SNMPv3 with passphrases: none in a core of the running process (gcore)
#   restart  an SNMPv3 agent restarts: found again with the keys made before the passphrases
#            were wiped
#   agents_e2e.sh SCENARIO...   Skipped (77) without snmpd or network namespaces.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
snmpd=${SNMPD:-/usr/sbin/snmpd}
probe="${TAV_BUILD_DIR:?}/tests/agentprobe"
if [ ! -x "$snmpd" ] || ! command -v snmpset >/dev/null; then
    echo "SKIP: no SNMP agent ($snmpd; Debian packages snmpd and snmp)"
    exit 77
fi
if [ ! -f "$TAV_BUILD_DIR/lib/snmp/so32dll.dll" ] || [ ! -x "$probe" ]; then
    echo "SKIP: the module for other hosts was not built (Debian package libsnmp-dev)"
    exit 77
fi
if [ -z "${TAV_AGENT_SCENARIO:-}" ]; then
    if ! unshare -n true 2>/dev/null; then
        echo "SKIP: no network namespace of our own (unshare -n needs root or user namespaces)"
        exit 77
    fi
    failed=()
    for scenario in "$@"; do
        echo "=== $scenario"
        TAV_AGENT_SCENARIO=$scenario unshare -n bash "$0" || failed+=("$scenario")
    done
    [ ${#failed[@]} -eq 0 ] || { echo "FAIL: ${failed[*]}"; exit 1; }
    echo "PASS"
    exit 0
fi

# One scenario, in its own namespace: its loopback carries the agent's requests, the relay and
# the test's traffic.
scenario=$TAV_AGENT_SCENARIO
ip link set lo up
work=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${TAV_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL ($scenario): $*" >&2
    echo "--- the probe's lines:" >&2
    grep -v '^cpu\|^gvb' "$work/probe.out" 2>/dev/null | tail -n 30 >&2 || true
    exit 1
}
# until_true SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
until_true() {
    local end=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.1
    done
}
free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
agent_port=$(free_port)
relay_port=$(free_port)
community=tav$RANDOM$RANDOM
setup=set$RANDOM$RANDOM
mkdir -p "$work/state" "$work/home/.snmp"
# The agent: the watcher's community reads VIEW; the set-up community may change how long the
# agent keeps its counters and nothing else.
agent_conf() {  # agent_conf VIEW-LINES...
    {
        echo "[snmp] persistentDir $work/state"
        echo "agentAddress udp:127.0.0.1:$agent_port"
        printf '%s\n' "$@"
        echo "view cacheTimes included .1.3.6.1.4.1.8072.1.5.3"
        echo "rwcommunity $setup 127.0.0.1 -V cacheTimes"
    } >"$work/snmpd.conf"
}
start_agent() {
    "$snmpd" -f -Lf "$work/agent.log" -C -c "$work/snmpd.conf" -p "$work/agent.pid" &
    pids+=($!)
    agent_pid=$!
    until_true 10 snmpget -v2c -c "$setup" -t 0.3 -r 0 "127.0.0.1:$agent_port" \
        .1.3.6.1.4.1.8072.1.5.3.1.2.1.3.6.1.2.1.4 >/dev/null 2>&1 || fail "the agent does not start"
}
# Read anew for every request, each answer is this moment's (the agent keeps its counters for
# seconds and reloads some of them on its own clock).
fresh_counters() {
    local cache=.1.3.6.1.4.1.8072.1.5.3.1.2.1.3.6.1.2.1
    snmpset -v2c -c "$setup" "127.0.0.1:$agent_port" "$cache.2.2" i 0 "$cache.4" i 0 \
        "$cache.4.31.1" i 0 "$cache.6" i 0 "$cache.31.1.1" i 0 >/dev/null 2>&1 ||
        snmpset -v2c -c "$setup" "127.0.0.1:$agent_port" "$cache.2.2" i 0 "$cache.4" i 0 \
            "$cache.4.31.1" i 0 "$cache.6" i 0 >/dev/null || fail "the agent does not take its cache times"
}
start_relay() {  # start_relay DELAY_MS LOSS_PERCENT
    python3 "$here/udprelay.py" "$relay_port" "$agent_port" "$1" "$2" "$work/cut" &
    pids+=($!)
}
snmp_conf() {  # snmp_conf LINES...: the watcher's snmp.conf
    printf '%s\n' "defVersion 2c" "defCommunity $community" "$@" >"$work/home/.snmp/snmp.conf"
}
# Steady traffic over an address of this namespace: BYTES per second in datagrams of SIZE.
traffic() {  # traffic BYTES SIZE [ADDRESS]
    python3 - "$1" "$2" "${3:-127.0.0.1}" <<'PY' &
import socket, sys, time
rate, size, address = float(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.bind(("127.0.0.1", 0)); rx.setblocking(False)
target = rx.getsockname() if address == "127.0.0.1" else (address, 9)
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
payload, sent, start = b"x" * size, 0, time.monotonic()
while time.monotonic() < start + 900:
    if sent < rate * (time.monotonic() - start):
        try:
            tx.sendto(payload, target)
        except OSError:
            pass
        sent += size
    try:
        while True: rx.recv(65536)
    except BlockingIOError:
        time.sleep(0.0005)
PY
    pids+=($!)
}
# This namespace's own counters as the test goes: time, bytes in and out of lo and the
# interface named, and IPv4 packets received and sent.
watch_machine() {  # watch_machine [INTERFACE]
    local dev=${1:-lo}
    while sleep 0.2; do
        echo "$(date +%s.%N)" \
            "$(awk -v d="$dev:" '$1 == "lo:" || $1 == d {s += $2 + $10} END {print s}' /proc/net/dev)" \
            "$(awk '$1 == "Ip:" && $2 ~ /^[0-9]/ {print $4 + $11}' /proc/net/snmp)"
    done >"$work/machine" &
    pids+=($!)
}
# A host of this namespace's own at 10.231.N.2 behind the interface named, which is then up at
# 10.231.N.1, or is a port of the bridge given, which then has that address.
neighbour() {  # neighbour N INTERFACE [BRIDGE]
    unshare -n sleep 900 &
    pids+=($!)
    local peer=$! there=${2}p
    apart() { [ "$(readlink "/proc/$1/ns/net")" != "$(readlink /proc/$$/ns/net)" ]; }
    until_true 5 apart "$peer" || fail "no namespace for the neighbour"
    ip link add "$2" type veth peer name "$there"
    ip link set "$there" netns "$peer"
    nsenter -t "$peer" -n sh -c "ip link set lo up && ip link set $there up &&
        ip addr add 10.231.$1.2/24 dev $there"
    ip link set "$2" up
    if [ -n "${3:-}" ]; then
        ip link set "$2" master "$3"
        ip addr add "10.231.$1.1/24" dev "$3"
    else
        ip addr add "10.231.$1.1/24" dev "$2"
    fi
}
start_probe() {
    probe_started=$(date +%s.%N)
    (cd "$TAV_BUILD_DIR/dist" && HOME="$work/home" OS2_REMOTE_HOST="127.0.0.1:$relay_port" \
        exec "$probe" 600) >"$work/probe.out" 2>&1 &
    probe_pid=$!
    pids+=($!)
}
bars() { grep -c "^$1 " "$work/probe.out" || true; }
has_bars() { [ "$(bars "$1")" -ge "$2" ]; }  # has_bars CHART COUNT
bar_times() { awk -v c="$1" '$1 == c {print $2}' "$work/probe.out" | tail -n 1; }

# check CHART FROM TO KIND LIMIT: the bars of CHART that arrived after FROM until TO (seconds of
# the probe) against this machine's rate.
check() {
    python3 - "$work/probe.out" "$work/machine" "$@" <<'PY'
import sys
probe, machine, chart, start, end, kind, limit = sys.argv[1:8]
start, end, limit = float(start), float(end), float(limit)
bars = [l.split() for l in open(probe) if l.startswith(chart + " ")]
bars = [(float(b[1]), float(b[2])) for b in bars if start < float(b[1]) <= end]
if len(bars) < 3:
    sys.exit("only %d %s bars between %.0f and %.0f s" % (len(bars), chart, start, end))
column = 2 if chart == "pkts" else 1
m = [tuple(map(float, l.split())) for l in open(machine) if len(l.split()) == 3]
# The traffic is steady: the rate is taken over the machine's whole record.
rate = (m[-1][column] - m[0][column]) / (m[-1][0] - m[0][0])
values = [v for _, v in bars]
print("%s: machine %.0f/s; bars %s" % (chart, rate, " ".join("%.0f" % v for v in values)))
if kind == "each":        # every bar within LIMIT of the rate
    worst = max(abs(v - rate) / rate for v in values)
    print("worst %+.1f %%" % (worst * 100))
    sys.exit(worst > limit)
if kind == "most":        # no bar above LIMIT times the rate
    top = max(values) / rate
    print("largest %.2fx" % top)
    sys.exit(top > limit)
if kind == "windows":     # the mean of every 10 s within LIMIT, and never two zeros in a row
    t0 = bars[0][0]
    windows = {}
    for t, v in bars:
        windows.setdefault(int((t - t0) // 10), []).append(v)
    full = [sum(w) / len(w) for k, w in sorted(windows.items()) if len(w) >= 4]
    print("10 s means %s" % " ".join("%.0f" % w for w in full))
    zeros = any(a == 0 and b == 0 for a, b in zip(values, values[1:]))
    bad = [w for w in full if abs(w - rate) / rate > limit]
    sys.exit(bool(bad) or zeros or not full)
sys.exit("unknown check " + kind)
PY
}
now_probe() {  # the probe's clock: seconds since its start
    python3 -c 'import sys, time; print("%.3f" % (time.time() - float(sys.argv[1])))' "$probe_started"
}

view_all=("rocommunity $community 127.0.0.1")
# The agent of most scenarios: the watcher reads everything, every answer this moment's, through
# the relay with DELAY_MS and LOSS_PERCENT; more lines for the agent and snmp.conf may follow.
full_agent() {  # full_agent DELAY_MS LOSS_PERCENT [AGENT-LINE...]
    local delay=$1 loss=$2
    shift 2
    agent_conf "${view_all[@]}" "$@"
    start_agent
    fresh_counters
    start_relay "$delay" "$loss"
}
# Waits for COUNT bars of CHART after the first two; `first` is the time of the second.
steady_bars() {  # steady_bars CHART COUNT SECONDS
    until_true "$3" has_bars "$1" 2 || fail "no $1 bars"
    first=$(bar_times "$1")
    local n
    n=$(bars "$1")
    until_true "$3" has_bars "$1" $((n + $2)) || fail "too few $1 bars"
}

case "$scenario" in
outage)
    full_agent 0 0
    snmp_conf
    traffic 4000000 20000
    watch_machine
    start_probe
    until_true 40 has_bars thru 4 || fail "no bars before the outage"
    echo cut >"$work/cut"
    cut_at=$(now_probe)
    until_true 20 grep -q "^Agent .*: Timeout" "$work/probe.out" || fail "no line says the agent is lost"
    sleep 40 # the outage itself
    rm "$work/cut"
    back_at=$(now_probe)
    n=$(bars thru)
    until_true 30 has_bars thru $((n + 5)) || fail "no bars after the outage"
    check thru "$back_at" 9999 most 1.5 || fail "a bar after the outage holds more than its seconds"
    check pkts "$back_at" 9999 most 1.5 || fail "an IP Pkts bar after the outage holds more than its seconds"
    lines=$(grep -c "^Agent \|failed" "$work/probe.out" || true)
    grep "^Agent \|failed" "$work/probe.out"
    [ "$lines" -le 2 ] || fail "$lines lines for one fault"
    grep -q "answers again" "$work/probe.out" || fail "no line says the agent is back"
    ;;
slow)
    full_agent 700 0
    snmp_conf "timeout 5" "retries 0"
    traffic 4000000 20000
    watch_machine
    start_probe
    steady_bars thru 6 60
    check thru "$first" 9999 each 0.10 || fail "the bars of a slow agent are not its rate"
    ;;
loss)
    full_agent 0 30
    snmp_conf
    traffic 4000000 20000
    watch_machine
    start_probe
    until_true 60 has_bars thru 2 || fail "no bars at 30 % loss"
    from=$(bar_times thru)
    sleep 40 # the periods counted
    to=$(now_probe)
    check thru "$from" "$to" most 2.0 || fail "a bar at 30 % loss is more than twice the rate"
    python3 - "$work/probe.out" "$from" "$to" <<'PY' || fail "too few bars at 30 % loss"
import sys
start, end = float(sys.argv[2]), float(sys.argv[3])
n = sum(1 for l in open(sys.argv[1]) if l.startswith("thru ") and start < float(l.split()[1]) <= end)
periods = (end - start) / 2
print("%d bars in %.0f periods" % (n, periods))
sys.exit(n < 0.4 * periods)
PY
    lines=$(grep -c "^Agent " "$work/probe.out" || true)
    [ "$lines" -le 2 ] || fail "loss alone made $lines lines"
    ;;
nocache)
    agent_conf "view admin included .1.3.6.1.2.1" "view admin included .1.3.6.1.4.1.2021" \
        "rocommunity $community 127.0.0.1 -V admin"
    start_agent
    start_relay 0 0
    snmp_conf
    traffic 400000 200 # 2,000 packets a second
    watch_machine
    start_probe
    steady_bars pkts 20 60
    check pkts "$first" 9999 windows 0.10 || fail "IP Pkts does not follow an agent that keeps its counters"
    ;;
bridge)
    # A bridge with one port: the agent calls both ethernet.
    ip link add br0 type bridge
    ip link set br0 up
    neighbour 1 port0 br0
    full_agent 0 0
    snmp_conf
    traffic 5000000 20000 10.231.1.2
    watch_machine port0
    start_probe
    steady_bars thru 5 40
    check thru "$first" 9999 each 0.10 || fail "a bridge and its port are not counted once"
    ;;
chassis)
    # 1,100 interfaces, traffic on the last one only.
    for i in $(seq 1 549); do
        printf 'link add p%04da type veth peer name p%04db\n' "$i" "$i"
    done | ip -batch - || fail "cannot make the interfaces"
    neighbour 2 port1100
    count=$(ip -o link | wc -l)
    [ "$count" -eq 1100 ] || fail "$count interfaces, not 1,100"
    full_agent 0 0
    snmp_conf
    traffic 5000000 20000 10.231.2.2
    watch_machine port1100
    start_probe
    steady_bars thru 5 60
    check thru "$first" 9999 each 0.10 || fail "the last interface of a large chassis is not counted"
    if grep -q "interface table is longer" "$work/probe.out"; then
        fail "the table was not read in full"
    fi
    ;;
wide)
    # A scripted counter: ifHCInOctets and ifHCOutOctets of the loopback, 2 GB/s each way.
    printf '%s\n' '#!/usr/bin/env python3' 'import sys, time' \
        'mode, asked = sys.argv[1], sys.argv[2]' \
        'for base in (".1.3.6.1.2.1.31.1.1.1.6", ".1.3.6.1.2.1.31.1.1.1.10"):' \
        '    if (mode == "-g" and asked == base + ".1") or (mode == "-n" and asked == base):' \
        '        print(base + ".1"); print("counter64"); print(int(time.time() * 2e9)); break' \
        >"$work/counters.py"
    chmod +x "$work/counters.py"
    full_agent 0 0 "pass .1.3.6.1.2.1.31.1.1.1.6 $work/counters.py" \
        "pass .1.3.6.1.2.1.31.1.1.1.10 $work/counters.py"
    snmp_conf "timeout 5" "retries 0" # the script runs for every row it is asked
    start_probe
    steady_bars thru 5 40
    # The rate is the script's: 4 GB/s in and out together.
    printf '%s\n' "0 0 0" "1 4000000000 0" >"$work/machine"
    check thru "$first" 9999 each 0.05 || fail "64-bit counters at 2 GB/s do not read right"
    ;;
secrets | restart)
    secret() { head -c 18 /dev/urandom | base64 | tr -d '/+='; }
    auth=$(secret) priv=$(secret)
    agent_conf "createUser watcher SHA \"$auth\" AES \"$priv\"" "rouser watcher priv"
    start_agent
    start_relay 0 0
    printf '%s\n' "defVersion 3" "defSecurityName watcher" "defSecurityLevel authPriv" \
        "defAuthType SHA" "defAuthPassphrase $auth" "defPrivType AES" "defPrivPassphrase $priv" \
        >"$work/home/.snmp/snmp.conf"
    chmod 600 "$work/home/.snmp/snmp.conf"
    if [ "$scenario" = restart ]; then
        # The agent restarts, its engine's boots counted on: the session goes on, its keys
        # made before the passphrases were wiped. Its snmp.conf may be read by others, which
        # is said once.
        chmod 644 "$work/home/.snmp/snmp.conf"
        traffic 1000000 20000
        watch_machine
        start_probe
        until_true 40 has_bars thru 2 || fail "no bars from an SNMPv3 agent"
        warned=$(grep -c "snmp.conf holds passphrases and others may read it" "$work/probe.out" || true)
        [ "$warned" -eq 1 ] || fail "$warned warnings of an snmp.conf that others may read"
        kill "$agent_pid"
        wait "$agent_pid" 2>/dev/null || true
        until_true 20 grep -q "^Agent .*: Timeout" "$work/probe.out" || fail "no line says the agent is lost"
        start_agent
        until_true 20 grep -q "answers again" "$work/probe.out" || fail "the restarted agent was not found again"
        n=$(bars thru)
        until_true 20 has_bars thru $((n + 2)) || fail "no bars after the agent restarted"
        echo "PASS ($scenario)"
        exit 0
    fi
    traffic 1000000 20000
    watch_machine
    start_probe
    until_true 40 has_bars thru 2 || fail "no bars from an SNMPv3 agent"
    command -v gcore >/dev/null || fail "no gcore (Debian package gdb)"
    if grep -qa -e __asan_init -e __tsan_init "$probe"; then
        echo "PASS ($scenario): no core taken under a sanitizer, whose shadow memory is terabytes"
        exit 0
    fi
    gcore -o "$work/core" "$probe_pid" >"$work/gcore.log" 2>&1 || true
    if [ -s "$work/core.$probe_pid" ]; then
        found=$(grep -c -a -F -e "$auth" -e "$priv" "$work/core.$probe_pid" || true)
        echo "core of $(stat -c %s "$work/core.$probe_pid") bytes, passphrases found: $found"
        [ "$found" -eq 0 ] || fail "a passphrase is in the core of the running monitor"
    elif [ "$(id -u)" -eq 0 ]; then
        fail "gcore took no core: $(tail -n 1 "$work/gcore.log")"
    else
        echo "no core could be taken of a process that holds keys: $(tail -n 1 "$work/gcore.log")"
    fi
    ;;
*)
    fail "no scenario $scenario"
    ;;
esac
echo "PASS ($scenario)"
