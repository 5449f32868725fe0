#!/bin/sh
# Fails when PROGRAM imports a symbol that LIST does not name, and names each:
#
#   check_imported_calls.sh NM PROGRAM LIST
#
# NM is the build's own nm, which reads a cross build's program too; LIST is
# tests/posix_calls.txt, whose every word outside a comment is a name the
# program may import. A program whose imports cannot be read fails too.
set -eu
nm=$1 program=$2 list=$3

imports=$("$nm" -D --undefined-only "$program")
if ! printf '%s\n' "$imports" | grep -qE ' read(@|$)'; then
  echo "no imports read from $program (it reads its vote file, so it must import read)"
  exit 1
fi
unlisted=$(printf '%s\n' "$imports" | awk '
  NR == FNR { sub(/#.*/, ""); for (i = 1; i <= NF; i++) listed[$i] = 1; next }
  { name = $NF; sub(/@.*/, "", name); if (!(name in listed)) print name }
' "$list" -)
if [ -n "$unlisted" ]; then
  echo "$program imports what $list does not list:"
  printf '  %s\n' $unlisted
  exit 1
fi
