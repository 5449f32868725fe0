#!/usr/bin/env bash
# CI's fuzz run: builds the fuzz targets with clang and runs each for a minute on a
# fresh copy of its seed corpus (fuzz/corpus/ itself is never written). Exits
# non-zero on any crash or broken invariant; see fuzz/run.sh.
#
#   .ci/fuzz.sh [BUILD_DIR]      (default: build-fuzz in the work tree)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-fuzz}
rm -rf "$build/fuzz-work"
exec bash "$root/fuzz/run.sh" -t 60 -b "$build"
