// UTF-8 as the tests, the fuzz targets and the benchmarks read and write it:
// one codec of their own, apart from the program's, so that what the program
// writes is checked against something it did not make itself.
//
// Header-only, so that any build (the fuzz targets' sanitized clang build too)
// can use it with nothing more than its include directory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// Appends `codePoint` (at most U+10FFFF) to `out` in UTF-8.
inline void appendUtf8(std::string& out, char32_t codePoint) {
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (codePoint < 0x80) {
    out += byte(codePoint);
  } else if (codePoint < 0x800) {
    out += byte(0xC0 | (codePoint >> 6));
    out += byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += byte(0xE0 | (codePoint >> 12));
    out += byte(0x80 | ((codePoint >> 6) & 0x3F));
    out += byte(0x80 | (codePoint & 0x3F));
  } else {
    out += byte(0xF0 | (codePoint >> 18));
    out += byte(0x80 | ((codePoint >> 12) & 0x3F));
    out += byte(0x80 | ((codePoint >> 6) & 0x3F));
    out += byte(0x80 | (codePoint & 0x3F));
  }
}

inline std::string utf8(char32_t codePoint) {
  std::string out;
  appendUtf8(out, codePoint);
  return out;
}

// Puts the code points of `bytes` into `codePoints` (reusing its storage), or
// returns false when the bytes are not well-formed UTF-8: stray continuation
// bytes, cut-off sequences, overlong forms, surrogates, values past U+10FFFF.
inline bool decodeUtf8(std::string_view bytes, std::u32string& codePoints) {
  codePoints.clear();
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, value = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, value = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, value = lead & 0x07u, smallest = 0x10000;
    } else {
      return false;
    }
    if (bytes.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      auto next = static_cast<unsigned char>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    codePoints.push_back(value);
    at += length;
  }
  return true;
}

// The code points of `bytes`, or nothing if they are not well-formed UTF-8.
inline std::optional<std::u32string> decodeUtf8(std::string_view bytes) {
  std::u32string codePoints;
  if (!decodeUtf8(bytes, codePoints)) return std::nullopt;
  return codePoints;
}

}  // namespace test_support
