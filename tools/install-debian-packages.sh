#!/bin/sh
# Installs those of the named Debian packages that are not installed yet, for
# the README's Quick start and for CI:
#
#   sh tools/install-debian-packages.sh PACKAGE...
#
# As root it runs apt-get itself (a fresh machine or a container has no sudo);
# as another user it asks sudo. A package named with an architecture
# (libvterm-dev:i386) brings that architecture into dpkg first. The package
# lists are fetched next: a fresh machine may have none (of an architecture
# just added, it has none), and old ones may name versions the mirror has
# dropped. With every package installed already it does nothing and needs no
# rights.
#
#   sh tools/install-debian-packages.sh --check WHO PACKAGE...
#
# installs nothing: with a package missing it says in one line, on standard
# error, that WHO needs the missing ones and how to install them, and fails.
# The platform scripts in .ci start with it, before a missing tool can stop
# them with a message of its own, or none.
set -eu

who=
if [ "${1-}" = --check ]; then
  who=$2
  shift 2
fi

for package in "$@"; do
  shift
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    set -- "$@" "$package"
done
[ "$#" -gt 0 ] || exit 0

if [ -n "$who" ]; then
  if [ "$#" -eq 1 ]; then packages="package $*: install it"; else packages="packages $*: install them"; fi
  echo "$who needs the Debian $packages with sh $0 $*" >&2
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=
elif command -v sudo >/dev/null 2>&1; then
  as_root=sudo
else
  echo "install-debian-packages: to install $*, run this as root or install sudo" >&2
  exit 1
fi

# The architectures of the missing packages that dpkg does not know yet.
native=$(dpkg --print-architecture)
for package in "$@"; do
  case $package in
    *:*) architecture=${package##*:} ;;
    *) continue ;;
  esac
  [ "$architecture" = "$native" ] && continue
  dpkg --print-foreign-architectures | grep -qxF "$architecture" && continue
  echo "adding the architecture $architecture"
  $as_root dpkg --add-architecture "$architecture"
done

echo "installing: $*"
$as_root apt-get update -qq
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
