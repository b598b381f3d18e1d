#!/usr/bin/env bash
# Renders the main window's pages and the dialogs into docs/screenshots/ (PNG) under a virtual X server,
# with the platform's default fonts and style, for the README's tour. Build folder: $ORVCFG_BUILD_DIR,
# build/ by default.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${ORVCFG_BUILD_DIR:-build}"
out="docs/screenshots"

scripts/install-deps.sh
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "Installing: xvfb"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi

# Configured every time, so that a build folder made before tools/ existed learns the target; an existing
# folder keeps its build type.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target orvcfg-screenshots

mkdir -p "$out"
# A 24-bit screen, so the pictures have the colours of a desktop; the tool picks the sample itself.
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/orvcfg-screenshots" "$out"
echo "Screenshots written to $out/"
