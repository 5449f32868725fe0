#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on a copy of its
# seed corpus. Exits non-zero when a target crashes, trips an invariant, hangs
# or fails to build; the input that did it is kept under BUILD_DIR/fuzz-crashes/.
#
#   fuzz/run.sh [-t SECONDS] [-b BUILD_DIR] [TARGET...]
#
#   -t SECONDS    how long each target runs (default 30); the targets run side by side
#   -b BUILD_DIR  the build directory (default: build-fuzz in the work tree)
#   TARGET        vote_block_fuzzer and/or key_decoder_fuzzer (default: both)
#
# The inputs a run finds stay in BUILD_DIR/fuzz-work/TARGET and seed the next
# run there; fuzz/corpus/ is only read. Needs no terminal and no stdin.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=30
build="$root/build-fuzz"
while getopts "t:b:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: fuzz/run.sh [-t SECONDS] [-b BUILD_DIR] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(vote_block_fuzzer key_decoder_fuzzer); fi

# The longest input worth trying: a record and two width bytes; a few dozen key presses.
max_len_for() {
  case $1 in
    vote_block_fuzzer) echo 482 ;;
    *) echo 256 ;;
  esac
}

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOTELIST_FUZZ=ON -DVOTELIST_TESTS=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
# The seed maker too, so that a change it no longer builds with shows here.
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" make_fuzz_seeds

crashes="$build/fuzz-crashes"
mkdir -p "$crashes"
pids=()
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work"
  cp "$root/fuzz/corpus/$target/"* "$work/"
  rm -f "$crashes/$target-"*
  dict=()
  if [ -f "$root/fuzz/$target.dict" ]; then dict=(-dict="$root/fuzz/$target.dict"); fi
  # -timeout: one input taking 10 s means the code under test does not end.
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len_for "$target")" \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/$target-" "${dict[@]}" \
    "$work" </dev/null >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$target: passed ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
      "$build/$target.log" | grep -o '[0-9]*$') inputs in ${seconds} s)"
  else
    failed=1
    echo "$target: FAILED; the end of its log ($build/$target.log):"
    tail -n 60 "$build/$target.log"
  fi
done
if [ $failed -ne 0 ]; then
  echo "reproducers:"; ls -l "$crashes"
fi
exit $failed
