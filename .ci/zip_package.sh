# shellcheck shell=bash
# What .ci/windows.sh and .ci/dos.sh share, sourced from the top of the tree:
# the project's version, and a ZIP package made and its list of files checked.

version=$(sed -n 's/^project(votelist VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# make_zip_package BUILD NAME FILE...: makes BUILD/votelist-$version-NAME.zip
# afresh with cpack and sets `package` to it; fails, saying what it holds,
# unless it holds the FILEs (paths in the archive, in any order) and nothing
# else.
make_zip_package() {
  local build=$1 name=$2 listed expected
  shift 2
  package=$build/votelist-$version-$name.zip
  rm -f "$package"
  (cd "$build" && cpack -G ZIP >/dev/null)
  listed=$(unzip -Z1 "$package" | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  if [ "$listed" != "$expected" ]; then
    echo "the package holds: $listed"
    echo "expected:          $expected"
    return 1
  fi
}
