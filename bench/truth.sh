#!/usr/bin/env bash
# Truth of the figures and cost of the monitor.
#
# Truth: build/bin/truthprobe runs the monitor's CPU/Swap, Mem/Swap and IP Thru feeders and
# prints what they post. Against it this script
#   - loads the meter's processor with nothing, one busy thread, and duty cycles of 25, 50 and
#     75 %, and compares the CPU/Swap load with that processor's busy share in /proc/stat less
#     the idle counter's own CPU time (at idle priority it fills the processor);
#   - compares every Mem/Swap sample with MemAvailable read as the sample arrives;
#   - sends a loopback transfer of known rate and compares IP Thru's two read-outs with it;
#   - runs monitor/tests/e2e/tcploss_e2e.sh: the real monitor's Tcp GvB against retransmitted /
#     all segments of network namespaces of its own, at 0, 2 and 10 % loss and with unanswered
#     connection attempts (needs root, nftables; each case measured for PHASE_SECONDS).
# Cost: the real tavrelon with its five charts on a virtual X display for 60 s: CPU time of its
# threads other than the idle counter, and peak RSS.
#
#   bench/truth.sh [PHASE_SECONDS]   (default 20; needs a built tree: truthprobe, tavrelon)
set -euo pipefail
cd "$(dirname "$0")/.."
phase=${1:-20}
build=${TAV_BUILD_DIR:-$PWD/build}
export TAV_BUILD_DIR=$build
probe=$build/bin/truthprobe
[ -x "$probe" ] || { echo "no $probe: build the tree first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export OS2_SYSTEM_ROOT=$work/system
clk=$(getconf CLK_TCK)
now() { date +%s.%N; }

# A load bound to one processor: busy for `duty` of every 100 ms.
load() {  # load CPU DUTY SECONDS
  python3 - "$@" <<'EOF'
import os, sys, time
cpu, duty, secs = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
os.sched_setaffinity(0, {cpu})
end = time.monotonic() + secs
while time.monotonic() < end:
    t0 = time.monotonic()
    while time.monotonic() - t0 < 0.1 * duty:
        pass
    if duty < 1:
        time.sleep(0.1 * (1 - duty))
EOF
}

# A paced UDP transfer over loopback; prints the payload rate it achieved in bytes/s.
transfer() {  # transfer BYTES_PER_SECOND SECONDS
  python3 - "$@" <<'EOF'
import socket, sys, time
rate, secs = float(sys.argv[1]), float(sys.argv[2])
rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
rx.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
rx.bind(("127.0.0.1", 0))
rx.setblocking(False)
tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
payload = b"x" * 60000
sent, start = 0, time.monotonic()
while time.monotonic() - start < secs:
    if sent < rate * (time.monotonic() - start):
        tx.sendto(payload, rx.getsockname())
        sent += len(payload)
    try:
        while True:
            rx.recv(65536)
    except BlockingIOError:
        time.sleep(0.001)
print("%.0f" % (sent / (time.monotonic() - start)))
EOF
}

cpustat() {  # busy and total ticks of one processor
  awk -v c="cpu$1" '$1 == c { busy = $2 + $3 + $4 + $7 + $8 + $9; print busy, busy + $5 + $6 }' \
    /proc/stat
}
taskticks() {  # utime + stime of one thread
  local s; s=$(sed 's/^.*) //' "$1" 2>/dev/null) || { echo 0; return; }
  set -- $s
  echo $((${12} + ${13}))
}

# ---- truth -------------------------------------------------------------------------------
# The meter measures the first processor it may use that no other meter counts on: give it the
# four idlest of this machine (another run of this script beside it takes one of them too).
idlest() {
  local a b
  a=$(grep '^cpu[0-9]' /proc/stat); sleep 3; b=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$a") <(echo "$b") | awk '{ n = NF / 2; i0 = $5 + $6; i1 = $(n + 5) + $(n + 6)
      t0 = 0; t1 = 0; for (k = 2; k <= n; k++) { t0 += $k; t1 += $(n + k) }
      printf "%.6f %s\n", (i1 - i0) / (t1 - t0 + 1e-9), substr($1, 4) }' |
    sort -rn | head -n 4 | awk '{ print $2 }' | paste -sd,
}
pick=$(idlest)
# A network namespace of its own, where loopback carries only the test transfer. The probe
# enters it itself once its meter has claimed a processor beside the machine's other meters.
netns=()
if unshare -n true 2>/dev/null && command -v nsenter >/dev/null; then
  netns=(own-network)
