#include "vote_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "system/posix/retry.h"

namespace tools {
namespace {

int writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    // In pieces that fit the unsigned count Windows's write takes.
    const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 16));
    auto written = sys::retryInterrupted([&] { return ::write(fd, bytes, piece); });
    if (written < 0) return errno;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

#ifdef _WIN32
// Windows's C library would write each byte 10 as 13 10 without O_BINARY;
// its handles are not inherited anyway.
constexpr int kNoTranslationNoInheritance = O_BINARY;
#else
constexpr int kNoTranslationNoInheritance = O_CLOEXEC;
#endif

}  // namespace

int writeVoteFile(const std::string& path, std::span<const votes::VoteRecordBytes> records,
                  std::size_t tailBytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kNoTranslationNoInheritance, 0644);
  if (fd < 0) return errno;
  int error = 0;
  for (const votes::VoteRecordBytes& record : records) {
    error = writeAll(fd, record.data(), record.size());
    if (error != 0) break;
  }
  if (error == 0 && tailBytes > 0) {
    std::vector<std::uint8_t> tail(tailBytes, 0xEE);
    error = writeAll(fd, tail.data(), tail.size());
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace tools
