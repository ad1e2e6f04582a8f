#!/usr/bin/env bash
# Tcp GvB under real packet loss. Two network namespaces joined by a veth link, offloads off so
# that a packet is a segment; the receiver's input hook drops a share of the TCP segments that
# arrive (nftables, numgen random), so the sender's TCP retransmits them. The real monitor runs
# in the sender's namespace, where its sockets module reads that namespace's own counters, with
# only its Tcp GvB chart open, while a stream of small segments goes across at a fixed rate.
# At 0, 2 and 10 % loss, and with connection attempts to a port that never answers (whose
# retransmitted SYNs the stack also counts as lost retransmissions), the share the chart plots -
# read back from its bars on the screen at the scale its statistics box gives, the box's maximum
# and average agreeing with those bars - must be within 2 points of retransmitted / all segments
# sent and received (RetransSegs / (InSegs + OutSegs + RetransSegs)) from the namespace's
# /proc/net/snmp over the period.
#   tcploss_e2e.sh [SECONDS [CASE...]]
#                              (each case measured for SECONDS, default 10; all four cases
#                              unless some are named)
# Prints one line per case: "<case> chart X reference Y samples K bars B box MAX/AVG read MAX/AVG".
# Exits 77 (skipped) where network namespaces, veth links or nftables cannot be had.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
period=${1:-10}
cases=("${@:2}")
[ ${#cases[@]} -gt 0 ] || cases=(loss-0% loss-2% loss-10% unanswered)

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" = 0 ] || skip "network namespaces of our own need root"
for tool in ip nft ethtool unshare nsenter setpriv; do
    command -v "$tool" >/dev/null || skip "no $tool here"
done

source "${TAV_SOURCE_DIR:?}/tests/e2e/xvfb.sh"
source "$TAV_SOURCE_DIR/platform/testing/dialogs/dialogs_e2e.sh"
# Whatever ends the script, the namespaces end with it: each of their processes dies with the
# script (parent-death signal; started straight from the script, never through a function, whose
# subshell would be the parent), and the exit trap kills them first.
trap 'exit 143' TERM INT HUP
die_with_script=(setpriv --pdeathsig KILL)
pause() {  # a sleep that a signal ends at once
    sleep "$1" &
    wait $!
}

# Two empty namespaces, held by a process each; the veth link is made inside them, so the host's
# own network never sees it. Nothing is done to a namespace that is not new.
"${die_with_script[@]}" unshare -n sleep infinity &
sender=$!
E2E_PIDS+=("$sender")
"${die_with_script[@]}" unshare -n sleep infinity &
receiver=$!
E2E_PIDS+=("$receiver")
own_net=$(readlink /proc/$$/ns/net)
apart() {  # apart PID: that process is in a network namespace other than the script's
    local ns
    ns=$(readlink "/proc/$1/ns/net" 2>/dev/null) && [ "$ns" != "$own_net" ]
}
both_apart() { apart "$sender" && apart "$receiver"; }
wait_for 5 both_apart || skip "no network namespace of our own could be made"
S=(nsenter -t "$sender" -n)
R=(nsenter -t "$receiver" -n)
ip link add tavsnd netns "/proc/$sender/ns/net" type veth peer name tavrcv \
    netns "/proc/$receiver/ns/net" 2>/dev/null || skip "no veth link between namespaces"
link_up() {  # link_up NAMESPACE-HOLDER DEVICE ADDRESS
    nsenter -t "$1" -n ip addr add "$3" dev "$2"
    nsenter -t "$1" -n ip link set lo up
    nsenter -t "$1" -n ip link set "$2" up
    nsenter -t "$1" -n ethtool -K "$2" tso off gso off gro off tx off rx off >/dev/null 2>&1 ||
        true
}
link_up "$sender" tavsnd 10.231.0.1/30
link_up "$receiver" tavrcv 10.231.0.2/30
"${R[@]}" nft add table inet tavloss 2>/dev/null || skip "nftables cannot be used here"
"${R[@]}" nft add chain inet tavloss input '{ type filter hook input priority 0; policy accept; }'

# One case at the receiver's input: "loss-N%" drops N % of the TCP segments that arrive,
# "unanswered" drops every SYN to port 5002.
receive() {
    apart "$receiver" || fail "the receiver's namespace has gone"
    "${R[@]}" nft flush chain inet tavloss input
    case $1 in
    loss-0%) ;;
    loss-*) "${R[@]}" nft add rule inet tavloss input meta l4proto tcp \
        numgen random mod 100 '<' "$(tr -dc 0-9 <<<"$1")" counter drop ;;
    unanswered) "${R[@]}" nft add rule inet tavloss input tcp dport 5002 counter drop ;;
    esac
}

