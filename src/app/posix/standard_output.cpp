#include "app/posix/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "app/standard_output.h"
#include "system/posix/retry.h"

namespace app {
namespace {

// How long a standard output that takes nothing (a full pipe or terminal
// left non-blocking by whoever shares it) is waited for before the report is
// given up: long enough for a slow reader, short enough that the program
// still ends.
constexpr int kFullOutputWaitMs = 5000;

// Waits until `fd` has room. Returns 0 (room, or an error that the next write
// reports), or EAGAIN when it took nothing for the whole wait.
int waitForRoom(int fd) {
  pollfd output{fd, POLLOUT, 0};
  int ready = sys::retryInterrupted([&] { return ::poll(&output, 1, kFullOutputWaitMs); });
  if (ready < 0) return errno;
  return ready == 0 ? EAGAIN : 0;
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written =
        sys::retryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return EIO;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (int error = waitForRoom(fd); error != 0) return error;
  }
  return 0;
}

int writeStandardOutput(std::string_view bytes) { return writeAll(STDOUT_FILENO, bytes); }

}  // namespace app
