// The reader of the vote file: open, count, read in order, close.
//
// Every operation returns 0 on success or an error number: the system's own
// for the failed call (errno on POSIX, GetLastError on Windows, the DOS
// error code on DOS), or kShortRecord for a record that could not be read
// whole. The file is opened for reading and writing, as the board software
// expects of its users, but it is never written, truncated or locked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "votes/vote_record.h"

namespace votes {

inline constexpr int kShortRecord = 100;
// What open() returns when a signal came before the open was done (the file
// is held by another process's lease, or on a file system that makes opens
// wait): no error, and no platform gives it as one. The caller acts on what
// the signal asked for and opens again. Only POSIX gives it.
inline constexpr int kOpenInterrupted = -1;
inline constexpr char kVoteFileName[] = "NUVVOTES.DAT";

// The most records one read of the file fetches. DOS reads each record on
// its own when it is listed: its file system reads ahead for itself.
// Elsewhere the records are read into a buffer that starts on a cache line:
// the system's copy into a buffer four bytes off one runs at a third of the
// speed, and the copy is most of a read.
#if defined(VOTELIST_DOS)
inline constexpr std::size_t kMostRecordsPerRead = 1;
inline constexpr std::size_t kReadBufferAlignment = 1;
#else
inline constexpr std::size_t kMostRecordsPerRead = 64;
inline constexpr std::size_t kReadBufferAlignment = 64;
#endif

class VoteFile {
 public:
  VoteFile() = default;
  VoteFile(const VoteFile&) = delete;
  VoteFile& operator=(const VoteFile&) = delete;
  ~VoteFile();  // releases a file still open, without reporting

  // Opens the existing NUVVOTES.DAT in the current directory; 0, an error
  // number, or kOpenInterrupted.
  [[nodiscard]] int open();
  // The number of whole records the file holds now; the read position stays.
  [[nodiscard]] int recordCount(std::uint64_t& count) const;

  // Reads the record at the read position and moves on by one record.
  //
  // Each record is read from the file when it is asked for, so a change the
  // board makes meanwhile is seen. `recordsSureToFollow` says how many of the
  // records after this one will be asked for at once, with no wait between
  // (their keys are already typed): only those may be fetched in the same
  // read.
  [[nodiscard]] int readNext(VoteRecord& record, std::size_t recordsSureToFollow = 0);

  [[nodiscard]] int close();

 private:
  bool nextRecordFetched() const { return end_ - start_ >= kVoteRecordSize; }
  [[nodiscard]] int fetch(std::size_t records);
  // One read of the platform's own into `into`, of at most `wanted` bytes;
  // `got` is 0 at the end of the file.
  [[nodiscard]] int readSome(std::uint8_t* into, std::size_t wanted, std::size_t& got);

#if defined(VOTELIST_DOS)
  std::uint16_t handle_ = 0;  // the DOS file handle; 0 while closed
#elif defined(_WIN32)
  void* handle_ = nullptr;  // the file's HANDLE; null while closed
#else
  int fd_ = -1;
#endif
  using ReadBuffer = std::array<std::uint8_t, kVoteRecordSize * kMostRecordsPerRead>;
  alignas(kReadBufferAlignment) ReadBuffer buffer_;
  std::size_t start_ = 0;  // the next record's first byte in buffer_
  std::size_t end_ = 0;    // one past the last byte fetched
};

}  // namespace votes
