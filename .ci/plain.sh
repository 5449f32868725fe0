#!/usr/bin/env bash
# The build a user who only wants the program makes: configure, build (the
# program and the tools, no test support) and install into a DESTDIR with
# GoogleTest, libvterm (pkg-config and the files themselves) and Google
# Benchmark out of reach, then check the installed files.
# Then asks for the tests and the benchmarks with the same packages out of
# reach, and checks that configure stops naming the Debian packages to install.
#
#   .ci/plain.sh [BUILD_DIR]      (default: build-plain in the work tree)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-plain}
rm -rf "$build"
out_of_reach=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
              -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
              "-DCMAKE_IGNORE_PATH=/usr/include;/usr/lib/$(gcc -print-multiarch)")

cmake -S "$root" -B "$build" "${out_of_reach[@]}"
# The plain configure must not even look for the test packages.
if grep -iE '^(GTest|GMock|vterm|benchmark|PKG_CONFIG)[A-Za-z_]*:' "$build/CMakeCache.txt"; then
  echo "plain: the plain configure looked for a test package (above)" >&2
  exit 1
fi
cmake --build "$build" --parallel "$(nproc)"
# The program and the tools (the sample maker, the dump of a vote file), and
# nothing of the tests' own (CMake's own compiler checks aside).
stray_objects=$(find "$build" -name '*.o' ! -path "$build/src/*" ! -path "$build/tools/*" \
                  ! -path "$build/CMakeFiles/*")
if [ -n "$stray_objects" ]; then
  printf '%s\n' "$stray_objects"
  echo "plain: the plain build compiled more than the program and the tools (above)" >&2
  exit 1
fi
DESTDIR=$build/root cmake --install "$build" --prefix /usr
sh "$root/packaging/check_installed_tree.sh" "$build/root" installed "$root" bin/votelist \
  share/man/man1/votelist.1.gz share/doc/votelist/copyright share/doc/votelist/changelog.gz
echo "plain: installed files are as expected"

# configure_stops_naming NAME PACKAGES CMAKE-ARGUMENT...
configure_stops_naming() {
  local name=$1 packages=$2 log
  shift 2
  if log=$(cmake -S "$root" -B "$build-$name" "$@" 2>&1); then
    echo "plain: configure with $* succeeded with the packages out of reach" >&2
    return 1
  fi
  # CMake wraps its messages: compare with the line breaks undone.
  if [[ $(tr -s ' \n' '  ' <<<"$log") != *"install the Debian packages $packages,"* &&
        $(tr -s ' \n' '  ' <<<"$log") != *"install the Debian package $packages,"* ]]; then
    printf '%s\nplain: configure did not name %s\n' "$log" "$packages" >&2
    return 1
  fi
  echo "plain: $name stops at configure naming $packages"
}
configure_stops_naming tests "libgtest-dev libgmock-dev libvterm-dev" -DVOTELIST_TESTS=ON \
  "${out_of_reach[@]}"
configure_stops_naming bench libbenchmark-dev -DVOTELIST_BENCH=ON "${out_of_reach[@]}"
rm -rf "$build-tests" "$build-bench"
