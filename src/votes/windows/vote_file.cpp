// The vote file's own calls on Windows.
#include "votes/vote_file.h"

#include <windows.h>

#include <array>
#include <cstddef>

#include "system/windows/error_number.h"

namespace votes {

namespace {

// Windows's error numbers are small; the ones DOS had (2, 3, 5, 6, 32, ...)
// mean the same things.
HANDLE fileHandle(void* handle) { return static_cast<HANDLE>(handle); }

}  // namespace

VoteFile::~VoteFile() {
  if (handle_ != nullptr) ::CloseHandle(fileHandle(handle_));
}

int VoteFile::open() {
  // The name is ASCII: widened byte by byte, with its terminating zero.
  std::array<wchar_t, sizeof kVoteFileName> name{};
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    name[i] = static_cast<wchar_t>(kVoteFileName[i]);
  // Read and write access as the board's users have it; sharing both, so
  // that the board can go on writing the file while it is listed.
  HANDLE file =
      ::CreateFileW(name.data(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return sys::lastErrorNumber();
  handle_ = file;
  return 0;
}

int VoteFile::recordCount(std::uint64_t& count) const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(fileHandle(handle_), &size)) return sys::lastErrorNumber();
  count = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) / kVoteRecordSize : 0;
  return 0;
}

int VoteFile::readSome(std::uint8_t* into, std::size_t wanted, std::size_t& got) {
  // A fetch is at most kMostRecordsPerRead records: the count fits a DWORD.
  DWORD read = 0;
  if (!::ReadFile(fileHandle(handle_), into, static_cast<DWORD>(wanted), &read, nullptr)) {
    return sys::lastErrorNumber();
  }
  got = read;
  return 0;
}

int VoteFile::close() {
  HANDLE file = fileHandle(handle_);
  // Released even when CloseHandle reports an error, so never closed twice.
  handle_ = nullptr;
  if (!::CloseHandle(file)) return sys::lastErrorNumber();
  return 0;
}

}  // namespace votes
