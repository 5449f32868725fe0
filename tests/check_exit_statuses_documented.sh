#!/bin/sh
# Fails when an exit status of src/app/exit_status.h is missing from the
# manual page's EXIT STATUS section or from VOTELIST.TXT's ERRORLEVEL list,
# and names it: a user reads a status in one of the two, whichever platform
# they are on.
#
#   check_exit_statuses_documented.sh EXIT_STATUS_H MANUAL_PAGE DOS_TEXT
set -eu
header=$1 manual=$2 text=$3

statuses=$(sed -n 's/^inline constexpr ExitStatus k[A-Za-z0-9]* = \([0-9][0-9]*\);.*/\1/p' "$header")
[ -n "$statuses" ] || { echo "no exit statuses read from $header"; exit 1; }
in_manual=$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH /s/^\.B \([0-9][0-9]*\)$/\1/p' "$manual")
in_text=$(sed -n '/^ERRORLEVEL$/,/^Other /s/^ *\([0-9][0-9]*\)  .*/\1/p' "$text")
missing=
for status in $statuses; do
  printf '%s\n' "$in_manual" | grep -qx "$status" || missing="$missing
  $status: not in the EXIT STATUS section of $manual"
  printf '%s\n' "$in_text" | grep -qx "$status" || missing="$missing
  $status: not in the ERRORLEVEL list of $text"
done
if [ -n "$missing" ]; then
  echo "exit statuses of $header left out:$missing"
  exit 1
fi