# The sender's TCP counters, from its namespace's /proc/net/snmp: "InSegs OutSegs RetransSegs".
tcp_counters() {
    awk '$1 == "Tcp:" && !names { for (i = 2; i <= NF; i++) at[$i] = i; names = 1; next }
         $1 == "Tcp:" { print $at["InSegs"], $at["OutSegs"], $at["RetransSegs"] }' \
        "/proc/$sender/net/snmp"
}

xvfb_start 1024x768
fresh_system
dialog_log_start
for key in AboutWindow CpuSwapWindow MemorySwapWindow IPPktsWindow IPThruWindow; do
    "$TAV_BUILD_DIR/bin/os2prf" set Tavrelon "$key" 0 >/dev/null
done

on_fail() {
    screenshot "$E2E_ARTIFACTS/tcploss_e2e-fail.png"
    echo "--- the monitor's output:" >&2
    tail -n 20 "$E2E_TMP/monitor.out" >&2 || true
}

"${die_with_script[@]}" "${R[@]}" python3 "$here/load.py" sink 10.231.0.2 5001 &
E2E_PIDS+=($!)
# The monitor, with a new strip each time it starts; its chart at 100,100.
monitor=
start_monitor() {
    if [ -n "$monitor" ]; then
        kill "$monitor" 2>/dev/null || true
        wait "$monitor" 2>/dev/null || true
        wait_shown "Tcp GvB" 0 || fail "Tcp GvB stayed after its monitor ended"
    fi
    (cd "$TAV_BUILD_DIR/dist" && exec "${die_with_script[@]}" "${S[@]}" "$TAV_BUILD_DIR/bin/tavrelon") \
        >>"$E2E_TMP/monitor.out" 2>&1 &
    monitor=$!
    E2E_PIDS+=("$monitor")
    chart=$(wait_window "Tcp GvB" 20) || fail "Tcp GvB did not open"
    xdotool windowmove "$chart" 100 100
    wait_at "$chart" 100 100 || fail "Tcp GvB did not move"
    read -r x y w h < <(geometry "$chart")
}
start_monitor

# The stream outlives the cases, however slowly they go: the script's end ends it.
streamed=600
listening() { "${R[@]}" ss -ltn | grep -q ':5001 '; }
wait_for 10 listening || fail "the receiver does not listen"
"${die_with_script[@]}" "${S[@]}" python3 "$here/load.py" segments 10.231.0.2 5001 "$streamed" &
E2E_PIDS+=($!)
# Connected before any loss: a lost SYN, sent again before the stream begins, would be a period
# of one segment sent and one retransmitted, a share of 100 %.
connected() { "${S[@]}" ss -Htn state established '( dport = :5001 )' | grep -q .; }
wait_for 10 connected || fail "the stream did not connect"

# The statistics box of the chart: a double click on its strip, read from the log of shown
# boxes, then closed by its OK button. Prints "scale max average".
statistics() {
    local before
    before=$(grep -c $'^dialog\t' "$OS2_DIALOG_LOG" || true)
    double_click 1 $((x + w - 40)) $((y + h - 20)) \
        _lines_at_least "$OS2_DIALOG_LOG" $'^dialog\t' $((before + 1)) &&
        wait_shown "Tcp GvB" 2 || fail "a double click on Tcp GvB showed no statistics"
    local text
    text=$(dialog_text "Tcp GvB")
    press_button "Tcp GvB" "OK" || fail "the statistics box has no OK button"
    wait_shown "Tcp GvB" 1 || fail "OK did not close the statistics box"
    printf '%b' "$text" | awk '/^Window Scale/ { s = $3 } /^Current Max/ { m = $3 }
        /^Current Avg/ { a = $3 } END { gsub(",", "", s); gsub(",", "", m); gsub(",", "", a)
        print s, m, a }'
}

