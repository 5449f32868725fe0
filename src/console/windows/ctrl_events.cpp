#include "console/windows/ctrl_events.h"

#include <atomic>

#include "windows/error_number.h"

namespace console {
namespace {

std::atomic<bool> breakNoted{false};
std::atomic<void (*)()> closeAction{nullptr};

// Manual reset: it stays signalled until the break key is taken, so a wait
// that starts after the press still ends at once.
HANDLE makeBreakEvent() { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

}  // namespace

HANDLE breakNotedEvent() {
  static const HANDLE event = makeBreakEvent();
  return event;
}

int installCtrlHandler() {
  if (breakNotedEvent() == nullptr) return windows::lastErrorNumber();
  // A parent that ignored Ctrl-C passes that on; the break key must work.
  if (!::SetConsoleCtrlHandler(nullptr, FALSE) || !::SetConsoleCtrlHandler(onCtrlEvent, TRUE)) {
    return windows::lastErrorNumber();
  }
  return 0;
}

void removeCtrlHandler() { ::SetConsoleCtrlHandler(onCtrlEvent, FALSE); }

void setCloseAction(void (*putBack)()) { closeAction.store(putBack); }

bool takeBreakNoted() {
  if (!breakNoted.load()) return false;  // the common case, with no system call
  // The event first: a press noted in between sets it again, and is taken here.
  ::ResetEvent(breakNotedEvent());
  return breakNoted.exchange(false);
}

BOOL WINAPI onCtrlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      breakNoted.store(true);
      ::SetEvent(breakNotedEvent());
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (void (*putBack)() = closeAction.load(); putBack != nullptr) putBack();
      // The process ends as Windows intends, now that the console is back.
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace console
