#!/usr/bin/env bash
# Builds everything and runs every test: all core, command-line and GUI tests in one build under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded and repeatable run of the reader's fuzzer, and
# every test of the Windows build under Wine (scripts/test-windows.sh); the summary of the Linux tests closes
# the output.
#
# One sanitized build instead of a regular one beside it: it finds more (reads of freed memory, undefined
# behaviour, also in the windows' handlers) and costs about half of building everything twice. The regular
# build that scripts/run.sh makes and installs from is not needed here.
#
#   scripts/test.sh           everything (CI runs this)
#   scripts/test.sh --linux   the sanitized build and its tests only: no fuzzing, no Windows build or Wine
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
linux_only=false
case "${1:-}" in
  --linux) linux_only=true ;;
  "") ;;
  *)
    echo "usage: $0 [--linux]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh

echo "== Build, with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORVCFG_SANITIZE=ON -DORVCFG_BUILD_GUI=ON >/dev/null
cmake --build build-sanitize -j"$jobs"

if ! $linux_only; then
  echo "== Fuzzing the reader and writer (fixed seed and run count)"
  scripts/fuzz.sh -seed=1 -runs="${ORVCFG_FUZZ_RUNS:-50000}"

  ORVCFG_LINUX_CLI="$PWD/build-sanitize/bin/orvcfg-cli" scripts/test-windows.sh
fi

echo "== All tests (core, command-line and GUI), under the sanitizers"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
