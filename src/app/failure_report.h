// The failure report: "Runtime error NNN at SSSS:OOOO." and a line end.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/exit_status.h"

namespace app {

// The report's text, made without taking memory: it is also the report of
// memory running out.
class FailureReport {
 public:
  FailureReport(int errorNumber, FailureLocation location);
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[48];
  std::size_t length_;
};

// Writes the report to `fd`. A full or closed output is not a second failure:
// the run ends with the first one's error number all the same.
void writeFailureReport(int fd, int errorNumber, FailureLocation location);

}  // namespace app
