#!/usr/bin/env bash
# A short run of every fuzz target, as part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
exec fuzz/run.sh "${TAV_FUZZ_SECONDS:-15}"
