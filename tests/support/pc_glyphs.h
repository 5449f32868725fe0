// What the PC's screen shows for each byte, as UTF-8, from sources apart from
// the program's own glyph table: the PC's pictographs for the controls, and
// the C library's IBM437 converter for the upper half. The tests build the
// bytes they expect from it.
//
// Header-only, like the UTF-8 codec it encodes with; it needs the C
// library's iconv, so the POSIX tests use it.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "pc_cursor_rule.h"
#include "utf8.h"

namespace test_support {

// The PC's pictographs for 0x01-0x1F (0x00 is a blank); no character set
// converter gives them, as they are controls everywhere but on the PC's screen.
inline constexpr char32_t kPcPictographs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// What the PC's screen shows for `byte`, as UTF-8.
inline std::string pcGlyph(unsigned char byte) {
  if (byte < 0x20) return utf8(kPcPictographs[byte]);
  if (byte == 0x7F) return utf8(0x2302);
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  static iconv_t converter = ::iconv_open("UTF-8", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<no IBM437 converter>";
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inAt = in;
  char* outAt = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  if (::iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
    return "<unconverted>";
  }
  return std::string(out, sizeof out - outLeft);
}

// The glyphs of every byte of `bytes`, none acted on.
inline std::string pcGlyphs(std::string_view bytes) {
  std::string out;
  for (char byte : bytes) out += pcGlyph(static_cast<unsigned char>(byte));
  return out;
}

// The terminal bytes that show `text` as one line written on the PC's
// console `columns` wide, from the left edge, by the cursor rule
// (pc_cursor_rule.h), and end it with a carriage return and a line feed.
inline std::string pcLineBytes(std::string_view text, int columns) {
  std::string out;
  pcTextBytes(text, columns, 0, out, pcGlyph);
  return out + "\r\n";
}

}  // namespace test_support
