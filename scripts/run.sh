#!/usr/bin/env bash
# Builds the product and starts it on a copy of the sample configuration, so that saving never changes
# the file tracked in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

work="${ORVCFG_WORK_DIR:-build/sample}"
mkdir -p "$work"
[ -f "$work/orv.cfg" ] || cp examples/orv.cfg "$work/orv.cfg"
echo "Sample configuration: $work/orv.cfg"
build/src/orvcfg-cli check "$work/orv.cfg" || true
build/src/orvcfg-cli dump "$work/orv.cfg"
