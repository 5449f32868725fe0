#!/usr/bin/env bash
# votelist on Debian architectures other than this machine's x86-64:
# - i386: the program and all its tests built for i386
#   (cmake/i386-linux-gnu.cmake, with Debian's own i386 GoogleTest and
#   libvterm) and run by ctest; then a sparse vote file past 4 GiB listed
#   whole by the i386 program and by the x86-64 one, which must show the same:
#   every record counted, the same bytes, and the last records on the screen.
# - s390x (big-endian) and arm64: the program and its unit tests cross-built
#   with clang (cmake/s390x-linux-gnu.cmake, cmake/aarch64-linux-gnu.cmake)
#   and run under qemu-user by ctest; then this machine's end-to-end tests run
#   against each cross-built program, through the wrapper its build makes
#   (votelist-emulated), which starts it in qemu-user.
# The packages are those of .ci/packages/tests and .ci/packages/arch.
#
#   .ci/arch.sh [BUILD_DIR]      (default: build-arch in the work tree)
#
# VOTELIST_JOBS sets how many compile and test jobs run at once (default:
# one per core).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-arch}
jobs=${VOTELIST_JOBS:-$(nproc)}
mkdir -p "$build"

# build_tree NAME CMAKE-ARGUMENT...: the tree $build/NAME with the tests,
# warnings as errors, built.
build_tree() {
  local name=$1 start=$SECONDS
  shift
  cmake -S "$root" -B "$build/$name" -DVOTELIST_TESTS=ON -DVOTELIST_WERROR=ON "$@" >/dev/null
  cmake --build "$build/$name" --parallel "$jobs" >"$build/$name.log" 2>&1 ||
    { cat "$build/$name.log"; exit 1; }
  echo "-- $name: configured and built in $((SECONDS - start)) s"
}

# built_for NAME MACHINE FILE...: each file is a program for MACHINE, as
# file(1) names it: a tree that quietly built for this machine proves nothing.
built_for() {
  local name=$1 machine=$2 file
  shift 2
  for file in "$@"; do
    if [[ $(file -b "$build/$name/$file") != *"$machine"* ]]; then
      echo "arch: $name/$file is not for $machine: $(file -b "$build/$name/$file")" >&2
      exit 1
    fi
  done
}

run_tests() {
  local name=$1
  shift
  echo "-- $name: ctest $*"
  ctest --test-dir "$build/$name" --output-on-failure --parallel "$jobs" "$@"
}

# This machine's own build: the end-to-end tests and the listing to compare with.
build_tree host

echo "== i386: everything built for it, and its tests"
build_tree i386 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386-linux-gnu.cmake"
built_for i386 "Intel 80386" votelist tests/unit_tests tests/e2e/posix/e2e_tests
run_tests i386
package_architecture=$(dpkg-deb --field "$build/i386/package-test/"votelist_*.deb Architecture)
if [ "$package_architecture" != i386 ]; then
  echo "arch: the i386 build's Debian package is for $package_architecture" >&2
  exit 1
fi

echo "== i386: a sparse vote file past 4 GiB, listed whole as on x86-64"
# Zero records up to past 4 GiB, then the sample's five: a size, count or
# read position kept in 32 bits would lose the last ones, or all of them.
huge=$build/huge
rm -rf "$huge" "$build/sample"
mkdir -p "$huge" "$build/sample"
"$build/host/tools/make_sample_votes" "$build/sample/NUVVOTES.DAT" >/dev/null
zero_records=$(((4 * 1024 * 1024 * 1024 + 479) / 480))
truncate -s $((zero_records * 480)) "$huge/NUVVOTES.DAT"
cat "$build/sample/NUVVOTES.DAT" >>"$huge/NUVVOTES.DAT"
list_whole=$build/host/tests/e2e/posix/list_whole
"$list_whole" "$build/sample" "$build/host/votelist" >"$build/sample.x86-64"
for machine in x86-64 i386; do
  program=$build/host/votelist
  [ "$machine" = i386 ] && program=$build/i386/votelist
  start=$SECONDS
  "$list_whole" "$huge" "$program" >"$build/huge.$machine"
  echo "$machine: $(head -1 "$build/huge.$machine") of $((zero_records + 5)) in $((SECONDS - start)) s"
done
rm -f "$huge/NUVVOTES.DAT"
if [ "$(head -1 "$build/huge.x86-64")" != "blocks $((zero_records + 5))" ] ||
   ! grep -qx 'end exit status 0' "$build/huge.x86-64"; then
  echo "arch: x86-64 did not list the file whole:" >&2
  cat "$build/huge.x86-64" >&2
  exit 1
fi
if ! diff -u "$build/huge.x86-64" "$build/huge.i386"; then
  echo "arch: the i386 listing differs from x86-64's (above)" >&2
  exit 1
fi
# The screen at the end is the sample's own last rows: the last records
# whole, as a listing of the sample alone leaves them.
if ! diff -u <(grep '^row ' "$build/sample.x86-64") <(grep '^row ' "$build/huge.i386"); then
  echo "arch: the screen at the end is not the sample's last records (above)" >&2
  exit 1
fi
echo "i386 lists all $((zero_records + 5)) records of $(((zero_records + 5) * 480)) bytes as x86-64 does"

for machine in s390x aarch64; do
  echo "== $machine: cross-built with clang, its unit tests under qemu-user"
  build_tree "$machine" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$machine-linux-gnu.cmake"
  case $machine in
    s390x) built_for s390x "MSB pie executable, IBM S/390" votelist tests/unit_tests ;;
    aarch64) built_for aarch64 "LSB pie executable, ARM aarch64" votelist tests/unit_tests ;;
  esac
  run_tests "$machine"

  echo "== $machine: this machine's end-to-end tests, the program under qemu-user"
  emulated=$build/$machine/votelist-emulated
  echo "-- host: ctest -L e2e, VOTELIST_BINARY=$emulated"
  VOTELIST_BINARY=$emulated ctest --test-dir "$build/host" --output-on-failure --parallel "$jobs" \
    -L e2e
  "$list_whole" "$build/sample" "$emulated" >"$build/sample.$machine"
  if ! diff -u "$build/sample.x86-64" "$build/sample.$machine"; then
    echo "arch: the $machine listing of the sample differs from x86-64's (above)" >&2
    exit 1
  fi
done
echo "arch: i386, s390x and arm64 pass"
