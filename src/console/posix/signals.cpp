#include "console/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace console {
namespace {

volatile std::sig_atomic_t gBreakKey = 0;
volatile std::sig_atomic_t gSuspend = 0;
volatile std::sig_atomic_t gResumed = 0;
volatile std::sig_atomic_t gResized = 0;
// Set after any of the four: most looks find nothing, and one load says so.
volatile std::sig_atomic_t gAnyNoted = 0;

int gWakeRead = -1;
int gWakeWrite = -1;
// Read by the ending handlers; set before they are installed.
volatile int gTtyFd = -1;
const termios* volatile gSaved = nullptr;

constexpr int kNotedSignals[] = {SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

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
  gAnyNoted = 1;
  wake();
}

void endBySignal(int signalNumber) {
  // Only async-signal-safe calls: put the terminal back, then die of the same
  // signal (it is blocked while this handler runs, so it lands on return).
  restoreSavedModesNow();
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

int install(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a call in progress returns, so what was noted is acted on.
  action.sa_flags = 0;
  return ::sigaction(signalNumber, &action, nullptr) == 0 ? 0 : errno;
}

bool take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void restoreSavedModesNow() {
  if (gSaved != nullptr && gTtyFd >= 0) static_cast<void>(::tcsetattr(gTtyFd, TCSANOW, gSaved));
}

int installSignalHandlers(int ttyFd, const termios* saved) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  gTtyFd = ttyFd;
  gSaved = saved;
  for (int signalNumber : kNotedSignals) {
    if (int error = install(signalNumber, noteSignal); error != 0) return error;
  }
  for (int signalNumber : kEndingSignals) {
    // A signal the caller chose to ignore (nohup) stays ignored: a hang-up
    // then shows as a failed read or write instead.
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0) return errno;
    if (current.sa_handler == SIG_IGN) continue;
    if (int error = install(signalNumber, endBySignal); error != 0) return error;
  }
  return 0;
}

void removeSignalHandlers() {
  for (int signalNumber : kNotedSignals) ::signal(signalNumber, SIG_DFL);
  for (int signalNumber : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == endBySignal) {
      ::signal(signalNumber, SIG_DFL);
    }
  }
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
  if (gAnyNoted == 0) return noted;
  // Cleared before the notes are taken: a signal that comes meanwhile sets it
  // again, and is taken now or at the next call.
  gAnyNoted = 0;
  noted.breakKey = take(gBreakKey);
  noted.suspend = take(gSuspend);
  noted.resumed = take(gResumed);
  noted.resized = take(gResized);
  return noted;
}

int stopAsSuspended() {
  if (::signal(SIGTSTP, SIG_DFL) == SIG_ERR) return errno;
  if (::raise(SIGTSTP) != 0) return errno;
  // Continued (or the stop was discarded, in an orphaned process group).
  return install(SIGTSTP, noteSignal);
}

}  // namespace console
