#!/usr/bin/env bash
# Builds the reader's libFuzzer target with clang and runs it on a fresh copy of the seed corpus. Inputs may
# grow to 64 KiB from the start, so that long lines and long files are tried, not only the seeds' sizes.
# Extra arguments go to libFuzzer, e.g.:  scripts/fuzz.sh -max_total_time=600
set -euo pipefail
cd "$(dirname "$0")/.."

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVCFG_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target reader_fuzz
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp tests/core/fuzz/corpus/* "$corpus"/
mkdir -p build-fuzz/artifacts
build-fuzz/tests/core/fuzz/reader_fuzz -max_len=65536 -len_control=0 -artifact_prefix=build-fuzz/artifacts/ "$@" "$corpus" 2>&1 | tail -n 3
