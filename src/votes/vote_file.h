// The reader of the vote file: open, count, read in order, close.
//
// Every operation returns 0 on success or an error number: the errno of the
// failed call (GetLastError on Windows), or kShortRecord for a record that could not be read whole.
// The file is opened for reading and writing, as the board software expects
// of its users, but it is never written, truncated or locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "votes/vote_record.h"

namespace votes {

inline constexpr int kShortRecord = 100;
inline constexpr const char* kVoteFileName = "NUVVOTES.DAT";
// The most records one read of the file fetches.
inline constexpr std::size_t kMostRecordsPerRead = 64;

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
  //
  // Each record is read from the file when it is asked for, so a change the
  // board makes meanwhile is seen. Only when the caller knows that it will
  // ask for the next `recordsAhead` records at once, with no wait between,
  // are they fetched in the same system call.
  int readNext(VoteRecord& record, std::size_t recordsAhead = 0);
  // Whether the next record was already fetched with an earlier one.
  bool nextRecordFetched() const { return end_ - start_ >= kVoteRecordSize; }

  int close();

 private:
  int fetch(std::size_t records);

#ifdef _WIN32
  void* handle_ = nullptr;  // the file's HANDLE; null while closed
#else
  int fd_ = -1;
#endif
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;  // the next record's first byte in buffer_
  std::size_t end_ = 0;    // one past the last byte fetched
};

}  // namespace votes
