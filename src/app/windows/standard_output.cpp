#include "app/standard_output.h"

#include <windows.h>

#include "system/windows/error_number.h"

namespace app {

int writeStandardOutput(std::string_view bytes) {
  // Whatever standard output is (a console, a file, a pipe), its bytes go
  // out as they are: the report has its own line end.
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  while (!bytes.empty()) {
    DWORD written = 0;
    // A report is a few dozen bytes: its size fits a DWORD.
    if (!::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return sys::lastErrorNumber();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace app
