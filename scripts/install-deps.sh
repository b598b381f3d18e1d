#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and only what is missing.
#   scripts/install-deps.sh            the Linux build, the editor and its tests
#   scripts/install-deps.sh windows    also the Windows cross build and Wine to run it (scripts/test-windows.sh)
#   scripts/install-deps.sh qt-windows what building Qt for Windows from Debian's source needs
#                                      (scripts/build-qt-windows.sh)
#   scripts/install-deps.sh windows-package
#                                      also the virtual X server, the keyboard and mouse driver and Python
#                                      with which scripts/check-windows-package.sh tries the zip under Wine
#   scripts/install-deps.sh bench      also the X server and library that the start-up benchmark needs
#                                      (scripts/bench-startup.sh), and valgrind, which counts the loader's
#                                      instructions (scripts/bench-load-instructions.sh)
set -euo pipefail

# qt6-translations-l10n holds Qt's own Czech texts (message box buttons, choosers), which the editor loads.
# qt6-base-private-dev lets the GUI tests send the platform's own close request; xvfb and python3-xlib run the
# editor on a virtual X server and close it from outside, as a window manager does. ccache keeps what was
# compiled for the next build, also of another clone (CMakeLists.txt).
packages=(g++ cmake make pkg-config googletest libgtest-dev libgmock-dev qt6-base-dev qt6-base-private-dev libgl-dev
          fonts-dejavu-core qt6-translations-l10n clang libclang-rt-14-dev libbenchmark-dev xvfb python3-xlib
          ccache)
if [ "${1:-}" = windows ] || [ "${1:-}" = windows-package ]; then
  # locales brings the Czech locale's source, from which the Windows tests make cs_CZ.UTF-8.
  packages+=(g++-mingw-w64-x86-64-posix wine64 locales)
fi
if [ "${1:-}" = windows-package ]; then
  packages+=(xvfb xdotool python3)
fi
if [ "${1:-}" = qt-windows ]; then
  # dpkg-dev unpacks the source package; ninja-build runs Qt's build, which has a thousand steps.
  packages+=(g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev ninja-build xz-utils)
fi
if [ "${1:-}" = bench ]; then
  packages+=(xvfb libxcb1-dev libxcb-damage0-dev valgrind)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
