// The signals held once the process's end is chosen.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace sys {

// The program's own crash, or a kill that says it crashed: never held, so a
// crash ends the process as a crash whatever else is held.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// From now on no signal sent to the process changes how it ends: every
// signal that would end or suspend it is blocked until it exits, but those
// of a crash and the kernel's stops of a background job at its terminal
// (SIGTTIN, SIGTTOU), which stop it rather than let it write over the
// settings of whoever holds the terminal. Those whose default is to be
// ignored stay as they are. Async-signal-safe.
inline void holdSignals() {
  sigset_t held;
  sigfillset(&held);
  for (int signalNumber : kCrashSignals) sigdelset(&held, signalNumber);
  for (int signalNumber : {SIGTTIN, SIGTTOU, SIGCHLD, SIGCONT, SIGURG, SIGWINCH}) {
    sigdelset(&held, signalNumber);
  }
  static_cast<void>(sigprocmask(SIG_BLOCK, &held, nullptr));
}

}  // namespace sys
