#!/usr/bin/env bash
# Runs the DOSBox-X tests (startup_test.mjs) against the votelist.com and
# runner.com of a DOS build tree:
#
#   bash tests/e2e/dos/emulated/run.sh DOS_BUILD INSTALL_DIR
#
# The npm package emulators is installed from package-lock.json into
# INSTALL_DIR (a build tree, never the source tree) and found there through
# NODE_PATH. Node.js and npm come from Debian's packages nodejs and npm when
# the machine has neither.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../../.." && pwd)"
dos_build="$(realpath "${1:?usage: run.sh DOS_BUILD INSTALL_DIR}")"
install_dir="${2:?usage: run.sh DOS_BUILD INSTALL_DIR}"

sh "$root/tests/support/install_npm_packages.sh" "$here" "$install_dir"
install_dir="$(realpath "$install_dir")"

NODE_PATH="$install_dir/node_modules" VOTELIST_DOS_BUILD="$dos_build" \
  node --test "$here/startup_test.mjs"