shown_bars=0 heavy= again=
next=0
while [ "$next" -lt ${#cases[@]} ]; do
    case=${cases[$next]}
    receive "$case"
    attempts=""
    if [ "$case" = unanswered ]; then
        "${die_with_script[@]}" "${S[@]}" python3 "$here/load.py" unanswered 10.231.0.2 5002 \
            $((period + 60)) &
        attempts=$!
        E2E_PIDS+=("$attempts")
    fi
    # The sample taken across the change lies outside the newest ones read below (one period
    # of slack); unanswered attempts are steady once the first of them have been given up.
    if [ -n "$attempts" ]; then pause 5; else pause 3; fi
    read -r in0 out0 re0 < <(tcp_counters)
    pause "$period"
    read -r in1 out1 re1 < <(tcp_counters)
    # The bars, the box, and the bars again: a sample that came in between spoils the
    # comparison, so that reading is taken once more.
    shot="$E2E_TMP/tcploss-$case.png"
    for try in 1 2 3; do
        screenshot "$shot"
        read -r scale max average < <(statistics)
        screenshot "$E2E_TMP/after.png"
        values=$(python3 "$here/barvalues.py" "$shot" "$x" "$y" "$w" "$h" "$scale") || {
            values=
            break
        }
        [ "$(python3 "$here/barvalues.py" "$E2E_TMP/after.png" "$x" "$y" "$w" "$h" "$scale" \
            2>/dev/null)" = "$values" ] && break
    done
    [ -z "$attempts" ] || kill "$attempts" 2>/dev/null || true
    if [ -z "$values" ]; then
        # A period in which TCP did little but retransmit (a segment lost again and again
        # backs off for seconds) plots a share near 100 %, and the strip keeps that scale for
        # minutes: above its 41 rows, bars of other samples look alike. Once in a run, such a
        # case is measured again on a new strip.
        [ -z "$again" ] && [ "$scale" -gt 40 ] 2>/dev/null ||
            fail "the bars of '$case' cannot be read back at scale $scale"
        again=1
        echo "$case: a scale of $scale, measured again on a new strip"
        start_monitor
        continue
    fi
    # The samples that lie inside the period: the newest, one period of 2 s each, less one
    # that may have begun before it.
    samples=$((period / 2 - 1))
    line=$(awk -v v="$values" -v k="$samples" -v max="$max" -v avg="$average" -v c="$case" \
        -v din=$((in1 - in0)) -v dout=$((out1 - out0)) -v dre=$((re1 - re0)) 'BEGIN {
        n = split(v, s, " "); for (i = 1; i <= n; i++) { sum += s[i]; if (s[i] > top) top = s[i] }
        for (i = n - k + 1; i <= n; i++) { mine += s[i]; if (s[i] > 0) bars++ }
        all = din + dout + dre
        printf "%s chart %.2f reference %.2f samples %d bars %d box %s/%s read %d/%d\n",
            c, mine / k, all ? 100 * dre / all : 0, k, bars, max, avg, top,
            int((sum + 119) / 120) }')
    echo "$line"
    set -- $line
    share=$3 reference=$5 bars=$9 box=${11} read=${13}
    [ "$box" = "$read" ] ||
        fail "the statistics box says max/avg $box, the bars on the screen $read"
    awk -v a="$share" -v b="$reference" 'BEGIN { d = a - b; exit !(d <= 2 && d >= -2) }' ||
        fail "with '$case' Tcp GvB plots $share %, the namespace's counters say $reference %" \
            "(samples $values)"
    [ "$case" = loss-0% ] || [ "$(awk -v r="$reference" 'BEGIN { print (r > 0) }')" = 1 ] ||
        fail "no segment was retransmitted with '$case': the drop rule did not work"
    # Much loss stands out as bars; a little may round to none.
    case $case in loss-10% | unanswered) heavy=1 shown_bars=$((shown_bars + bars)) ;; esac
    next=$((next + 1))
done
cp "$E2E_TMP/tcploss-${cases[-1]}.png" "$E2E_ARTIFACTS/tcploss-${cases[-1]}.png"
[ -z "$heavy" ] || [ "$shown_bars" -gt 0 ] || fail "Tcp GvB showed no bars under loss"
echo "PASS"
