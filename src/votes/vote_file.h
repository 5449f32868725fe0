// The reader of the vote file: open, count, read in order, close.
//
// Every operation returns 0 on success or an error number: the errno of the
// failed call, or kShortRecord for a record that could not be read whole.
// The file is opened for reading and writing, as the board software expects
// of its users, but it is never written, truncated or locked.
#pragma once

#include <array>
#include <cstdint>

#include "votes/vote_record.h"

namespace votes {

inline constexpr int kShortRecord = 100;
inline constexpr const char* kVoteFileName = "NUVVOTES.DAT";

class VoteFile {
 public:
  VoteFile() = default;
  VoteFile(const VoteFile&) = delete;
  VoteFile& operator=(const VoteFile&) = delete;
  ~VoteFile();  // releases a file still open, without reporting

  // Opens the existing NUVVOTES.DAT in the current directory.
  int open();
  // The number of whole records the file holds now; the read position stays.
  int recordCount(std::uint64_t& count) const;
  // Reads the record at the read position and moves on by one record.
  int readNext(VoteRecord& record);
  int close();

 private:
  int fd_ = -1;
  std::array<std::uint8_t, kVoteRecordSize> buffer_{};
};

}  // namespace votes
