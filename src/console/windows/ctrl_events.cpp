#include "console/windows/ctrl_events.h"

#include <atomic>

#include "system/windows/error_number.h"

namespace console {
namespace {

std::atomic<bool> breakNoted{false};
std::atomic<bool> runEnding{false};
std::atomic<bool> handlerInstalled{false};
std::atomic<void (*)()> closeAction{nullptr};
SRWLOCK consoleHold = SRWLOCK_INIT;

// Manual reset: it stays signalled until the break key is taken, so a wait
// that starts after the press still ends at once.
HANDLE makeBreakEvent() { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// Puts the console back, if a console has changed it, with the console held.
void putBackForTheClose() {
  ConsoleHold hold;
  if (void (*putBack)() = closeAction.load(); putBack != nullptr) putBack();
}

}  // namespace

HANDLE breakNotedEvent() {
  static const HANDLE event = makeBreakEvent();
  return event;
}

int installCtrlHandler() {
  if (breakNotedEvent() == nullptr) return sys::lastErrorNumber();
  // A parent that ignored Ctrl-C passes that on; the break key must work.
  if (!::SetConsoleCtrlHandler(nullptr, FALSE)) return sys::lastErrorNumber();
  if (handlerInstalled.load()) return 0;
  if (!::SetConsoleCtrlHandler(onCtrlEvent, TRUE)) return sys::lastErrorNumber();
  handlerInstalled.store(true);
  return 0;
}

void setCloseAction(void (*putBack)()) { closeAction.store(putBack); }

void setRunEnding(bool ending) { runEnding.store(ending); }

ConsoleHold::ConsoleHold() { ::AcquireSRWLockExclusive(&consoleHold); }
ConsoleHold::~ConsoleHold() { ::ReleaseSRWLockExclusive(&consoleHold); }

bool takeBreakNoted() {
  if (!breakNoted.load()) return false;  // the common case, with no system call
  // The event first: a press noted in between sets it again, and is taken here.
  ::ResetEvent(breakNotedEvent());
  return breakNoted.exchange(false);
}

CtrlAnswer answerTo(DWORD event, bool ending) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return CtrlAnswer::noteBreak;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: return ending ? CtrlAnswer::waitForTheEnd : CtrlAnswer::endNow;
    default: return CtrlAnswer::notOurs;
  }
}

BOOL WINAPI onCtrlEvent(DWORD event) {
  switch (answerTo(event, runEnding.load())) {
    case CtrlAnswer::noteBreak:
      breakNoted.store(true);
      ::SetEvent(breakNotedEvent());
      return TRUE;
    case CtrlAnswer::endNow:
      putBackForTheClose();
      // The process ends as Windows intends, now that the console is back.
      return FALSE;
    case CtrlAnswer::waitForTheEnd:
      putBackForTheClose();
      // The run's own end comes first: Windows gives a closed window's
      // handler seconds, the run needs far less. Its exit ends this thread.
      ::Sleep(INFINITE);
      return TRUE;
    case CtrlAnswer::notOurs: return FALSE;
  }
  return FALSE;
}

}  // namespace console
