#!/usr/bin/env bash
# Builds everything and runs every test: the core and command-line tests and the main window's lifetime test
# under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded and repeatable run of the reader's fuzzer,
# the core and command-line tests of the Windows build under Wine (scripts/test-windows.sh), and then all
# core, command-line and GUI tests of the regular build (whose summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/install-deps.sh

echo "== Build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

echo "== Core, command-line and window lifetime tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Of the GUI tests only the one that ends the main window while it is in use is built here (the build of the
# editor's library takes a few minutes); the others run in the regular build below.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORVCFG_SANITIZE=ON -DORVCFG_BUILD_GUI=ON >/dev/null
cmake --build build-sanitize -j"$jobs" --target core_tests cli_tests main_form_lifetime_test
if ! ctest --test-dir build-sanitize --output-on-failure -j"$jobs" >build-sanitize/ctest.log 2>&1; then
  cat build-sanitize/ctest.log
  exit 1
fi
tail -n 3 build-sanitize/ctest.log

echo "== Fuzzing the reader and writer (fixed seed and run count)"
scripts/fuzz.sh -seed=1 -runs="${ORVCFG_FUZZ_RUNS:-50000}"

scripts/test-windows.sh

echo "== All tests"
ctest --test-dir build --output-on-failure -j"$jobs"
