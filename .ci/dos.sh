#!/usr/bin/env bash
# CI: builds votelist.com for DOS with the README's command into build-dos
# (g++ -m16, packages gcc-multilib and g++-multilib), the DOS tests against
# it in build-dos-tests, runs them in DOSBox (package dosbox), runs the tests
# of the processors before the 386 in DOSBox-X (the npm package emulators,
# under Node.js: Debian's nodejs and npm are installed when the machine has
# no node or npm, not otherwise, since another Node.js package may provide
# them), and makes and checks the package. The Debian packages it needs are
# in .ci/packages/dos.
set -euo pipefail
cd "$(dirname "$0")/.."

# What it needs first: one line names every Debian package missing.
# shellcheck disable=SC2046
sh tools/install-debian-packages.sh --check .ci/dos.sh $(cat .ci/packages/dos)

jobs=${VOTELIST_JOBS:-$(nproc)}
dos=build-dos  # as the build command below names it
tests=build-dos-tests

echo "== votelist.com"
# Word for word the command of the README's DOS section (and the issue's);
# a warning fails CI here as it does in the other builds.
build_command='cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/i386-dos.cmake -DCMAKE_BUILD_TYPE=Release && cmake --build build-dos'
if ! grep -qxF -- "$build_command" README.md; then
  echo "README.md does not hold the DOS build command CI runs: $build_command" >&2
  exit 1
fi
build_log=$(mktemp)
trap 'rm -f "$build_log"' EXIT
eval "$build_command" 2>&1 | tee "$build_log"
if grep -q 'warning:' "$build_log"; then
  echo "the DOS build warned (above)" >&2
  exit 1
fi
# The build prints each program's size; the linker fails one past 64 KiB.
grep -q 'votelist.com: [0-9]* bytes' "$build_log" ||
  { echo "the DOS build did not print votelist.com's size" >&2; exit 1; }

echo "== the DOS tests, in DOSBox"
cmake -S . -B "$tests" -DVOTELIST_TESTS=ON -DVOTELIST_WERROR=ON -DVOTELIST_DOS_BUILD="$dos"
cmake --build "$tests" -j"$jobs" --target dos_tests
ctest --test-dir "$tests" --output-on-failure -j"$jobs" -L dos

echo "== an 8086, an 80186, a 286 and a 386, and the bell, in DOSBox-X"
bash tests/e2e/dos/emulated/run.sh "$dos" "$tests/emulated"

echo "== the package"
. .ci/zip_package.sh
make_zip_package "$dos" dos FILE_ID.DIZ LICENSE VOTELIST.COM VOTELIST.TXT
unzip -p "$package" VOTELIST.COM | cmp -s - "$dos/votelist.com" ||
  { echo "the package's VOTELIST.COM is not the one built"; exit 1; }
# Texts for DOS: every line ends in CR LF, and only ASCII.
for text in VOTELIST.TXT LICENSE FILE_ID.DIZ; do
  unzip -p "$package" "$text" | LC_ALL=C awk -v name="$text" '
    !/\r$/ { print name ": line " NR " does not end in CR LF"; bad = 1 }
    /[^\t\r -~]/ { print name ": line " NR " is not plain ASCII"; bad = 1 }
    END { exit bad }'
done
# The manual is the text written for DOS, not the manual page: it opens
# with this version, and gives the statuses of the start-up checks.
manual=$(unzip -p "$package" VOTELIST.TXT | tr -d '\r')
head -1 <<<"$manual" | grep -q "^VOTELIST $version for DOS" ||
  { echo "the package's manual does not open with \"VOTELIST $version for DOS\""; exit 1; }
for status in 250 251; do
  grep -q "^ *$status  " <<<"$manual" ||
    { echo "the package's manual does not give ERRORLEVEL $status"; exit 1; }
done
# The manual's lines fit the PC's 80 columns without filling a row; a
# board's description is at most 10 lines of 45 characters.
unzip -p "$package" VOTELIST.TXT | tr -d '\r' | awk 'length($0) > 79 { print "VOTELIST.TXT: line " NR " is longer than 79"; bad = 1 } END { exit bad }'
unzip -p "$package" FILE_ID.DIZ | tr -d '\r' |
  awk 'length($0) > 45 { print "FILE_ID.DIZ: line " NR " is longer than 45"; bad = 1 }
       END { if (NR > 10) { print "FILE_ID.DIZ has " NR " lines"; bad = 1 }; exit bad }'
echo "DOS build, tests and package: all good"
