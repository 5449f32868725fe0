// What the fuzz targets accept as bytes fit to send to the terminal, and the
// column a terminal's cursor ends up in after them: code points, as the
// tests' UTF-8 codec (utf8.h) decodes them.
#pragma once

#include <optional>
#include <string>

#include "utf8.h"

namespace fuzz {

// The four C0 controls that the PC terminal writer sends on purpose.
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
inline bool onlyDrawnOrActing(std::u32string_view codePoints) {
  for (char32_t codePoint : codePoints) {
    if (!isDrawn(codePoint) && !isActingControl(codePoint)) return false;
  }
  return true;
}

// The cursor column of a terminal `width` cells wide, starting at `column`,
// after it was sent `codePoints` (all drawn or acting). Nothing when a glyph
// lands past the right edge, which would mean the writer let the terminal wrap
// on its own.
inline std::optional<int> columnAfter(std::u32string_view codePoints, int column, int width) {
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
