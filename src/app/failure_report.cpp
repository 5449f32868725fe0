#include "app/failure_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace app {

FailureReport::FailureReport(int errorNumber, FailureLocation location) {
  int length = std::snprintf(text_, sizeof text_, "Runtime error %03d at %04X:%04X.\r\n",
                             errorNumber, location.segment, location.offset);
  length_ = length > 0 ? static_cast<std::size_t>(length) : 0;
}

void writeFailureReport(int fd, int errorNumber, FailureLocation location) {
  FailureReport whole(errorNumber, location);
  std::string_view report = whole.text();
  while (!report.empty()) {
    // A report is a few dozen bytes: the count fits the unsigned one that
    // Windows's write takes.
    ssize_t written = ::write(fd, report.data(), static_cast<unsigned>(report.size()));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    report.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace app
