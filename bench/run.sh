#!/usr/bin/env bash
# Builds votelist and the benchmarks in Release (in build-bench/ at the top of
# the tree), runs them and prints the figures.
#
#   bench/run.sh [--pairs N] [micro_bench options, e.g. --benchmark_filter=DecodeKey]
#
# The figures are for reading, not for judging: the script fails only when a
# build or a run fails, never on a number.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

pairs=()
if [[ "${1:-}" == "--pairs" ]]; then
  pairs=(--pairs "${2:?--pairs needs a number}")
  shift 2
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOTELIST_BENCH=ON \
  -DVOTELIST_TESTS=OFF >/dev/null
cmake --build "$build" --target listing_throughput micro_bench -j "$(nproc)" >/dev/null

votelist="$(cat "$build/bench/votelist-path.txt")"
echo "== listing on a pty"
"$build/bench/listing_throughput" "$votelist" "${pairs[@]}"
echo
echo "== inner steps"
"$build/bench/micro_bench" "$@"
