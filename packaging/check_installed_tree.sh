#!/bin/sh
# Checks a tree laid out as the install and the Debian package lay it out,
# for the install and package tests (cmake/Install.cmake):
#
#   check_installed_tree.sh TREE WHAT SOURCE_DIR PROGRAM MANUAL COPYRIGHT CHANGELOG
#
# TREE/usr must hold exactly the four files (paths under usr/): the program
# executable, the manual page and the changelog the gzipped sources, and the
# copyright file in Debian's machine-readable format with the holder and the
# terms of LICENSE word for word. WHAT names the tree in messages.
tree=$1 what=$2 source=$3
shift 3
program=$1 manual=$2 copyright=$3 changelog=$4

found=$(cd "$tree/usr" && find . ! -type d | sed 's|^\./||' | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$found" != "$expected" ]; then
  printf '%s:\n%s\nexpected:\n%s\n' "$what" "$found" "$expected"
  exit 1
fi
[ -x "$tree/usr/$program" ] || { echo "$program is not executable"; exit 1; }
gzip -dc "$tree/usr/$manual" | cmp -s - "$source/docs/votelist.1" ||
  { echo "$manual is not the gzipped docs/votelist.1"; exit 1; }
gzip -dc "$tree/usr/$changelog" | cmp -s - "$source/packaging/changelog" ||
  { echo "$changelog is not the gzipped packaging/changelog"; exit 1; }

copyright=$tree/usr/$copyright
head -n 1 "$copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "$copyright is not in the machine-readable format"; exit 1; }
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" ||
  { echo "$copyright does not name LICENSE's holder '$holder'"; exit 1; }
# The stand-alone licence paragraph's text, with its indent and " ." undone.
terms=$(awk 'on { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
             last == "" && $0 == "License: Expat" { on = 1 } { last = $0 }' "$copyright")
[ "$terms" = "$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")" ] ||
  { printf '%s does not carry the terms of LICENSE; it has:\n%s\n' "$copyright" "$terms"; exit 1; }
