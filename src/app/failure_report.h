// The failure report: "Runtime error NNN at SSSS:OOOO." and a line end.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/failure_location.h"

namespace app {

// The report's text. The error number has three digits, more only where three
// cannot hold it (Windows' numbers go past 999): cut, it would name another error.
class FailureReport {
 public:
  FailureReport(int errorNumber, FailureLocation location);
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[48];
  std::size_t length_ = 0;
};

// Writes the report to standard output. A full or closed output is not a
// second failure: the run ends with the first one's error number all the same.
void writeFailureReport(int errorNumber, Check check);

}  // namespace app
