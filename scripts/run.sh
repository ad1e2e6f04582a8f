#!/usr/bin/env bash
# Builds Tavrelon and starts the monitor on this desktop, or on a virtual display when there is
# none (scripts/start-monitor.sh, whose options it takes: --display N, --size WIDTHxHEIGHT).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset default >/dev/null
# Only what running needs: the tests and benchmarks are scripts/test.sh's.
cmake --build --preset default --target tav_run
exec scripts/start-monitor.sh "$@"
