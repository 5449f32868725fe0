#!/usr/bin/env bash
# CI: cross-build votelist for Windows with mingw-w64 into build-win and run
# its tests under wine. Needs the Debian packages g++-mingw-w64-x86-64-posix,
# mingw-w64-x86-64-dev, wine and wine64.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$PWD/build-win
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
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
# wine's background programs start with a server's first program and keep
# its standard error: wineboot starts them here, on /dev/null, rather than a
# test whose output ctest would then wait for. The wrapper makes the prefix
# first if there is none.
sh cmake/wine-run.sh "$WINEPREFIX" wineboot </dev/null >/dev/null 2>&1

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVOTELIST_TESTS=ON -DVOTELIST_WERROR=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
