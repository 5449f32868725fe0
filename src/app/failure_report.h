// The failure report: "Runtime error NNN at SSSS:OOOO." and a line end.
#pragma once

#include <string>

#include "app/exit_status.h"

namespace app {

std::string formatFailureReport(int errorNumber, FailureLocation location);

// Writes the report to `fd`. A full or closed output is not a second failure:
// the run ends with the first one's error number all the same.
void writeFailureReport(int fd, int errorNumber, FailureLocation location);

}  // namespace app
