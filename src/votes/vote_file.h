// The reader of the vote file: open, count, read in order, close.
//
// Every operation returns 0 on success or an error number: the system's own
// for the failed call (errno, or GetLastError on Windows), or kShortRecord
// for a record that could not be read whole.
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

// Who knows how many of the records after the one asked for will be asked
// for at once, with no wait between (the listing, from the keys already
// typed): only those may be fetched in the same system call.
class ReadAhead {
 public:
  // How many of the next records, up to `limit`, are sure to follow at once.
  [[nodiscard]] virtual std::size_t recordsSureToFollow(std::size_t limit) const = 0;

 protected:
  ~ReadAhead() = default;
};

class VoteFile {
 public:
  // The buffer is taken here, so that no read needs memory. Without
  // `readAhead`, every record is read on its own.
  explicit VoteFile(const ReadAhead* readAhead = nullptr);
  VoteFile(const VoteFile&) = delete;
  VoteFile& operator=(const VoteFile&) = delete;
  ~VoteFile();  // releases a file still open, without reporting

  // Opens the existing NUVVOTES.DAT in the current directory.
  [[nodiscard]] int open();
  // The number of whole records the file holds now; the read position stays.
  [[nodiscard]] int recordCount(std::uint64_t& count) const;

  // Reads the record at the read position and moves on by one record.
  //
  // Each record is read from the file when it is asked for, so a change the
  // board makes meanwhile is seen. Only the records the ReadAhead says are
  // sure to follow at once are fetched in the same system call.
  [[nodiscard]] int readNext(VoteRecord& record);

  [[nodiscard]] int close();

 private:
  bool nextRecordFetched() const { return end_ - start_ >= kVoteRecordSize; }
  [[nodiscard]] int fetch(std::size_t records);
  // One read of the platform's own into `into`, of at most `wanted` bytes;
  // `got` is 0 at the end of the file.
  [[nodiscard]] int readSome(std::uint8_t* into, std::size_t wanted, std::size_t& got);

  const ReadAhead* readAhead_;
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
