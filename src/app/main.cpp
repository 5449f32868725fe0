// votelist: shows the candidates of a BBS vote file, NUVVOTES.DAT in the
// current directory, one at a time, and waits for a key after each.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#ifdef _WIN32
#include <io.h>
#else
#include <csignal>
#endif

#include "app/failure_report.h"
#include "app/run_listing.h"
#include "console/console.h"

namespace {

#ifndef _WIN32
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
#endif

// Nothing in votelist throws but memory running out, and the run catches
// that; std::terminate comes only when there is not even the memory to
// throw. The terminal is put back all the same and the failure reported.
[[noreturn]] void endOutOfMemory() {
  console::restoreTerminalNow();
  app::writeFailureReport(STDOUT_FILENO, ENOMEM, app::kAtOutOfMemory);
  std::_Exit(ENOMEM);
}

}  // namespace

int main() {
  std::set_terminate(endOutOfMemory);
#ifdef _WIN32
  // The report has its own line end: no text-mode translation of it. With
  // no standard output at all this fails, and the report goes nowhere.
  static_cast<void>(::_setmode(STDOUT_FILENO, _O_BINARY));
#else
  if (int error = reserveStandardDescriptors(); error != 0) {
    app::writeFailureReport(STDOUT_FILENO, error, app::kAtStandardDescriptors);
    return error;
  }
  // A closed standard output must not kill the process while the report is written.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  return app::runListing();
}
