// The reading of records, the same on every platform; the platform's own
// calls (open, size, one read, close) are in posix/, windows/ and dos/.
#include "votes/vote_file.h"

#include <algorithm>
#include <span>

namespace votes {

int VoteFile::readNext(VoteRecord& record, std::size_t recordsSureToFollow) {
  if (!nextRecordFetched()) {
    std::size_t ahead = std::min(recordsSureToFollow, kMostRecordsPerRead - 1);
    if (int error = fetch(1 + ahead); error != 0) return error;
  }
  decodeVoteRecord(
      std::span<const std::uint8_t, kVoteRecordSize>(buffer_.data() + start_, kVoteRecordSize),
      record);
  start_ += kVoteRecordSize;
  return 0;
}

int VoteFile::fetch(std::size_t records) {
  // Keep the start of a record that an earlier read cut off, and read on
  // from there; a read may return less than asked (the file is changing under
  // us, or the file system splits it), so read until one record is whole or
  // the file ends.
  std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
  end_ -= start_;
  start_ = 0;
  std::size_t wanted = records * kVoteRecordSize;
  while (end_ < kVoteRecordSize) {
    std::size_t got = 0;
    if (int error = readSome(buffer_.data() + end_, wanted - end_, got); error != 0) {
      return error;
    }
    if (got == 0) return kShortRecord;
    end_ += got;
  }
  return 0;
}

}  // namespace votes
