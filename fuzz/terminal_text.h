// What the fuzz targets accept as bytes fit to send to the terminal, and the
// column a terminal's cursor ends up in after them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzz {

// Puts the code points of `bytes` into `codePoints` (reusing its storage), or
// returns false when the bytes are not well-formed UTF-8: stray continuation
// bytes, cut-off sequences, overlong forms, surrogates, values past U+10FFFF.
inline bool decodeUtf8(std::string_view bytes, std::vector<char32_t>& codePoints) {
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

// The four C0 controls that the DOS writer sends on purpose.
inline bool isActingControl(char32_t codePoint) {
  return codePoint == '\a' || codePoint == '\b' || codePoint == '\n' || codePoint == '\r';
}

// A code point that a terminal draws as one cell rather than acts on: not C0,
// not DEL, not C1.
inline bool isDrawn(char32_t codePoint) {
  return codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint <= 0x9F);
}

// True when every code point is drawn or is one of the acting controls: no
// ESC, no other C0, no DEL and no C1 (0x9B alone would start a CSI sequence).
inline bool onlyDrawnOrActing(const std::vector<char32_t>& codePoints) {
  for (char32_t codePoint : codePoints) {
    if (!isDrawn(codePoint) && !isActingControl(codePoint)) return false;
  }
  return true;
}

// The cursor column of a terminal `width` cells wide, starting at `column`,
// after it was sent `codePoints` (all drawn or acting). Nothing when a glyph
// lands past the right edge, which would mean the writer let the terminal wrap
// on its own.
inline std::optional<int> columnAfter(const std::vector<char32_t>& codePoints, int column,
                                      int width) {
  for (char32_t codePoint : codePoints) {
    if (codePoint == '\r') {
      column = 0;
    } else if (codePoint == '\b') {
      if (column > 0) --column;
    } else if (isDrawn(codePoint)) {
      if (column >= width) return std::nullopt;
      ++column;
    }
  }
  return column;
}

}  // namespace fuzz
