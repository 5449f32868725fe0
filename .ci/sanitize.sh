#!/usr/bin/env bash
# Builds the program and all its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build directory of its own, and runs every
# test there, the end-to-end tests included (they run the sanitized program on
# pseudo-terminals). Exits non-zero on a failed build, a failed test, or any
# sanitizer report, from a test binary or from the program under test.
#
#   .ci/sanitize.sh [BUILD_DIR]      (default: build-sanitize in the work tree)
#
# g++ builds it: Debian's GoogleTest is built with it. Warnings are errors here,
# and the benchmarks are built too (not run), so that CI's g++ build with
# -Werror covers everything. Needs no terminal and no stdin.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-sanitize}
mkdir -p "$build"

# LeakSanitizer stops the process's threads with ptrace to scan memory; where
# that is not allowed (some containers, or a run under a debugger) it dies
# instead of reporting. Find out on a program that leaks on purpose.
leak_checks_work() {
  local probe="$build/leak-probe" output
  printf '%s\n' '#include <cstdlib>' 'void* volatile kept;' \
    'int main() { kept = std::malloc(64); kept = nullptr; }' >"$probe.cpp"
  g++ -fsanitize=address -o "$probe" "$probe.cpp" || return 1
  output=$(ASAN_OPTIONS=detect_leaks=1 "$probe" 2>&1 </dev/null) || true
  [[ $output == *"LeakSanitizer: detected memory leaks"* ]]
}
detect_leaks=1
if ! leak_checks_work; then
  detect_leaks=0
  echo "sanitize: LeakSanitizer cannot run here; leak checks are off" >&2
fi

# Reports go to files, so that one from the program on a pseudo-terminal is not
# lost in the screen the test reads; the program may run as another user there.
logs="$build/sanitizer-reports"
rm -rf "$logs"
mkdir -p "$logs"
chmod 1777 "$logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$detect_leaks:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOTELIST_SANITIZE=ON -DVOTELIST_WERROR=ON -DVOTELIST_TESTS=ON -DVOTELIST_BENCH=ON
cmake --build "$build" --parallel "${VOTELIST_JOBS:-$(nproc)}"

status=0
# A test with no time limit of its own gets 300 s: a hang fails instead of eating CI time.
ctest --test-dir "$build" --output-on-failure --parallel "${VOTELIST_JOBS:-$(nproc)}" --timeout 300 </dev/null || status=$?

for report in "$logs"/*; do
  [ -e "$report" ] || continue
  status=1
  echo "== sanitizer report $(basename "$report")"
  cat "$report"
done
if [ $status -ne 0 ]; then echo "sanitize: FAILED" >&2; fi
exit $status
