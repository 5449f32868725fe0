// votelist: shows the candidates of a BBS vote file, NUVVOTES.DAT in the
// current directory, one at a time, and waits for a key after each.

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "app/run_listing.h"

namespace {

// With standard input, output or error closed, the vote file or the terminal
// could be opened on one of those numbers, and the failure report would be
// written into it. Keep them taken.
bool reserveStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return false;
    if (opened != fd) ::close(opened);
  }
  return true;
}

}  // namespace

int main() {
  if (!reserveStandardDescriptors()) return 1;
  // A closed standard output must not kill the process while the report is written.
  std::signal(SIGPIPE, SIG_IGN);
  return app::runListing();
}
