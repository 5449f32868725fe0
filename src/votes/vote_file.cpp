#include "votes/vote_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace votes {

VoteFile::~VoteFile() {
  if (fd_ >= 0) ::close(fd_);
}

int VoteFile::open() {
  int fd = ::open(kVoteFileName, O_RDWR | O_NOCTTY | O_CLOEXEC);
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

int VoteFile::readNext(VoteRecord& record) {
  // A read may return less than asked (the file is changing under us, or the
  // file system splits it); keep reading until the record is whole or the file
  // ends.
  std::size_t filled = 0;
  while (filled < buffer_.size()) {
    ssize_t got = ::read(fd_, buffer_.data() + filled, buffer_.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return kShortRecord;
    filled += static_cast<std::size_t>(got);
  }
  decodeVoteRecord(buffer_, record);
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
