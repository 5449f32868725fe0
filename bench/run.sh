#!/usr/bin/env bash
# Builds votelist and the benchmarks in Release (in build-bench/ at the top of
# the tree), runs them and prints the figures, with the machine's load before
# and after. bench/README.md says what each figure is and how it is measured.
#
#   bench/run.sh [--pairs N] [--drain-rounds N] [--latency-runs N] [--slow-drain]
#                [--against OTHER_VOTELIST] [--sections drain,pairs,calls,latency,memory,idle]
#                [micro_bench options, e.g. --benchmark_filter=DecodeKey]
#
# --slow-drain reads the pty 4 KiB at a time with a sleep after each read: the
# drain is then the limit, and the listing's ratio to cat measures the drain.
# --against times another build of votelist in the same pairs.
# --sections runs only the named parts of the listing's benchmark.
#
# The figures are for reading, not for judging: the script fails only when a
# build or a run fails, never on a number.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

listing=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --pairs | --drain-rounds | --latency-runs | --against | --sections)
      listing+=("$1" "${2:?$1 needs a value}"); shift 2 ;;
    --slow-drain) listing+=("$1"); shift ;;
    *) break ;;
  esac
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOTELIST_BENCH=ON \
  -DVOTELIST_TESTS=OFF >/dev/null
cmake --build "$build" --target listing_throughput floor_responder plain_drain micro_bench \
  -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" >/dev/null

echo "== load before: $(uptime)"
echo "== $(nproc) CPUs, $(uname -sr), commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo
echo "== listing on a pty"
"$build/bench/listing_throughput" "$build/votelist" "$build/bench/floor_responder" \
  "$build/bench/plain_drain" "${listing[@]}"
echo
echo "== inner steps"
"$build/bench/micro_bench" "$@"
echo
echo "== load after: $(uptime)"
