#!/usr/bin/env bash
# Holds the vote file's schema, docs/nuvvotes.ksy, against votelist's own
# reading of the same files (schema_test.mjs), with the dump program and the
# sample maker of a build tree:
#
#   bash tests/schema/run.sh BUILD INSTALL_DIR
#
# The npm packages kaitai-struct-compiler, kaitai-struct and yaml are
# installed from package-lock.json into INSTALL_DIR (a build tree, never the
# source tree) and found there through NODE_PATH; the test's vote files go to
# INSTALL_DIR/runs. Node.js and npm come from Debian's packages nodejs and npm
# when the machine has neither.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath "${1:?usage: run.sh BUILD INSTALL_DIR}")"
install_dir="${2:?usage: run.sh BUILD INSTALL_DIR}"

for program in dump_vote_file make_sample_votes; do
  if [ ! -x "$build/tools/$program" ]; then
    echo "run.sh: $build/tools/$program is not built" >&2
    exit 1
  fi
done
sh "$root/tests/support/install_npm_packages.sh" "$here" "$install_dir"
install_dir="$(realpath "$install_dir")"

NODE_PATH="$install_dir/node_modules" VOTELIST_BUILD="$build" \
  VOTELIST_SCHEMA_RUNS="$install_dir/runs" node --test "$here/schema_test.mjs"
