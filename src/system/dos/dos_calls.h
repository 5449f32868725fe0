// The DOS calls (int 21h) that more than one part of the DOS build makes,
// written once: the vote file's reader, the console's vectors and break
// check, the report's standard output and the end of the process, and the
// DOS tests' runner and the DOS benchmark's programs. Each call that can
// fail returns 0 or DOS's error number (int 21h sets the carry flag and
// gives the number in AX). The start-up code's calls are 8086 code of their
// own (app/dos/startup.cpp), made before the processor is known to run the
// rest.
#pragma once

#include <cstdint>

namespace sys::dos {

// A segment and an offset: an interrupt's handler, or a far address.
struct FarPointer {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
  friend bool operator==(const FarPointer&, const FarPointer&) = default;
};

// The segment the program runs in, which DOS gave it: CS, and DS, ES and SS.
inline std::uint16_t codeSegment() {
  std::uint16_t segment;
  asm("movw %%cs, %w0" : "=r"(segment));
  return segment;
}

// ------------------------------------------------------------ files

enum class SeekFrom : std::uint8_t { start = 0, current = 1, end = 2 };

// AH=3Dh: opens an existing file with `mode`, its access and sharing.
inline int openFile(const char* name, std::uint8_t mode, std::uint16_t& handle) {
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

// AH=3Fh or 40h, `function`: one read into `buffer`, or one write from it, of
// at most `size` bytes; `done` is how many went.
inline int transferFile(std::uint8_t function, std::uint16_t handle, const void* buffer,
                        std::uint16_t size, std::uint16_t& done) {
  std::uint16_t result = 0;
  bool failed = false;
  asm volatile("int $0x21"
               : "=a"(result), "=@ccc"(failed)
               : "a"(std::uint16_t(function << 8)), "b"(handle), "c"(size), "d"(buffer)
               : "memory");
  if (failed) return result;
  done = result;
  return 0;
}

// AH=3Fh: one read of at most `wanted` bytes; `got` is 0 at the end.
inline int readFile(std::uint16_t handle, void* into, std::uint16_t wanted, std::uint16_t& got) {
  return transferFile(0x3F, handle, into, wanted, got);
}

// AH=40h: one write of `size` bytes; `written` may be fewer (a full disk).
// A write of no bytes cuts the file at its position.
inline int writeFile(std::uint16_t handle, const void* from, std::uint16_t size,
                     std::uint16_t& written) {
  return transferFile(0x40, handle, from, size, written);
}

// AH=42h: moves the file position; `position` is where it ends up.
inline int seekFile(std::uint16_t handle, SeekFrom from, std::uint32_t distance,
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

// AH=3Eh.
inline int closeFile(std::uint16_t handle) {
  std::uint16_t result = 0;
  bool failed = false;
  asm volatile("int $0x21"
               : "=a"(result), "=@ccc"(failed)
               : "a"(std::uint16_t(0x3E00)), "b"(handle));
  return failed ? result : 0;
}

// ------------------------------------------------------------ vectors and the break check

// AH=35h: the vector, in ES:BX.
inline FarPointer interruptVector(std::uint8_t number) {
  FarPointer vector;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
               : "=b"(vector.offset), "=r"(vector.segment)
               : "a"(std::uint16_t(0x3500 | number))
               : "cc");
  return vector;
}

// AH=25h: the vector from DS:DX.
inline void setInterruptVector(std::uint8_t number, FarPointer to) {
  asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(std::uint16_t(0x2500 | number)), "r"(to.segment), "d"(to.offset)
               : "cc", "memory");
}

// AX=3300h and 3301h: DOS's break check (BREAK), 0 off and 1 on.
inline std::uint8_t breakCheck() {
  std::uint16_t state;
  asm volatile("int $0x21" : "=d"(state) : "a"(std::uint16_t(0x3300)) : "cc");
  return static_cast<std::uint8_t>(state & 0xFFu);
}

inline void setBreakCheck(std::uint8_t state) {
  asm volatile("int $0x21"
               :
               : "a"(std::uint16_t(0x3301)), "d"(std::uint16_t{state})
               : "cc", "memory");
}

// ------------------------------------------------------------ the end

// AH=4Ch: ends the process running now with `status`, which ERRORLEVEL and
// the parent's AH=4Dh show.
[[noreturn]] inline void exitProcess(std::uint8_t status) {
  asm volatile("int $0x21" : : "a"(std::uint16_t(0x4C00 | status)) : "memory");
  __builtin_unreachable();
}

}  // namespace sys::dos
