#include "votes/vote_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace votes {

VoteFile::VoteFile(const ReadAhead* readAhead)
    : readAhead_(readAhead), buffer_(kVoteRecordSize * kMostRecordsPerRead, 0) {}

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
  if (!nextRecordFetched()) {
    std::size_t ahead =
        readAhead_ != nullptr ? readAhead_->recordsSureToFollow(kMostRecordsPerRead - 1) : 0;
    if (int error = fetch(1 + std::min(ahead, kMostRecordsPerRead - 1)); error != 0) {
      return error;
    }
  }
  decodeVoteRecord(std::span<const std::uint8_t, kVoteRecordSize>(buffer_.data() + start_,
                                                                  kVoteRecordSize),
                   record);
  start_ += kVoteRecordSize;
  return 0;
}

int VoteFile::fetch(std::size_t records) {
  // Keep the start of a record that an earlier read cut off, and read on
  // from there; a read may return less than asked (the file is changing under
  // us, or the file system splits it), so read until one record is whole or
  // the file ends.
  std::size_t kept = end_ - start_;
  std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  start_ = 0;
  end_ = kept;
  std::size_t wanted = records * kVoteRecordSize;
  while (end_ < kVoteRecordSize) {
    ssize_t got = ::read(fd_, buffer_.data() + end_, wanted - end_);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return kShortRecord;
    end_ += static_cast<std::size_t>(got);
  }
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
