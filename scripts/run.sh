#!/usr/bin/env bash
# Builds the editor and orvcfg-cli, and nothing else (no test), and starts the editor on a copy of the sample
# configuration, so that "Použít" never changes the file tracked in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target orvcfg orvcfg-cli

work="${ORVCFG_WORK_DIR:-build/sample}"
mkdir -p "$work"
cp examples/orv.cfg "$work/orv.cfg"
chmod u+w "$work/orv.cfg"
echo "Editing $work/orv.cfg (a fresh copy of examples/orv.cfg)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<TXT
No display is available, so the editor's window cannot be shown here.
Run it under a virtual X server instead, for example:
  apt-get install -y xvfb && xvfb-run -a build/bin/orvcfg /c$work/orv.cfg
or look at the configuration without a window:
  build/bin/orvcfg-cli dump $work/orv.cfg
TXT
  exit 1
fi
# The status files and the error log are read from the current directory.
editor="$PWD/build/bin/orvcfg"
cd "$work"
exec "$editor" /c./orv.cfg
