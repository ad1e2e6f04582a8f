#!/usr/bin/env bash
# Makes the README's pictures from the real programs: runs the end-to-end tests that show the
# five charts (at scale 1 and 2) and the installer on a virtual X server, and copies their
# screenshots to docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
# Pictures of this run only, whatever other runs leave in the shared folder.
E2E_ARTIFACTS=$(mktemp -d)
export E2E_ARTIFACTS
trap 'rm -rf "$E2E_ARTIFACTS"' EXIT
ctest --preset default -R '^(tavrelon_e2e|tavrelon_scaled_e2e|tavinst_install_e2e)$'
cp "$E2E_ARTIFACTS/charts.png" docs/charts.png
cp "$E2E_ARTIFACTS/charts-scale2.png" docs/charts-scale2.png
cp "$E2E_ARTIFACTS/installer.png" docs/installer.png
echo "docs/charts.png, docs/charts-scale2.png and docs/installer.png updated"
