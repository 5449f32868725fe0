#include "console/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "system/posix/held_signals.h"

namespace console {

volatile std::sig_atomic_t gAnySignalNoted = 0;

namespace {

volatile std::sig_atomic_t gBreakKey = 0;
volatile std::sig_atomic_t gSuspend = 0;
volatile std::sig_atomic_t gResumed = 0;
volatile std::sig_atomic_t gResized = 0;

int gWakeRead = -1;
int gWakeWrite = -1;
// Read by the ending handlers; set before they are installed.
volatile int gTtyFd = -1;
const termios* volatile gSaved = nullptr;

constexpr int kNotedSignals[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
// Sent from outside: by kill, the terminal (SIGHUP, SIGQUIT), a timer left
// running across exec (SIGALRM, SIGVTALRM, SIGPROF) or a limit (SIGXCPU).
// The real-time signals, whose numbers are only known at run time, too.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Room for every signal number up to 128, the most any system this runs on
// has (Linux on MIPS; FreeBSD's real-time signals end at 126). NSIG is no
// bound: FreeBSD's is 32, below its real-time range.
constexpr int kSignalSlots = 129;

// The actions found at start, put back at the end; a fault goes on to the
// one found for it (the default, or a sanitizer's report).
struct sigaction gFound[kSignalSlots];
sigset_t gInstalled;  // every signal with a handler of ours
sigset_t gHeld;       // those blocked while a handler runs: all but the crash signals

// Room for a crash handler to run on when the stack itself has overflowed.
alignas(16) char gAlternateStack[64 * 1024];

template <class Action>
void forEachEndingSignal(Action action) {
  for (int signalNumber : kEndingSignals) action(signalNumber);
#ifdef SIGRTMIN
  // macOS and OpenBSD have no real-time signals; where there are, glibc
  // numbers them at run time.
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX && signalNumber < kSignalSlots;
       ++signalNumber) {
    action(signalNumber);
  }
#endif
}

// Whether the process's group holds the terminal, so that its settings are
// ours to put back. Stopped, or continued in the background, the shell holds
// it in settings of its own, which stay: the terminal was put back when the
// job stopped, and a tcsetattr from the background would only stop the
// process again with SIGTTOU. A terminal with no foreground group, or one
// that is not the controlling terminal, has no job control to ask.
// Async-signal-safe.
bool holdsTheTerminal() {
  const pid_t foreground = ::tcgetpgrp(gTtyFd);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == 0 || foreground == ::getpgrp();
}

// Puts the saved settings back at once, where they are the process's to put
// back; async-signal-safe. (The shell can take the terminal between the look
// and the call: the process then stops until it is continued, as it would
// have without the look.)
void restoreSavedModesNow() {
  if (gSaved == nullptr || gTtyFd < 0) return;
  const int savedErrno = errno;
  if (holdsTheTerminal()) static_cast<void>(::tcsetattr(gTtyFd, TCSANOW, gSaved));
  errno = savedErrno;
}

void wake() {
  int savedErrno = errno;
  char byte = 0;
  // A full pipe already holds a wake-up; nothing is lost.
  static_cast<void>(::write(gWakeWrite, &byte, 1));
  errno = savedErrno;
}

void noteSignal(int signalNumber) {
  switch (signalNumber) {
    case SIGINT: gBreakKey = 1; break;
    case SIGTSTP: gSuspend = 1; break;
    case SIGCONT: gResumed = 1; break;
    case SIGWINCH: gResized = 1; break;
    default: break;
  }
  gAnySignalNoted = 1;
  wake();
}

void endBySignal(int signalNumber) {
  // Only async-signal-safe calls: put the terminal back, then die of the same
  // signal (it is blocked while this handler runs, so it lands on return).
  restoreSavedModesNow();
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

bool isFault(int signalNumber) {
  return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGILL ||
         signalNumber == SIGFPE;
}

void endByCrash(int signalNumber, siginfo_t* info, void*) {
  restoreSavedModesNow();
  // A fault the kernel raised (si_code > 0) comes again as soon as this
  // handler returns, and then meets the action found at start, with the
  // fault's own address and registers. One that was sent, or abort, is
  // raised again with the default action.
  if (isFault(signalNumber) && info != nullptr && info->si_code > 0) {
    ::sigaction(signalNumber, &gFound[signalNumber], nullptr);
    return;
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

// Keeps the action found for `signalNumber`, then installs `action` with
// every handled signal but the crash signals blocked while it runs.
int install(int signalNumber, struct sigaction action) {
  action.sa_mask = gHeld;
  if (::sigaction(signalNumber, &action, &gFound[signalNumber]) != 0) return errno;
  sigaddset(&gInstalled, signalNumber);
  return 0;
}

int installNoting(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  // No SA_RESTART: a call in progress returns, so what was noted is acted on.
  action.sa_flags = 0;
  return install(signalNumber, action);
}

int installEnding(int signalNumber) {
  // A signal the caller chose to ignore (nohup) stays ignored: a hang-up
  // then shows as a failed read or write instead.
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) != 0) return errno;
  if (current.sa_handler == SIG_IGN) return 0;
  struct sigaction action {};
  action.sa_handler = endBySignal;
  return install(signalNumber, action);
}

int installCrash(int signalNumber) {
  struct sigaction action {};
  action.sa_sigaction = endByCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  return install(signalNumber, action);
}

// A sanitizer may have given the thread an alternate stack already: it is kept.
int provideAlternateStack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0) return errno;
  if ((current.ss_flags & SS_DISABLE) == 0) return 0;
  stack_t ours{};
  ours.ss_sp = gAlternateStack;
  ours.ss_size = sizeof gAlternateStack;
  return ::sigaltstack(&ours, nullptr) == 0 ? 0 : errno;
}

int installAll() {
  for (int signalNumber : kNotedSignals) {
    if (int error = installNoting(signalNumber); error != 0) return error;
  }
  int failed = 0;
  forEachEndingSignal([&](int signalNumber) {
    if (failed == 0) failed = installEnding(signalNumber);
  });
  if (failed != 0) return failed;
  for (int signalNumber : sys::kCrashSignals) {
    if (int error = installCrash(signalNumber); error != 0) return error;
  }
  return provideAlternateStack();
}

bool take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

// The self-pipe, both ends kept from an exec and never blocking: a full pipe
// already holds a wake-up. Made with pipe and then fcntl, which every system
// has (macOS has no pipe2): no thread or exec can come between the two here.
// Ends made before a failure are closed by removeSignalHandlers.
int makeWakePipe() {
  int fds[2];
  if (::pipe(fds) != 0) return errno;
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  for (int fd : fds) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
        ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
      return errno;
    }
  }
  return 0;
}

}  // namespace

