#include "app/posix/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "app/standard_output.h"
#include "posix/retry.h"

namespace app {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written =
        posix::retryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int writeStandardOutput(std::string_view bytes) { return writeAll(STDOUT_FILENO, bytes); }

}  // namespace app
