// The console's control events: the break key (Ctrl-C, Ctrl-Break) and the
// console window being closed.
//
// Windows runs a control handler in a thread of its own. The handler only
// notes the break key, and wakes a console waiting for input; the console
// acts on it at its next operation. When the window is closed (or the user
// logs off), the process is about to end: the handler puts the console back
// at once.
#pragma once

#include <windows.h>

namespace console {

// Installs the handler, after undoing an ignored Ctrl-C inherited from the
// parent. Returns 0 or the error number.
int installCtrlHandler();
void removeCtrlHandler();

// What the handler does when the console is about to go away; set while a
// console has changed modes to put back. Null for nothing.
void setCloseAction(void (*putBack)());

// Whether the break key was pressed since the last call; clears it.
bool takeBreakNoted();
// Signalled while a break key is noted and not yet taken: a console waiting
// for input waits for this too.
HANDLE breakNotedEvent();

// The handler itself, as Windows calls it; open to tests, which cannot make
// every event (Ctrl-Break) under every console.
BOOL WINAPI onCtrlEvent(DWORD event);

}  // namespace console