int installSignalHandlers(int ttyFd, const termios* saved) {
  if (int error = makeWakePipe(); error != 0) return error;
  gTtyFd = ttyFd;
  gSaved = saved;
  sigemptyset(&gInstalled);
  sigemptyset(&gHeld);
  for (int signalNumber : kNotedSignals) sigaddset(&gHeld, signalNumber);
  forEachEndingSignal([](int signalNumber) { sigaddset(&gHeld, signalNumber); });
  if (int error = installAll(); error != 0) return error;
  // Exec keeps the mask: a signal the parent blocked would never be seen.
  return ::sigprocmask(SIG_UNBLOCK, &gInstalled, nullptr) == 0 ? 0 : errno;
}

void removeSignalHandlers() {
  for (int signalNumber = 1; signalNumber < kSignalSlots; ++signalNumber) {
    if (sigismember(&gInstalled, signalNumber) == 1) {
      ::sigaction(signalNumber, &gFound[signalNumber], nullptr);
    }
  }
  sigemptyset(&gInstalled);
  gSaved = nullptr;
  gTtyFd = -1;
  if (gWakeRead >= 0) ::close(gWakeRead);
  if (gWakeWrite >= 0) ::close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
}

int signalWakeFd() { return gWakeRead; }

void drainSignalWakeFd() {
  char drain[64];
  while (gWakeRead >= 0 && ::read(gWakeRead, drain, sizeof drain) > 0) {
  }
}

