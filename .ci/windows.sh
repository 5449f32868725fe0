#!/usr/bin/env bash
# CI: cross-build votelist for Windows with mingw-w64 into build-win, run its
# tests under wine and check its package. Needs the Debian packages listed in
# .ci/packages/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

# What it needs first: one line names every Debian package missing.
# shellcheck disable=SC2046
sh tools/install-debian-packages.sh --check .ci/windows.sh $(cat .ci/packages/windows)

build=$PWD/build-win
jobs=${VOTELIST_JOBS:-$(nproc)}
# The same prefix the toolchain's wine-run.sh uses, in the build tree.
export WINEPREFIX=$build/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"

# One wine server for the whole run, with every handle on /dev/null: it and
# wine's background programs outlive the calls that start them, and must not
# hold this script's output open. It is found again by the same WINEPREFIX
# and TMPDIR, which stay set here.
# A server left running for this prefix (an earlier run cut short) would make
# -p fail: it goes first.
wineserver -k </dev/null >/dev/null 2>&1 || true
# The wrapper makes the prefix if there is none, on a server of its own,
# which ends before this run's starts.
sh cmake/wine-run.sh "$WINEPREFIX" </dev/null >/dev/null 2>&1
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
# wine's background programs start with a server's first program and keep
# its standard error: the wrapper, given no program, starts them here with
# wineboot, on /dev/null, rather than a test whose output ctest would then
# wait for.
sh cmake/wine-run.sh "$WINEPREFIX" </dev/null >/dev/null 2>&1

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVOTELIST_TESTS=ON -DVOTELIST_WERROR=ON
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The program runs on any Windows: it imports only the system's own DLLs.
imports=$(x86_64-w64-mingw32-objdump -p "$build/votelist.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
          tr '[:upper:]' '[:lower:]' | sort)
for dll in $imports; do
  case $dll in
    kernel32.dll | msvcrt.dll) ;;
    *) echo "votelist.exe imports $dll, which Windows does not have"; exit 1 ;;
  esac
done

# The package holds the program, the README, the licence and the manual.
. .ci/zip_package.sh
folder=votelist-$version-win64
make_zip_package "$build" win64 "$folder/LICENSE" "$folder/README.md" "$folder/votelist.exe" \
  "$folder/votelist.txt"
unzip -p "$package" "$folder/votelist.txt" | grep -q '^NAME' ||
  { echo "the package's manual is not the formatted page"; exit 1; }
echo "Windows build, tests and package: all good"
