/*
 * Prepares the vote file in a test's directory and the options to launch votelist there. Changes
 * to the file return 0 or an errno value, and the launch uses the same directory as the file,
 * which links the two.
 */
#include "vote_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace e2e {

std::string votelistBinary() {
  const char* override = std::getenv("VOTELIST_BINARY");
  // An empty value falls through to the path fixed at build time.
  if (override != nullptr && *override != '\0') return override;
  return VOTELIST_BINARY;
}

int VoteDirectory::write(const std::vector<tools::RecordBytes>& records,
                         std::size_t tailBytes) const {
  return tools::writeVoteFile(voteFile(), records, tailBytes);
}

int VoteDirectory::append(const std::vector<tools::RecordBytes>& records) const {
  int fd = ::open(voteFile().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  for (const tools::RecordBytes& record : records) {
    if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
      error = errno != 0 ? errno : EIO;
      break;
    }
  }
  // The first error wins: close reports its own only if the writes went through.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int VoteDirectory::truncateTo(std::size_t size) const {
  return ::truncate(voteFile().c_str(), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

LaunchOptions VoteDirectory::listing(TerminalSize size) const {
  LaunchOptions options;
  options.argv = {votelistBinary()};
  options.workingDirectory = path();
  options.size = size;
  return options;
}

}  // namespace e2e
