// The console the run lists on: the one owner of the screen and keyboard for
// the platform this is built for. Each platform's owner has the same
// operations (start, clearScreen, writeLine, readKey, pausesReady, flush,
// release), all ending with a ConsoleStatus.
#pragma once

#include "console/console_status.h"
#ifdef _WIN32
#include "console/windows/console.h"
#else
#include "console/posix/console.h"
#endif