NotedSignals takeNotedSignals() {
  NotedSignals noted;
  if (gAnySignalNoted == 0) return noted;
  // Cleared before the notes are taken: a signal that comes meanwhile sets it
  // again, and is taken now or at the next call.
  gAnySignalNoted = 0;
  noted.breakKey = take(gBreakKey);
  noted.suspend = take(gSuspend);
  noted.resumed = take(gResumed);
  noted.resized = take(gResized);
  return noted;
}

void noteBreakKey() {
  gBreakKey = 1;
  gAnySignalNoted = 1;
}

namespace {

// Whether the process group is in the background on its controlling
// terminal `ttyFd`: another group is the foreground one. Returns 0 or an errno.
int findInBackground(int ttyFd, bool& inBackground) {
  const pid_t foreground = ::tcgetpgrp(ttyFd);
  // Not the controlling terminal: no job control applies to it.
  if (foreground < 0) return errno == ENOTTY ? 0 : errno;
  // A terminal with no foreground group: Linux says 0 and lets every group
  // read; POSIX has a number that is no group's, which the BSDs give and
  // whose kernels stop a reader there, as this then does.
  inBackground = foreground != 0 && foreground != ::getpgrp();
  return 0;
}

// Takes the SIGCONT that continued the process, held pending by the mask;
// false when none came: the process was never stopped. POSIX keeps a
// blocked SIGCONT pending until it is taken, unless the process ignores it;
// one ignored (a parent's SIG_IGN, kept across exec) POSIX lets a system
// discard, but Linux keeps every blocked signal pending, and the BSD kernels
// and macOS's never count SIGCONT as ignored. sigwait returns at once on a
// pending signal: there is no wait here.
bool tookContinue(const sigset_t& continued) {
  sigset_t pending;
  if (::sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) != 1) return false;
  int taken = 0;
  return ::sigwait(&continued, &taken) == 0 && taken == SIGCONT;
}

// Stops the group until it is in the foreground, with SIGTTIN at its
// default action and unblocked, and SIGCONT held.
int stopWhileInBackground(int ttyFd, const sigset_t& continued) {
  for (bool inBackground = true; inBackground;) {
    // The stop comes before kill returns; the continue is seen after it.
    if (::kill(0, SIGTTIN) != 0) return errno;
    if (!tookContinue(continued)) return EIO;  // the kernel discarded the stop: orphaned
    if (int error = findInBackground(ttyFd, inBackground); error != 0) return error;
  }
  return 0;
}

}  // namespace

int stopUntilForeground(int ttyFd) {
  bool inBackground = false;
  if (int error = findInBackground(ttyFd, inBackground); error != 0 || !inBackground) {
    return error;
  }
  // SIGTTIN stops the group whatever the parent left it as, as a shell's
  // own start does. SIGCONT is held meanwhile: one pending after the stop
  // says it was continued, and it is taken here, not by a handler.
  sigset_t continued;
  sigset_t stopping;
  sigset_t mask;
  sigemptyset(&continued);
  sigaddset(&continued, SIGCONT);
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTTIN);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction found {};
  if (::sigprocmask(SIG_BLOCK, &continued, &mask) != 0) return errno;
  int error = 0;
  if (::sigprocmask(SIG_UNBLOCK, &stopping, nullptr) != 0 ||
      ::sigaction(SIGTTIN, &stop, &found) != 0) {
    error = errno;
  } else {
    error = stopWhileInBackground(ttyFd, continued);
    static_cast<void>(::sigaction(SIGTTIN, &found, nullptr));
  }
  static_cast<void>(::sigprocmask(SIG_SETMASK, &mask, nullptr));
  return error;
}

int stopAsSuspended() {
  if (::signal(SIGTSTP, SIG_DFL) == SIG_ERR) return errno;
  if (::raise(SIGTSTP) != 0) return errno;
  // Continued (or the stop was discarded, in an orphaned process group).
  struct sigaction action {};
  action.sa_handler = noteSignal;
  action.sa_mask = gHeld;
  return ::sigaction(SIGTSTP, &action, nullptr) == 0 ? 0 : errno;
}

}  // namespace console
