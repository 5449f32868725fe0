// The vote file's own calls on POSIX.
#include "votes/vote_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix/retry.h"

namespace votes {

VoteFile::~VoteFile() {
  if (fd_ >= 0) ::close(fd_);
}

int VoteFile::open() {
  int fd =
      posix::retryInterrupted([] { return ::open(kVoteFileName, O_RDWR | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) return errno;
  fd_ = fd;
  return 0;
}

int VoteFile::recordCount(std::uint64_t& count) const {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return errno;
  count = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) / kVoteRecordSize : 0;
  return 0;
}

int VoteFile::readSome(std::uint8_t* into, std::size_t wanted, std::size_t& got) {
  ssize_t read = posix::retryInterrupted([&] { return ::read(fd_, into, wanted); });
  if (read < 0) return errno;
  got = static_cast<std::size_t>(read);
  return 0;
}

int VoteFile::close() {
  int fd = fd_;
  fd_ = -1;
  // The descriptor is released even when close reports an error, so it is
  // never closed twice.
  if (::close(fd) != 0) return errno;
  return 0;
}

}  // namespace votes
