#include "app/failure_report.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace app {

std::string formatFailureReport(int errorNumber, FailureLocation location) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n",
                             errorNumber, location.segment, location.offset);
  return std::string(text, static_cast<std::size_t>(length));
}

void writeFailureReport(int fd, int errorNumber, FailureLocation location) {
  std::string report = formatFailureReport(errorNumber, location);
  std::size_t done = 0;
  while (done < report.size()) {
    // A report is a few dozen bytes: the count fits the unsigned one that
    // Windows's write takes.
    ssize_t written = ::write(fd, report.data() + done, static_cast<unsigned>(report.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace app
