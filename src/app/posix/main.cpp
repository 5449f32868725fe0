// votelist: shows the candidates of a BBS vote file, NUVVOTES.DAT in the
// current directory, one at a time, and waits for a key after each.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "app/failure_report.h"
#include "app/run_listing.h"
#include "system/posix/held_signals.h"

namespace {

// With standard input, output or error closed, the vote file or the terminal
// could be opened on one of those numbers, and the failure report would be
// written into it. Keep them taken. Returns 0 or an errno.
int reserveStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return errno;
    if (opened != fd) ::close(opened);
  }
  return 0;
}

}  // namespace

int main() {
  // Before anything is written: a standard output whose reader has gone, or
  // a file size limit the report would pass, must fail the write with its
  // error number, not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (int error = reserveStandardDescriptors(); error != 0) {
    sys::holdSignals();  // the end is chosen: the report's wait is not cut short
    app::writeFailureReport(error, app::Check::standardDescriptors);
    return error;
  }
  return app::runListing();
}
