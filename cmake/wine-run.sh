#!/bin/sh
# Runs a Windows program under wine: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
# With no PROGRAM it only makes the prefix if there is none and starts wine's
# background programs.
#
# Makes the wine prefix PREFIX on first use and keeps a wine server running
# for it, so that each program starts in well under a second. The server and
# wine's background programs are started with every handle on /dev/null: they
# outlive this call, and a pipe they held open would keep whoever reads this
# call's output (a pipeline, ctest) waiting for ever.
set -eu
[ $# -ge 1 ] || { echo "usage: wine-run.sh PREFIX [PROGRAM [ARGUMENT...]]" >&2; exit 2; }
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG=-all
# No .NET or HTML engine: wine would offer to download them.
export WINEDLLOVERRIDES='mscoree,mshtml='
# No window ever: the programs run in consoles without one.
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$WINEPREFIX"
(
  # One caller makes the prefix while parallel tests wait for it.
  flock 9
  # A server already running for this prefix makes this one exit at once
  # with status 2; a new one stays until a minute after the last program
  # ends. Neither it nor wineboot may keep the lock's descriptor, or the
  # next caller would wait for the server to end.
  started=no
  if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then started=yes; fi
  # A mark of our own: the server writes the registry files only when it
  # ends, so they are no sign that the prefix is made.
  if [ ! -f "$WINEPREFIX/.made" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&-
    # The server that made the prefix keeps two service managers, which
    # fight over every service: each start of one, as the first program to
    # load user32 asks for, waits 10 s and fails. It ends here, writing the
    # registry, and a new one starts on the prefix made.
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w </dev/null >/dev/null 2>&1 9>&-
    wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
    started=yes
    : >"$WINEPREFIX/.made"
  fi
  if [ "$started" = yes ] || [ $# -eq 0 ]; then
    # wine's background programs start with a new server's first program
    # and keep its standard error; started here, they hold /dev/null instead
    # of the caller's. A script that starts a server of its own, as CI does,
    # calls this with no program for the same reason.
    wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"

[ $# -eq 0 ] || exec wine "$@"
