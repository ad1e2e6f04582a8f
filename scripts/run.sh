#!/usr/bin/env bash
# Builds Tavrelon and starts the monitor on this desktop. Without an X display it starts a
# virtual one, runs the monitor there and saves a picture of that screen every 10 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/bin/tavrelon "$@"
fi

shot=${TAVRELON_SCREENSHOT:-$PWD/build/tavrelon-screen.png}
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
monitor=""
cleanup() {
  trap - EXIT INT TERM
  [ -n "$monitor" ] && kill "$monitor" 2>/dev/null && wait "$monitor" 2>/dev/null
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -f "$fdfile"
  exit 0
}
trap cleanup EXIT INT TERM
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
[ -s "$fdfile" ] || { echo "Could not start a virtual X display (Xvfb)." >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
echo "No X display found: running Tavrelon on the virtual display $DISPLAY."
echo "A picture of that screen is saved every 10 seconds to $shot (Ctrl+C ends)."

build/bin/tavrelon "$@" &
monitor=$!
while kill -0 "$monitor" 2>/dev/null; do
  sleep 10 &
  wait $! || true
  build/bin/os2shot "$shot.tmp" && mv -f "$shot.tmp" "$shot" || true
done
