// The PC console's way of writing text, turned into bytes for a terminal.
//
// The console keeps the cursor column itself (PcCursor) rather than trusting
// the terminal's, and ends a full row with a carriage return and line feed at
// once, so the terminal's deferred wrap never shows. Every byte but the four
// the PC acts on (isPcControl) is drawn as its code page 437 glyph, so no
// byte of a text can reach the terminal as a control character.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/pc_cursor.h"

namespace console {

class PcTerminalWriter {
 public:
  explicit PcTerminalWriter(int columns = 80) : cursor_(columns) {}

  // The most bytes that writing, or writing as a line, a text of `textBytes`
  // bytes puts out: a three-byte glyph and a row's line end for each byte,
  // the line's own end, and the padding of a glyph copied as one word.
  static constexpr std::size_t mostBytesFor(std::size_t textBytes) { return textBytes * 5 + 2 + 4; }

  // The screen's width from now on; less than 1 counts as 1.
  void setColumns(int columns) { cursor_.setColumns(columns); }
  int columns() const { return cursor_.columns(); }
  // The cursor's column, 0 at the left edge.
  int column() const { return cursor_.column(); }
  // Where the cursor stands after the screen was cleared.
  void home() { cursor_.home(); }

  // Puts at `out` the terminal bytes that show `text` at the cursor and
  // returns their end; `out` has room for mostBytesFor(text.size()).
  char* write(std::string_view text, char* out);
  // `text` followed by a carriage return and a line feed.
  char* writeLine(std::string_view text, char* out) {
    out = write(text, out);
    cursor_.home();
    *out++ = '\r';
    *out++ = '\n';
    return out;
  }

 private:
  PcCursor cursor_;
};

}  // namespace console
