// The signals the console acts on.
//
// Handlers never act themselves, with one exception: a signal that ends the
// process (SIGTERM, SIGHUP, SIGQUIT) restores the terminal's saved settings and
// then ends the process as that signal would. Everything else is only noted,
// and a byte on a self-pipe wakes a console that waits for a key; the console
// acts on what was noted at its next operation.
#pragma once

#include <termios.h>

namespace console {

struct NotedSignals {
  bool breakKey = false;  // SIGINT: Ctrl-C or kill -INT
  bool suspend = false;   // SIGTSTP: Ctrl-Z or kill -TSTP
  bool resumed = false;   // SIGCONT
  bool resized = false;   // SIGWINCH
};

// Installs the handlers. `ttyFd` and `saved` are what the ending signals
// restore; `saved` must outlive the handlers. Returns 0 or an errno.
[[nodiscard]] int installSignalHandlers(int ttyFd, const termios* saved);
// Puts the saved settings back at once, as the ending signals do, for a way
// out that cannot go through the console (std::terminate). Async-signal-safe.
void restoreSavedModesNow();
// Puts the default actions back and closes the self-pipe.
void removeSignalHandlers();

// The descriptor that becomes readable when a signal has been noted, and the
// way to empty it once it has woken a wait. A wake-up left over from a signal
// already acted on only makes one wait look again.
int signalWakeFd();
void drainSignalWakeFd();
// What has been noted since the last call; clears the notes. Costs no system
// call, so it can be asked before every console operation.
NotedSignals takeNotedSignals();

// Stops the process as SIGTSTP does by default, and returns once it has been
// continued, with SIGTSTP noted again from then on. The caller restores the
// terminal first and takes it back after. Returns 0, or the errno of a
// failure to take SIGTSTP back: the next Ctrl-Z would then stop the process
// with the terminal raw.
[[nodiscard]] int stopAsSuspended();

}  // namespace console
