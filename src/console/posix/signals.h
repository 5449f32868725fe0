// The signals the console acts on.
//
// Four signals are only noted: SIGINT (the break key), SIGTSTP (Ctrl-Z),
// SIGCONT and SIGWINCH. A byte on a self-pipe wakes a console that waits for
// a key, and the console acts on what was noted at its next operation.
//
// Every other signal whose default action ends the process ends it still, but
// with the terminal's saved settings put back first: those sent from outside
// (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals
// and the like), and those of a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, SIGSYS). Their handlers make async-signal-safe calls only.
// SIGPIPE and SIGXFSZ are not handled here: the program ignores them, so a
// write that fails says so with its error number.
#pragma once

#include <termios.h>

#include <csignal>

namespace console {

struct NotedSignals {
  bool breakKey = false;  // SIGINT: Ctrl-C or kill -INT
  bool suspend = false;   // SIGTSTP: Ctrl-Z or kill -TSTP
  bool resumed = false;   // SIGCONT
  bool resized = false;   // SIGWINCH
};

// Installs the handlers and unblocks every signal they handle, whatever mask
// the process inherited. `ttyFd` and `saved` are what the ending signals
// restore; `saved` must outlive the handlers. An ending signal found ignored
// (nohup) stays ignored. Returns 0 or an errno.
[[nodiscard]] int installSignalHandlers(int ttyFd, const termios* saved);
// Puts back the actions the handlers replaced and closes the self-pipe.
void removeSignalHandlers();

// The descriptor that becomes readable when a signal has been noted, and the
// way to empty it once it has woken a wait. A wake-up left over from a signal
// already acted on only makes one wait look again.
int signalWakeFd();
void drainSignalWakeFd();
// Set by the handler of any of the four noted signals, cleared by
// takeNotedSignals: most looks find nothing, and one load says so.
extern volatile std::sig_atomic_t gAnySignalNoted;
inline bool anySignalNoted() { return gAnySignalNoted != 0; }
// What has been noted since the last call; clears the notes. Costs no system
// call, so it can be asked before every console operation.
NotedSignals takeNotedSignals();
// Ctrl+C read from the terminal as a key sequence: the break key, noted as
// SIGINT is, so that both take the one way to the run's end.
void noteBreakKey();

// Takes the terminal as job-control programs do: while the process group
// is not the foreground group of `ttyFd`, its controlling terminal, stops
// the whole group with SIGTTIN (at its default action, whatever the parent
// left it as), as the kernel does to a read from the background; a shell's
// fg makes it the foreground group and continues it, and a continue without
// the terminal (bg) stops it again. Returns 0 once it is in the foreground,
// at once when `ttyFd` is not the process's controlling terminal (no job
// control applies), or else an errno: EIO in an orphaned process group,
// whose stop the kernel discards and which nothing would ever continue, as
// the kernel fails a read from the background there.
[[nodiscard]] int stopUntilForeground(int ttyFd);

// Stops the process as SIGTSTP does by default, and returns once it has been
// continued, with SIGTSTP noted again from then on. The caller restores the
// terminal first and takes it back after. Returns 0, or the errno of a
// failure to take SIGTSTP back: the next Ctrl-Z would then stop the process
// with the terminal raw.
[[nodiscard]] int stopAsSuspended();

}  // namespace console
