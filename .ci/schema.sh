#!/usr/bin/env bash
# CI: the vote file's Kaitai Struct schema, docs/nuvvotes.ksy, held against
# votelist's own reading: the dump program and the sample maker built in
# build-schema (a plain build: a compiler, CMake and make), then the schema
# compiled to JavaScript and compared with the dump over the sample file, the
# fuzzers' seeds and generated files (tests/schema/run.sh: the npm packages
# kaitai-struct-compiler, kaitai-struct and yaml, under Node.js, whose Debian
# packages nodejs and npm are installed only when the machine has no node or
# npm, since another Node.js package may provide them). The Debian packages
# it needs are in .ci/packages/schema.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck disable=SC2046
sh tools/install-debian-packages.sh --check .ci/schema.sh $(cat .ci/packages/schema)

jobs=${VOTELIST_JOBS:-$(nproc)}
build="build-schema"

cmake -S . -B "$build" -DVOTELIST_WERROR=ON
cmake --build "$build" -j"$jobs" --target dump_vote_file make_sample_votes
bash tests/schema/run.sh "$build" "$build/schema"
