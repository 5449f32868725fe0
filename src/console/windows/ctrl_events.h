// The console's control events: Ctrl-Break and the console window being
// closed. (A Ctrl-C typed is no event: with processed input off it comes as
// the key record it is, in order with the other keys; see console_owner.h.
// One that another program sends is the break key as Ctrl-Break is.)
//
// Windows runs a control handler in a thread of its own. The handler only
// notes the break key, and wakes a console waiting for input; the console
// acts on it at its next operation. When the window is closed (or the user
// logs off), the process is about to end: the handler puts the console back
// at once.
//
// The handler stays in place from the console's start until the process
// exits: a break key pressed after the run has acted on one (a second press,
// the auto-repeat of a held key) is only noted, and never reaches Windows'
// default handler, which would end the process with a status of its own. A
// window closed while the run is ending waits for that end, so the status
// the run chose is the one the process ends with.
#pragma once

#include <windows.h>

namespace console {

// Installs the handler, once for the process, after undoing an ignored
// Ctrl-C inherited from the parent. Returns 0 or the error number.
int installCtrlHandler();

// What the handler does when the console is about to go away; set while a
// console has changed modes to put back. Null for nothing. It runs with the
// console held (see ConsoleHold).
void setCloseAction(void (*putBack)());

// Whether the run is ending with a status of its own (the break key acted
// on, or the console released): a closed window then waits for that end.
void setRunEnding(bool ending);

// Holds the console for putting it back and closing it: the close path and
// the run's own end never do either at the same time.
class ConsoleHold {
 public:
  ConsoleHold();
  ~ConsoleHold();
  ConsoleHold(const ConsoleHold&) = delete;
  ConsoleHold& operator=(const ConsoleHold&) = delete;
};

// Whether the break key was pressed since the last call; clears it.
bool takeBreakNoted();
// Signalled while a break key is noted and not yet taken: a console waiting
// for input waits for this too.
HANDLE breakNotedEvent();

// What the handler does with an event.
enum class CtrlAnswer {
  noteBreak,      // the break key: noted, the process goes on
  endNow,         // the console goes away: put back, then Windows ends the process
  waitForTheEnd,  // the console goes away while the run ends: put back, and wait
  notOurs,        // passed on to the next handler
};
CtrlAnswer answerTo(DWORD event, bool runEnding);

// The handler itself, as Windows calls it; open to tests, which cannot make
// every event (Ctrl-Break, a closed window) under every console.
BOOL WINAPI onCtrlEvent(DWORD event);

}  // namespace console
