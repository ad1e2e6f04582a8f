#!/usr/bin/env bash
# Makes the README's pictures from the real programs: runs the end-to-end tests that show the
# five charts and the installer on a virtual X server, and copies their screenshots to docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -R '^(tavrelon_e2e|tavinst_install_e2e)$'
cp /tmp/tav-artifacts/charts.png docs/charts.png
cp /tmp/tav-artifacts/installer.png docs/installer.png
echo "docs/charts.png and docs/installer.png updated"
