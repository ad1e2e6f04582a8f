#!/usr/bin/env bash
# Builds Tavrelon and starts the monitor on this desktop, or on a virtual display when there is
# none (scripts/start-monitor.sh, whose options it takes: --display N, --size WIDTHxHEIGHT).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default
exec scripts/start-monitor.sh "$@"
