// The vote file's own calls on POSIX.
#include "votes/vote_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/posix/retry.h"

namespace votes {

// On a 32-bit system open() refuses a file over 2 GiB, and fstat() cannot
// give its size, unless off_t has 64 bits: the build asks for that.
static_assert(sizeof(off_t) == 8, "a vote file over 2 GiB needs a 64-bit off_t");

VoteFile::~VoteFile() {
  if (fd_ >= 0) ::close(fd_);
}

int VoteFile::open() {
  int fd = ::open(kVoteFileName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  // An open that waits (a lease held by another process, a network file
  // system) is cut short by every signal the console notes: the break key
  // must end the run at once, and Ctrl-Z stop it, not wait for the open.
  if (fd < 0) return errno == EINTR ? kOpenInterrupted : errno;
  fd_ = fd;
  return 0;
}

int VoteFile::recordCount(std::uint64_t& count) const {
  struct stat status {};
  if (sys::retryInterrupted([&] { return ::fstat(fd_, &status); }) != 0) return errno;
  count = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) / kVoteRecordSize : 0;
  return 0;
}

int VoteFile::readSome(std::uint8_t* into, std::size_t wanted, std::size_t& got) {
  ssize_t read = sys::retryInterrupted([&] { return ::read(fd_, into, wanted); });
  if (read < 0) return errno;
  got = static_cast<std::size_t>(read);
  return 0;
}

int VoteFile::close() {
  int fd = fd_;
  fd_ = -1;
  // The descriptor is released even when close reports an error, so it is
  // never closed twice (POSIX leaves that open for a close a signal cuts
  // short; Linux, the BSDs and macOS release it); a signal that interrupts
  // it is no failure, as the file was only read.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace votes
