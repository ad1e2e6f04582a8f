#!/usr/bin/env bash
# Runs every fuzz target for ten minutes (or the seconds given).
set -euo pipefail
cd "$(dirname "$0")/.."
exec fuzz/run.sh "${1:-600}"
