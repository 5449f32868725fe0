// The DOS calls the vote file is read with, each returning 0 or DOS's
// error number (int 21h sets the carry flag and gives the number in AX).
#pragma once

#include <cstdint>

namespace votes::dos {

// Read and write access (2), shared with every other opener (deny none,
// 40h), so that the board can keep the file open under SHARE. Sharing modes
// need DOS 3.0 or later.
inline constexpr std::uint8_t kReadWriteDenyNone = 0x42;

enum class SeekFrom : std::uint8_t { start = 0, current = 1, end = 2 };

// int 21h AH=3Dh: opens an existing file.
inline int openExisting(const char* name, std::uint8_t mode, std::uint16_t& handle) {
  std::uint16_t result = 0;
  bool failed = false;
  asm volatile("int $0x21"
               : "=a"(result), "=@ccc"(failed)
               : "a"(std::uint16_t(0x3D00 | mode)), "d"(name)
               : "memory");
  if (failed) return result;
  handle = result;
  return 0;
}

// int 21h AH=42h: moves the file position; `position` is where it ends up.
inline int seek(std::uint16_t handle, SeekFrom from, std::uint32_t distance,
                std::uint32_t& position) {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  bool failed = false;
  asm volatile("int $0x21"
               : "=a"(low), "=d"(high), "=@ccc"(failed)
               : "a"(std::uint16_t(0x4200 | static_cast<std::uint8_t>(from))), "b"(handle),
                 "c"(std::uint16_t(distance >> 16)), "d"(std::uint16_t(distance & 0xFFFFu)));
  if (failed) return low;
  position = std::uint32_t{high} << 16 | low;
  return 0;
}

// int 21h AH=3Fh: one read of at most `wanted` bytes; `got` is 0 at the end.
inline int read(std::uint16_t handle, void* into, std::uint16_t wanted, std::uint16_t& got) {
  std::uint16_t result = 0;
  bool failed = false;
  asm volatile("int $0x21"
               : "=a"(result), "=@ccc"(failed)
               : "a"(std::uint16_t(0x3F00)), "b"(handle), "c"(wanted), "d"(into)
               : "memory");
  if (failed) return result;
  got = result;
  return 0;
}

// int 21h AH=3Eh.
inline int close(std::uint16_t handle) {
  std::uint16_t result = 0;
  bool failed = false;
  asm volatile("int $0x21"
               : "=a"(result), "=@ccc"(failed)
               : "a"(std::uint16_t(0x3E00)), "b"(handle));
  return failed ? result : 0;
}

}  // namespace votes::dos
