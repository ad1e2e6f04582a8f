#!/usr/bin/env bash
# Starts a built monitor on this desktop. Without an X display it starts a virtual one (Xvfb),
# runs the monitor there and saves a picture of that screen every 10 seconds. What it started
# ends with it on every way out: the monitor closed, Ctrl+C, SIGTERM.
#
#   scripts/start-monitor.sh [--display N] [--size WIDTHxHEIGHT] [monitor options]
#     --display N   number of the virtual display (default: the first free one)
#     --size WxH    size of the virtual display (default 1024x768)
#   TAV_BUILD_DIR names the build (default build/), TAVRELON_SCREENSHOT the picture's file.
#
# It ends with the monitor's own result: 0 after a normal close; 130 after Ctrl+C, 143 after
# SIGTERM.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TAV_BUILD_DIR:-$PWD/build}

number="" size=1024x768 pass=()
while [ $# -gt 0 ]; do
  case "$1" in
    --display) number=${2:?--display needs a number}; shift 2 ;;
    --size) size=${2:?--size needs WIDTHxHEIGHT}; shift 2 ;;
    *) pass+=("$1"); shift ;;
  esac
done
[[ -z "$number" || "$number" =~ ^[0-9]+$ ]] || { echo "--display takes a number, not '$number'" >&2; exit 2; }
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "--size takes WIDTHxHEIGHT, not '$size'" >&2; exit 2; }

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/bin/tavrelon" "${pass[@]}"
fi

shot=${TAVRELON_SCREENSHOT:-$build/tavrelon-screen.png}
xvfb="" monitor="" sleeper=""
fdfile=$(mktemp)
stop() {
  local pid
  for pid in "$sleeper" "$monitor" "$xvfb"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -f "$fdfile" "$shot.tmp"
}
trap 'trap - EXIT; stop' EXIT
trap 'trap - EXIT; stop; exit 130' INT
trap 'trap - EXIT; stop; exit 143' TERM

# Xvfb and the monitor get process groups of their own: a Ctrl+C is for this script, which
# then ends them itself, rather than a race of each ending on its own.
setsid Xvfb ${number:+":$number"} -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$fdfile" ] || ! kill -0 "$xvfb" 2>/dev/null && break
  sleep 0.1
done
if [ ! -s "$fdfile" ]; then
  echo "Could not start a virtual X display (Xvfb)${number:+ on :$number; is it in use?}" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")"
echo "No X display found: running Tavrelon on the virtual display $DISPLAY ($size)."
echo "A picture of that screen is saved every 10 seconds to $shot (Ctrl+C ends)."

setsid "$build/bin/tavrelon" "${pass[@]}" &
monitor=$!
while kill -0 "$monitor" 2>/dev/null; do
  sleep 10 &
  sleeper=$!
  wait -n "$monitor" "$sleeper" 2>/dev/null || true
  kill -0 "$monitor" 2>/dev/null || break
  "$build/bin/os2shot" "$shot.tmp" && mv -f "$shot.tmp" "$shot" || true
done
status=0
wait "$monitor" || status=$?
monitor=""
exit "$status"