fi
t0=$(now)
taskset -c "$pick" "$probe" 3600 "${netns[@]}" >"$work/probe.txt" 2>"$work/probe.err" &
probepid=$!
inns=()
[ ${#netns[@]} -gt 0 ] && inns=(nsenter -t "$probepid" -n)
pids+=("$probepid")

for i in $(seq 50); do grep -q '^idletask' "$work/probe.txt" && break; sleep 0.2; done
cpu=$(awk '/^processor/ { print $2 }' "$work/probe.txt")
idletask=/proc/$probepid/task/$(awk '/^idletask/ { print $2 }' "$work/probe.txt")/stat
[ -n "$cpu" ] || { echo "the meter did not start" >&2; cat "$work/probe.err" >&2; exit 1; }
# The calibration rises by at most 2 % a period after the first: wait until it has caught up
# with an idle processor (no limited rise for 10 s), at most 5 minutes.
settled=0
for i in $(seq 150); do
  before=$(wc -l <"$work/probe.txt")
  sleep 10
  if ! tail -n +"$((before + 1))" "$work/probe.txt" | grep -q 'Scaling increase'; then
    settled=1
    break
  fi
  [ $((i * 10)) -ge 300 ] && break
done
calibrated=$(( $(date +%s) - ${t0%.*} ))

declare -a rows
measure_cpu() {  # measure_cpu NAME DUTY (empty duty: no load)
  local name=$1 duty=$2 lp=""
  [ -n "$duty" ] && { load "$cpu" "$duty" "$phase" & lp=$!; pids+=("$lp"); }
  sleep 4  # the meter's window lags two samples behind
  local a b i0 s0 s1 i1
  a=$(now); s0=$(cpustat "$cpu"); i0=$(taskticks "$idletask")
  sleep $((phase - 5))
  b=$(now); s1=$(cpustat "$cpu"); i1=$(taskticks "$idletask")
  [ -n "$lp" ] && wait "$lp" 2>/dev/null || true
  sleep 1
  local reference monitor
  reference=$(awk -v s0="$s0" -v s1="$s1" -v i0="$i0" -v i1="$i1" 'BEGIN {
      split(s0, x, " "); split(s1, y, " ");
      printf "%.1f", 100 * ((y[1] - x[1]) - (i1 - i0)) / (y[2] - x[2]) }')
  monitor=$(awk -v t0="$t0" -v a="$a" -v b="$b" '$1 == "cpu" && t0 + $2 >= a + 2 && t0 + $2 <= b {
      s += $3; n++ } END { if (n) printf "%.1f", s / n; else print "-" }' "$work/probe.txt")
  rows+=("$(printf '%-22s %-10s %10s %10s %8s %6s' "CPU/Swap load %" "$name" "$monitor" \
    "$reference" "$(awk -v m="$monitor" -v r="$reference" 'BEGIN { printf "%+.1f", m - r }')" "3")")
}
measure_cpu "k=0" ""
measure_cpu "k=1" 1
measure_cpu "duty 25%" 0.25
measure_cpu "duty 50%" 0.5
measure_cpu "duty 75%" 0.75

# IP Thru against a loopback transfer of 4 MB/s.
a=$(now)
rate=$("${inns[@]}" bash -c "$(declare -f transfer); transfer 4000000 $phase")
b=$(now)
for col in 4 5; do
  label=$([ $col = 4 ] && echo "IP Thru received B/s" || echo "IP Thru sent B/s")
  monitor=$(awk -v t0="$t0" -v a="$a" -v b="$b" -v c=$col '$1 == "thru" && t0 + $2 >= a + 4 &&
      t0 + $2 <= b { s += $c; n++ } END { if (n) printf "%.0f", s / n; else print "-" }' \
      "$work/probe.txt")
  rows+=("$(printf '%-22s %-10s %10s %10s %8s %6s' "$label" "4 MB/s" "$monitor" "$rate" \
    "$(awk -v m="$monitor" -v r="$rate" 'BEGIN { printf "%+.1f%%", 100 * (m - r) / r }')" "5%")")
done
kill "$probepid" 2>/dev/null || true
wait "$probepid" 2>/dev/null || true

# Mem/Swap: each sample against MemAvailable read as it arrived.
memrow=$(awk '$1 == "mem" && $5 > 0 { d = 100 * ($3 - $5) / $5; if (d < 0) d = -d
      if (d > worst) worst = d; sum += d; m++; last = $3; ref = $5 }
    END { printf "%d %.0f %.0f %.2f %.2f", m, last, ref, sum / m, worst }' "$work/probe.txt")
set -- $memrow
rows+=("$(printf '%-22s %-10s %10s %10s %8s %6s' "Mem/Swap free bytes" "last one" "$2" "$3" \
  "$(awk -v m="$2" -v r="$3" 'BEGIN { printf "%+.2f%%", 100 * (m - r) / r }')" "1%")")
rows+=("$(printf '%-22s %-10s %10s %10s %8s %6s' "Mem/Swap, all samples" "$1" "mean" "|diff|" \
  "$4%" "1%")")
rows+=("$(printf '%-22s %-10s %10s %10s %8s %6s' "" "" "worst" "|diff|" "$5%" "1%")")

# Tcp GvB under real loss, in network namespaces of its own.
tcpstatus=0
TAV_SOURCE_DIR=$PWD bash monitor/tests/e2e/tcploss_e2e.sh "$phase" >"$work/tcploss.txt" \
  2>"$work/tcploss.err" || tcpstatus=$?
while read -r scenario _ monitor _ reference _; do
  rows+=("$(printf '%-22s %-10s %10s %10s %8s %6s' "Tcp GvB bad %" "$scenario" "$monitor" \
    "$reference" "$(awk -v m="$monitor" -v r="$reference" 'BEGIN { printf "%+.2f", m - r }')" "2")")
done < <(grep -E '^(loss-|unanswered)' "$work/tcploss.txt")
case $tcpstatus in
0) ;;
77) rows+=("Tcp GvB: $(sed -n 's/^SKIP: //p' "$work/tcploss.txt")") ;;
*) rows+=("Tcp GvB: $(grep -h '^FAIL' "$work/tcploss.txt" "$work/tcploss.err" | head -n1)") ;;
esac

