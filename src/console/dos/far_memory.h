// Memory outside the program's own segment, reached through FS: the BIOS
// data area and video memory. gcc's code takes DS, ES and SS to be the
// program's segment, and never uses FS, so FS is loaded for each access.
#pragma once

#include <cstdint>

namespace console {

// The BIOS data area, and where in it the console finds the text mode.
inline constexpr std::uint16_t kBiosDataSegment = 0x0040;
inline constexpr std::uint16_t kBiosVideoMode = 0x49;   // byte
inline constexpr std::uint16_t kBiosColumns = 0x4A;     // word
inline constexpr std::uint16_t kBiosPageOffset = 0x4E;  // word: the page's start in video memory
inline constexpr std::uint16_t kBiosCursorPositions = 0x50;  // a word per page: column, then row
inline constexpr std::uint16_t kBiosActivePage = 0x62;       // byte
inline constexpr std::uint16_t kBiosTickCount = 0x6C;        // dword: 18.2 ticks a second
inline constexpr std::uint16_t kBiosRowsLessOne = 0x84;      // byte, EGA and later; 0 before
inline constexpr std::uint16_t kBiosKeyboardFlags3 = 0x96;   // byte; bit 4: enhanced keyboard

inline std::uint8_t peekFarByte(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(std::uint32_t{offset}));
  return value;
}

inline std::uint16_t peekFarWord(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "r"(segment), "r"(std::uint32_t{offset}));
  return value;
}

inline void pokeFarWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%2)"
               :
               : "r"(segment), "r"(value), "r"(std::uint32_t{offset}));
}

}  // namespace console
