#!/usr/bin/env bash
# The start-up of orvcfg.exe under Wine against a bare Qt window built the same way (both static, Release),
# measured as on Linux (scripts/bench-startup.sh): startup_compare launches each in turn on a virtual X
# server and times it until its window is mapped and painted, with its CPU time and peak memory, on
# examples/orv.cfg and on a generated file. Wine's server runs for the whole measurement, so what is timed is
# the start of the Windows process, not of Wine. Arguments go to startup_compare (e.g. --rounds 31).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

scripts/install-deps.sh bench
scripts/install-deps.sh windows-package
. scripts/windows-lib.sh
windows_qt

# The measuring program runs on Linux; the two measured ones are Windows programs.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORVCFG_BENCHMARKS=ON -DORVCFG_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target startup_compare
windows=build-windows-release
windows_configure "$windows" -DCMAKE_BUILD_TYPE=Release -DORVCFG_BUILD_TESTS=OFF -DORVCFG_BENCHMARKS=ON
cmake --build "$windows" -j"$(nproc)" --target orvcfg bare_window

work="$root/build-bench/windows"
rm -rf "$work"
mkdir -p "$work"
wine_desktop "$work" -screen 0 1280x1024x24
# Wine's server stays up between the runs, as it does on a desktop where Wine is in use.
wineserver_run -p

# startup_compare starts a program file with its arguments; these start the Windows programs under Wine,
# each for two minutes at the most.
for program in orvcfg bare_window; do
  exe="$(find "$root/$windows" -name "$program.exe" | head -n 1)"
  printf '#!/bin/sh\nexec timeout 120 %s %s "$@"\n' "$wine" "$exe" >"$work/$program"
  chmod +x "$work/$program"
done
# Warm the file cache and Wine's own DLLs once, so that the first round is not the only cold one.
for program in orvcfg bare_window; do
  timeout 20 "$work/$program" >/dev/null 2>&1 &
  sleep 5
  kill "$!" 2>/dev/null || true
done

runtime="$(mktemp -d)"
trap 'wineserver_run -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" build-bench/bench/startup_compare --editor "$work/orvcfg" --bare "$work/bare_window" \
  --sample examples/orv.cfg "$@"
