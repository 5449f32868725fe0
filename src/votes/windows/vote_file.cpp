#include "votes/vote_file.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace votes {

namespace {

HANDLE fileHandle(void* handle) { return static_cast<HANDLE>(handle); }

// The error number of the call that just failed. Windows's numbers are
// small; the ones DOS had (2, 3, 5, 6, 32, ...) mean the same things.
int lastError() { return static_cast<int>(::GetLastError()); }

}  // namespace

VoteFile::~VoteFile() {
  if (handle_ != nullptr) ::CloseHandle(fileHandle(handle_));
}

int VoteFile::open() {
  const std::string narrowName = kVoteFileName;
  const std::wstring name(narrowName.begin(), narrowName.end());  // the name is ASCII
  // Read and write access as the board's users have it; sharing both, so
  // that the board can go on writing the file while it is listed.
  HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError();
  handle_ = file;
  buffer_.assign(kVoteRecordSize * kMostRecordsPerRead, 0);
  return 0;
}

int VoteFile::recordCount(std::uint64_t& count) const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(fileHandle(handle_), &size)) return lastError();
  count = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) / kVoteRecordSize : 0;
  return 0;
}

int VoteFile::readNext(VoteRecord& record, std::size_t recordsAhead) {
  if (!nextRecordFetched()) {
    if (int error = fetch(1 + std::min(recordsAhead, kMostRecordsPerRead - 1)); error != 0) {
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
  // As on POSIX: keep the cut-off start of a record and read on until one
  // record is whole or the file ends.
  std::size_t kept = end_ - start_;
  std::memmove(buffer_.data(), buffer_.data() + start_, kept);
  start_ = 0;
  end_ = kept;
  std::size_t wanted = records * kVoteRecordSize;
  while (end_ < kVoteRecordSize) {
    DWORD got = 0;
    if (!::ReadFile(fileHandle(handle_), buffer_.data() + end_, static_cast<DWORD>(wanted - end_),
                    &got, nullptr)) {
      return lastError();
    }
    if (got == 0) return kShortRecord;
    end_ += got;
  }
  return 0;
}

int VoteFile::close() {
  HANDLE file = fileHandle(handle_);
  // Released even when CloseHandle reports an error, so never closed twice.
  handle_ = nullptr;
  if (!::CloseHandle(file)) return lastError();
  return 0;
}

}  // namespace votes