# ---- cost --------------------------------------------------------------------------------
cost="cost: tavrelon not built"
if [ -x "$build/bin/tavrelon" ]; then
  source tests/e2e/xvfb.sh
  xvfb_start 1024x768
  trap 'xvfb_stop; cleanup' EXIT
  export OS2_SYSTEM_ROOT=$work/cost-system
  "$build/bin/tavrelon" >"$work/tavrelon.txt" 2>&1 &
  mon=$!
  pids+=("$mon")
  sleep 5  # windows up, first samples taken
  busy() {
    local t total=0
    for t in /proc/"$mon"/task/*/stat; do
      local s; s=$(sed 's/^.*) //' "$t" 2>/dev/null) || continue
      set -- $s
      [ "${39:-0}" = 5 ] && continue  # the idle counter runs at SCHED_IDLE
      total=$((total + ${12} + ${13}))
    done
    echo "$total"
  }
  charts=$(xwininfo -root -tree 2>/dev/null | grep -cE '"(CPU/Swap|Mem/Swap|IP Pkts|IP Thru|Tcp GvB)"')
  c0=$(busy); sleep 60; c1=$(busy)
  rss=$(awk '/^VmHWM/ { print $2 }' /proc/$mon/status)
  kill "$mon" 2>/dev/null || true
  cost=$(awk -v t=$((c1 - c0)) -v c="$clk" -v r="$rss" -v n="$charts" 'BEGIN {
      printf "cost: %.2f s CPU in 60 s (threads other than IdleThread, %d chart windows), peak RSS %d KiB", t / c, n, r }')
fi

printf '\nmeter processor: %s; calibrated after %s s%s; network: %s\n' "$cpu" "$calibrated" \
  "$([ $settled = 1 ] || echo ' (still rising)')" \
  "$([ ${#netns[@]} -gt 0 ] && echo 'own namespace' || echo 'the host, other traffic included')"
printf '%-22s %-10s %10s %10s %8s %6s\n' figure scenario monitor reference diff limit
printf '%s\n' "${rows[@]}"
printf '%s\n' "$cost"
