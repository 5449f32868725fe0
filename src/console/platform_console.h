// The console of this build: the shared part over the owner of the platform
// it is built for. The build picks one owner here and nothing else does; no
// owner includes this header or the contract's, so the include graph runs
// one way, from here down.
#pragma once

#include "console/console.h"

#if defined(VOTELIST_DOS)
#include "console/dos/console_owner.h"
#elif defined(_WIN32)
#include "console/windows/console_owner.h"
#else
#include "console/posix/console_owner.h"
#endif

namespace console {

#if defined(VOTELIST_DOS)
using PlatformConsoleOwner = DosConsoleOwner;
#elif defined(_WIN32)
using PlatformConsoleOwner = WindowsConsoleOwner;
#else
using PlatformConsoleOwner = PosixConsoleOwner;
#endif

using Console = BasicConsole<PlatformConsoleOwner>;

}  // namespace console
