#include "system/windows/error_number.h"

#include <gtest/gtest.h>

namespace {

// Windows' numbers are the statuses, but for those that would read as
// another end of the run.
TEST(ErrorNumber, IsWindowsOwnButNeverAnotherEndsStatus) {
  EXPECT_EQ(sys::errorNumber(ERROR_NOT_ENOUGH_MEMORY), ERROR_OUTOFMEMORY)
      << "8 is the vote file that can't be opened";
  EXPECT_EQ(sys::errorNumber(ERROR_SUCCESS), ERROR_GEN_FAILURE) << "0 is a complete listing";
  for (DWORD error :
       {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_INVALID_HANDLE},
        DWORD{ERROR_OUTOFMEMORY}, DWORD{ERROR_BROKEN_PIPE}, DWORD{ERROR_NO_DATA}}) {
    EXPECT_EQ(sys::errorNumber(error), static_cast<int>(error));
  }
}

TEST(ErrorNumber, OfTheCallThatJustFailed) {
  ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(sys::lastErrorNumber(), ERROR_OUTOFMEMORY);
  EXPECT_EQ(::CloseHandle(nullptr), FALSE);
  EXPECT_EQ(sys::lastErrorNumber(), ERROR_INVALID_HANDLE);
}

}  // namespace
