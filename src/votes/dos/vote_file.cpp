// The vote file under DOS, through DOS's file calls (console/dos/dos_calls.h).
// Each record is read with a read of its own when it is listed
// (kMostRecordsPerRead is 1), so that a file the board cuts meanwhile is seen
// by the read at the time.
#include "votes/vote_file.h"

#include "system/dos/dos_calls.h"

namespace votes {
namespace {

namespace dos = sys::dos;

// Read and write access (2), shared with every other opener (deny none,
// 40h), so that the board can keep the file open under SHARE. Sharing modes
// need DOS 3.0 or later.
constexpr std::uint8_t kReadWriteDenyNone = 0x42;

}  // namespace

VoteFile::~VoteFile() {
  if (handle_ != 0) static_cast<void>(dos::closeFile(handle_));
}

int VoteFile::open() {
  std::uint16_t handle = 0;
  if (int error = dos::openFile(kVoteFileName, kReadWriteDenyNone, handle); error != 0) {
    return error;
  }
  handle_ = handle;
  return 0;
}

int VoteFile::recordCount(std::uint64_t& count) const {
  // DOS has no size of an open file but the end's position: seek there and back.
  std::uint32_t position = 0;
  std::uint32_t size = 0;
  std::uint32_t back = 0;
  if (int error = dos::seekFile(handle_, dos::SeekFrom::current, 0, position);
      error != 0) {
    return error;
  }
  if (int error = dos::seekFile(handle_, dos::SeekFrom::end, 0, size); error != 0)
    return error;
  if (int error = dos::seekFile(handle_, dos::SeekFrom::start, position, back);
      error != 0) {
    return error;
  }
  count = size / kVoteRecordSize;
  return 0;
}

int VoteFile::readSome(std::uint8_t* into, std::size_t wanted, std::size_t& got) {
  // At most one record is wanted at a time: it fits the 16-bit count.
  std::uint16_t read = 0;
  if (int error = dos::readFile(handle_, into, static_cast<std::uint16_t>(wanted), read);
      error != 0) {
    return error;
  }
  got = read;
  return 0;
}

int VoteFile::close() {
  std::uint16_t handle = handle_;
  // Released even when the close reports an error, so it is never closed twice.
  handle_ = 0;
  return dos::closeFile(handle);
}

}  // namespace votes
