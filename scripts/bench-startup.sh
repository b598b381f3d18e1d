#!/usr/bin/env bash
# Builds the editor (Release) and the bare window beside it, and compares their start-up under Xvfb:
# medians of launch until the window is mapped, their ratio and the peak memory, on examples/orv.cfg and on
# a generated file. Arguments go to startup_compare (e.g. --rounds 31 --items 20000).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORVCFG_BENCHMARKS=ON -DORVCFG_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target orvcfg bare_window startup_compare

# A display of its own, whatever else runs on this machine; Xvfb writes the number it took.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r -t 10 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }

runtime="$(mktemp -d)"
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$runtime"' EXIT
DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb build-bench/bench/startup_compare --editor build-bench/bin/orvcfg \
  --bare build-bench/bench/bare_window --sample examples/orv.cfg "$@"
