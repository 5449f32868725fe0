#!/usr/bin/env bash
# votelist on every Debian 12 release architecture other than this
# machine's x86-64, on riscv64, and on 32-bit big-endian PowerPC:
# - i386: the program and all its tests built for i386
#   (cmake/i386-linux-gnu.cmake, with Debian's own i386 GoogleTest and
#   libvterm) and run by ctest.
# - arm64, armel, armhf, mips64el, mipsel, ppc64el, s390x (big-endian),
#   riscv64 and powerpc (big-endian, 32-bit): the program and its unit tests
#   cross-built with clang (cmake/<triplet>.cmake, ClangCrossLinux.cmake)
#   and run under qemu-user by ctest; then this machine's end-to-end tests
#   run against each cross-built program, through the wrapper its build
#   makes (votelist-emulated), which starts it in qemu-user, and its listing
#   of the sample vote file compared with this machine's.
# - on each 32-bit one (i386, armel, armhf, mipsel, powerpc): a sparse vote
#   file past 4 GiB listed whole, which must show what the x86-64 program
#   shows: every record counted, the same bytes, and the last records on the
#   screen.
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

# The cross-built machines: Debian's name, the toolchain file's triplet, the
# word size, and what file(1) says of a program for it (a tree that quietly
# built for this machine proves nothing).
cross_machines=(
  "arm64    aarch64-linux-gnu       64 LSB pie executable, ARM aarch64"
  "armel    arm-linux-gnueabi       32 LSB pie executable, ARM, EABI5 version 1 (SYSV), dynamically linked, interpreter /lib/ld-linux.so.3"
  "armhf    arm-linux-gnueabihf     32 LSB pie executable, ARM, EABI5 version 1 (SYSV), dynamically linked, interpreter /lib/ld-linux-armhf.so.3"
  "mips64el mips64el-linux-gnuabi64 64 LSB pie executable, MIPS, MIPS64 rel2"
  "mipsel   mipsel-linux-gnu        32 LSB pie executable, MIPS, MIPS32 rel2"
  "ppc64el  powerpc64le-linux-gnu   64 LSB pie executable, 64-bit PowerPC"
  "riscv64  riscv64-linux-gnu       64 LSB pie executable, UCB RISC-V"
  "s390x    s390x-linux-gnu         64 MSB pie executable, IBM S/390"
  "powerpc  powerpc-linux-gnu       32 MSB pie executable, PowerPC"
)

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
# file(1) names it.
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
  local name=$1 start=$SECONDS
  shift
  echo "-- $name: ctest $*"
  ctest --test-dir "$build/$name" --output-on-failure --parallel "$jobs" "$@" |
    grep -vE '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)'
  echo "-- $name: tests run in $((SECONDS - start)) s"
}

# This machine's own build: the end-to-end tests and the listings to compare with.
build_tree host
list_whole=$build/host/tests/e2e/posix/list_whole
rm -rf "$build/sample"
mkdir -p "$build/sample"
"$build/host/tools/make_sample_votes" "$build/sample/NUVVOTES.DAT" >/dev/null
"$list_whole" "$build/sample" "$build/host/votelist" >"$build/sample.x86-64"

# Zero records up to past 4 GiB, then the sample's five: a size, count or
# read position kept in 32 bits would lose the last ones, or all of them.
huge=$build/huge
zero_records=$(((4 * 1024 * 1024 * 1024 + 479) / 480))
all_records=$((zero_records + 5))
rm -rf "$huge"
mkdir -p "$huge"
truncate -s $((zero_records * 480)) "$huge/NUVVOTES.DAT"
cat "$build/sample/NUVVOTES.DAT" >>"$huge/NUVVOTES.DAT"
trap 'rm -f "$huge/NUVVOTES.DAT"' EXIT

# list_huge MACHINE PROGRAM: the file past 4 GiB listed whole by PROGRAM,
# which must show it as the x86-64 program does.
list_huge() {
  local machine=$1 program=$2 start=$SECONDS
  "$list_whole" "$huge" "$program" >"$build/huge.$machine"
  echo "$machine: $(head -1 "$build/huge.$machine") of $all_records in $((SECONDS - start)) s"
  if [ "$machine" = x86-64 ]; then
    if [ "$(head -1 "$build/huge.x86-64")" != "blocks $all_records" ] ||
       ! grep -qx 'end exit status 0' "$build/huge.x86-64"; then
      echo "arch: x86-64 did not list the file whole:" >&2
      cat "$build/huge.x86-64" >&2
      exit 1
    fi
    return
  fi
  if ! diff -u "$build/huge.x86-64" "$build/huge.$machine"; then
    echo "arch: the $machine listing of the file past 4 GiB differs from x86-64's (above)" >&2
    exit 1
  fi
  # The screen at the end is the sample's own last rows: the last records
  # whole, as a listing of the sample alone leaves them.
  if ! diff -u <(grep '^row ' "$build/sample.x86-64") <(grep '^row ' "$build/huge.$machine"); then
    echo "arch: the $machine screen at the end is not the sample's last records (above)" >&2
    exit 1
  fi
  echo "$machine lists all $all_records records of $((all_records * 480)) bytes as x86-64 does"
}

echo "== x86-64: the file past 4 GiB, listed whole, for the 32-bit machines to match"
list_huge x86-64 "$build/host/votelist"

echo "== i386: everything built for it, and its tests"
build_tree i386 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386-linux-gnu.cmake"
built_for i386 "Intel 80386" votelist tests/unit_tests tests/e2e/posix/e2e_tests
run_tests i386
package_architecture=$(dpkg-deb --field "$build/i386/package-test/"votelist_*.deb Architecture)
if [ "$package_architecture" != i386 ]; then
  echo "arch: the i386 build's Debian package is for $package_architecture" >&2
  exit 1
fi
list_huge i386 "$build/i386/votelist"

for entry in "${cross_machines[@]}"; do
  read -r machine triplet bits file_says <<<"$entry"
  echo "== $machine: cross-built with clang, its unit tests under qemu-user"
  build_tree "$machine" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$triplet.cmake"
  built_for "$machine" "$file_says" votelist tests/unit_tests
  run_tests "$machine"

  echo "== $machine: this machine's end-to-end tests, the program under qemu-user"
  emulated=$build/$machine/votelist-emulated
  VOTELIST_BINARY=$emulated run_tests host -L e2e
  "$list_whole" "$build/sample" "$emulated" >"$build/sample.$machine"
  if ! diff -u "$build/sample.x86-64" "$build/sample.$machine"; then
    echo "arch: the $machine listing of the sample differs from x86-64's (above)" >&2
    exit 1
  fi
  if [ "$bits" = 32 ]; then
    echo "== $machine: the file past 4 GiB, listed whole under qemu-user"
    list_huge "$machine" "$emulated"
  fi
done
echo "arch: i386 and $(for entry in "${cross_machines[@]}"; do printf '%s ' "${entry%% *}"; done)pass"
