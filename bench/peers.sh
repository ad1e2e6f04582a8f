#!/usr/bin/env bash
# Measures what Tavrelon costs next to other small monitors, each running alone for the same
# time on one virtual X display: CPU time (the idle counter apart), peak RSS, PSS and private
# memory, wakeups per second, and the X server's CPU time. Prints a table a round with ratios
# to Tavrelon, then Tavrelon's CPU and X server time against the floor (bench/floor: a
# program that only wakes as the monitor must), xload at the same two-second rate and conky
# with the same charts, round by round, with the machine's load. "eight" is tavrelon with CPU
# All, Disk I/O and Temp switched on beside the five: what those three cost is its difference
# to tavrelon. A remote instance (tavrelon
# --host, "remote") watches an SNMP agent of the script's own on 127.0.0.1, and the agent's
# log gives its requests per two-second period.
#   bench/peers.sh [SECONDS [PROGRAM...]]   (default 120 s and all of floor tavrelon eight
#   remote xload conky xosview gkrellm; needs a built tree: scripts/test.sh)
#   TAV_ROUNDS=3 bench/peers.sh ...          measures every program that many times, in turn
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
shift $(($# > 0 ? 1 : 0))
programs=" ${*:-floor tavrelon eight remote xload conky xosview gkrellm} "
rounds=${TAV_ROUNDS:-1}
wanted() { [[ $programs == *" $1 "* ]]; }
build=${TAV_BUILD_DIR:-$PWD/build}

need=()
for p in xvfb x11-apps xosview gkrellm conky-std; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

source tests/e2e/xvfb.sh
xvfb_start 1024x768
fresh_system

cpu_ns() {  # time on a CPU of the given tasks, in nanoseconds (schedstat, not clock ticks)
  local total=0 f t
  for f in "$@"; do
    read -r t _ 2>/dev/null <"${f%stat}schedstat" || continue
    total=$((total + t))
  done
  echo "$total"
}
policy() {  # scheduling policy of a task; the idle counter is the one task at SCHED_IDLE (5)
  local s; s=$(sed 's/^.*) //' "$1" 2>/dev/null) || return 0
  set -- $s
  echo "${39:-0}"
}
idle_tasks() {
  local t
  for t in /proc/"$1"/task/*/stat; do [ "$(policy "$t")" = 5 ] && echo "$t"; done
  return 0
}
busy_tasks() {
  local t
  for t in /proc/"$1"/task/*/stat; do [ "$(policy "$t")" = 5 ] || echo "$t"; done
  return 0
}
switches() {  # context switches of the tasks other than the idle counter, whose turns are its job
  local total=0 t v n
  for t in $(busy_tasks "$1" | sed 's/stat$/status/'); do
    v=$(awk '/^voluntary_ctxt_switches/{print $2}' "$t" 2>/dev/null || echo 0)
    n=$(awk '/^nonvoluntary_ctxt_switches/{print $2}' "$t" 2>/dev/null || echo 0)
    total=$((total + ${v:-0} + ${n:-0}))
  done
  echo "$total"
}

declare -A cpu idle rss pss priv anon wake xcpu
measure() {
  local name=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 3  # settle: windows up, first samples taken
  local b0 i0 w0 x0
  b0=$(cpu_ns $(busy_tasks $pid)); i0=$(cpu_ns $(idle_tasks $pid))
  w0=$(switches $pid); x0=$(cpu_ns /proc/$XVFB_PID/task/*/stat)
  sleep "$seconds"
  local b1 i1 w1 x1
  b1=$(cpu_ns $(busy_tasks $pid)); i1=$(cpu_ns $(idle_tasks $pid))
  w1=$(switches $pid); x1=$(cpu_ns /proc/$XVFB_PID/task/*/stat)
  cpu[$name]=$(awk -v t=$((b1 - b0)) 'BEGIN{printf "%.4f", t / 1e9}')
  idle[$name]=$(awk -v t=$((i1 - i0)) 'BEGIN{printf "%.2f", t / 1e9}')
  xcpu[$name]=$(awk -v t=$((x1 - x0)) 'BEGIN{printf "%.4f", t / 1e9}')
  wake[$name]=$(awk -v w=$((w1 - w0)) -v s=$seconds 'BEGIN{printf "%.1f", w / s}')
  if ! kill -0 $pid 2>/dev/null; then  # a peer that ended early has no figures
    cpu[$name]=ended; idle[$name]=-; xcpu[$name]=-; wake[$name]=-; rss[$name]=-; pss[$name]=-
    priv[$name]=-; wait $pid 2>/dev/null || true
    return 0
  fi
  rss[$name]=$(awk '/^VmHWM/{print $2}' /proc/$pid/status)
  pss[$name]=$(awk '/^Pss:/{print $2}' /proc/$pid/smaps_rollup)
  priv[$name]=$(awk '/^Private_(Clean|Dirty):/{s += $2} END{print s}' /proc/$pid/smaps_rollup)
  anon[$name]=$(awk '/^Anonymous:/{print $2}' /proc/$pid/smaps_rollup)
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  sleep 1
}

# conky with what the monitor shows: processor, memory and two network graphs, every 2 s.
cat >"$E2E_TMP/conky.conf" <<'CONF'
conky.config = { out_to_x = true, own_window = true, own_window_type = 'normal',
  update_interval = 2, double_buffer = true, minimum_width = 162, background = false }
conky.text = [[
${cpu}% ${cpugraph 16,160}
${memperc}% ${memgraph 16,160}
${downspeedgraph lo 16,160}
${upspeedgraph lo 16,160}
]]
CONF

# The agent: read-only, one SNMPv3 user; the monitor's passphrases are in ~/.snmp alone.
agent=""
if wanted remote && [ -x /usr/sbin/snmpd ] && [ -f "$build/lib/snmp/so32dll.dll" ]; then
  port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  secret=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  mkdir -p "$E2E_TMP/agent/state" "$HOME/.snmp"
  (umask 077
   printf '[snmp] persistentDir %s\nagentAddress udp:127.0.0.1:%s\ncreateUser bench SHA "%s" AES "%s"\nrouser bench priv\n' \
     "$E2E_TMP/agent/state" "$port" "$secret" "$secret" >"$E2E_TMP/agent/snmpd.conf"
   printf 'defVersion 3\ndefSecurityName bench\ndefSecurityLevel authPriv\ndefAuthType SHA\ndefAuthPassphrase %s\ndefPrivType AES\ndefPrivPassphrase %s\n' \
     "$secret" "$secret" >"$HOME/.snmp/snmp.conf")
  /usr/sbin/snmpd -f -Lf "$E2E_TMP/agent/log" -C -c "$E2E_TMP/agent/snmpd.conf" &
  E2E_PIDS+=($!)
  sleep 1
  agent="127.0.0.1:$port"
fi
asked() { grep -c "^Connection from" "$E2E_TMP/agent/log" || true; }

summary=()
for round in $(seq "$rounds"); do
load=$(cut -d' ' -f1-3 /proc/loadavg)
wanted floor && measure floor "$build/bin/wakefloor"
wanted tavrelon && measure tavrelon "$build/bin/tavrelon"
if wanted eight; then
  three=(CpuAllWindow DiskIOWindow TempWindow)
  for key in "${three[@]}"; do "$build/bin/os2prf" set Tavrelon "$key" 1; done
  measure eight "$build/bin/tavrelon"
  for key in "${three[@]}"; do "$build/bin/os2prf" set Tavrelon "$key" 0; done
fi
requests="-"
if [ -n "$agent" ]; then
  a0=$(asked)
  measure remote "$build/bin/tavrelon" --host "$agent"
  # measure runs the instance for 3 s of settling, SECONDS of measuring and its ending.
  requests=$(awk -v n=$(($(asked) - a0)) -v s=$((seconds + 3)) 'BEGIN{printf "%.2f", n * 2 / s}')
fi
wanted xload && measure xload xload -update 2
wanted conky && measure conky conky -c "$E2E_TMP/conky.conf"
for p in xosview gkrellm; do wanted $p && measure $p $p; done

printf '\n%-9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n' program "cpu s" "cpu %" "idle s" "rss KiB" \
  "pss KiB" "priv KiB" "anon KiB" "wake/s" "X cpu s"
for p in floor tavrelon eight remote xload conky xosview gkrellm; do
  [ -n "${cpu[$p]:-}" ] || continue
  printf '%-9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n' "$p" "${cpu[$p]}" \
    "$(awk -v c="${cpu[$p]}" -v s=$seconds 'BEGIN{ if (c ~ /^[0-9.]+$/) printf "%.4f", c * 100 / s; else printf "-" }')" \
    "${idle[$p]}" "${rss[$p]}" \
    "${pss[$p]}" "${priv[$p]}" "${anon[$p]:--}" "${wake[$p]}" "${xcpu[$p]}"
done
printf '\nround %s, load before it %s\n' "$round" "$load"
printf 'remote instance: %s requests to its agent per two-second period\n' "$requests"
[ -n "${cpu[tavrelon]:-}" ] || continue
printf '\nratios to tavrelon (other / tavrelon)\n'
printf '%-9s %9s %9s %9s %9s %9s %9s\n' program cpu rss pss priv wake "X cpu"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0 && a ~ /^[0-9.]+$/) printf "%.2f", a / b; else printf "-" }'; }
for p in floor eight remote xload conky xosview gkrellm; do
  [ -n "${cpu[$p]:-}" ] || continue
  printf '%-9s %9s %9s %9s %9s %9s %9s\n' "$p" "$(ratio "${cpu[$p]}" "${cpu[tavrelon]}")" \
    "$(ratio "${rss[$p]}" "${rss[tavrelon]}")" "$(ratio "${pss[$p]}" "${pss[tavrelon]}")" \
    "$(ratio "${priv[$p]}" "${priv[tavrelon]}")" "$(ratio "${wake[$p]}" "${wake[tavrelon]}")" \
    "$(ratio "${xcpu[$p]}" "${xcpu[tavrelon]}")"
done
summary+=("$(printf '%-5s %-16s %9s %9s %9s %11s %11s' "$round" "$load" \
  "$(ratio "${cpu[tavrelon]}" "${cpu[floor]:-}")" "$(ratio "${cpu[tavrelon]}" "${cpu[xload]:-}")" \
  "$(ratio "${cpu[tavrelon]}" "${cpu[conky]:-}")" "$(ratio "${xcpu[tavrelon]}" "${xcpu[xload]:-}")" \
  "$(ratio "${xcpu[tavrelon]}" "${xcpu[conky]:-}")")")
done

[ ${#summary[@]} -gt 0 ] || exit 0
printf '\ntavrelon as a ratio (tavrelon / other): CPU to the floor, xload -update 2 and conky;\n'
printf 'X server time to xload and conky\n'
printf '%-5s %-16s %9s %9s %9s %11s %11s\n' round "load" floor xload conky "X: xload" "X: conky"
printf '%s\n' "${summary[@]}"
