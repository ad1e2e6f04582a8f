#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, if any are missing.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libxrandr-dev libfreetype-dev libfontconfig-dev
          libpng-dev libgtest-dev libgmock-dev libsnmp-dev fonts-dejavu-core fonts-liberation2)
case "${1:-run}" in
  run)  packages+=(xvfb x11-utils) ;;
  test) packages+=(libbenchmark-dev xvfb xdotool x11-utils python3 clang libclang-rt-14-dev
                   openbox xfwm4 icewm metacity xserver-xephyr wmctrl dbus dpkg-dev file lintian
                   devscripts desktop-file-utils appstream
                   man-db x11-xserver-utils)
        packages+=(iproute2 nftables ethtool util-linux) # network namespaces, packet loss
        packages+=(sway xwayland wayvnc)                 # a Wayland desktop, its pointer by VNC
        packages+=(snmpd snmp gdb) ;;                    # an SNMP agent to watch, gcore
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These Debian packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them (apt-get install ...) and run this command again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
