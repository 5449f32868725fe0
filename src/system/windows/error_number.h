// Windows' error numbers as the program reports them and ends with: the one
// place a Windows error becomes an error number.
#pragma once

#include <windows.h>

namespace sys {

// The error number for the Windows error `error`: the error itself, but for
// two that would read as another end. ERROR_NOT_ENOUGH_MEMORY (8) as an exit
// status is the vote file that can't be opened: it is ERROR_OUTOFMEMORY (14),
// which means the same. A call that failed without saying why (0) would be a
// complete listing: it is ERROR_GEN_FAILURE (31).
constexpr int errorNumber(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return ERROR_GEN_FAILURE;
    case ERROR_NOT_ENOUGH_MEMORY: return ERROR_OUTOFMEMORY;
    default: return static_cast<int>(error);
  }
}

// The error number of the call that just failed.
inline int lastErrorNumber() { return errorNumber(::GetLastError()); }

}  // namespace sys
