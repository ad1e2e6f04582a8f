#!/usr/bin/env bash
# Builds Tavrelon and starts the monitor on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default
exec build/bin/tavrelon "$@"
