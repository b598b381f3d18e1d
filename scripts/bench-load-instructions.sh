#!/usr/bin/env bash
# Counts the instructions of one LoadConfig and of the floor (reading the file and splitting it at CR) at
# 1 000, 10 000 and 100 000 items under callgrind, and their ratio. Unlike the timings of config_bench, the
# counts do not move with the machine's speed, so they compare two versions of the reader to a per cent.
# Arguments: the item counts to count (default: 1000 10000 100000).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORVCFG_BENCHMARKS=ON -DORVCFG_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target load_instructions

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The instructions of `times` runs of one of the two.
count() {
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$out/$1-$2-$3" --toggle-collect="*counted*" \
    build-bench/bench/load_instructions "$1" "$2" "$3" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# Four runs less one, divided by three: what only the first run does (the first use of the heap after the
# file was generated, growing the floor's buffer) drops out.
each() { echo $((($(count "$1" "$2" 4) - $(count "$1" "$2" 1)) / 3)); }
printf '%8s  %16s  %16s  %6s\n' items "floor (instr.)" "LoadConfig" ratio
for items in "${@:-1000 10000 100000}"; do
  for n in $items; do
    floor=$(each "$n" floor)
    load=$(each "$n" load)
    printf '%8s  %16s  %16s  %6s\n' "$n" "$floor" "$load" "$(awk -v a="$load" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')"
  done
done
