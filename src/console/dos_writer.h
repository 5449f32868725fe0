// The PC console's way of writing text, turned into bytes for a terminal.
//
// The console keeps the cursor column itself (DosCursor) rather than trusting
// the terminal's, and ends a full row with a carriage return and line feed at
// once, so the terminal's deferred wrap never shows. Every byte but the four
// DOS controls is drawn as its code page 437 glyph, so no byte of a text can
// reach the terminal as a control character.
#pragma once

#include <string>
#include <string_view>

#include "console/dos_cursor.h"

namespace console {

class DosWriter {
 public:
  explicit DosWriter(int columns = 80) : cursor_(columns) {}

  // The screen's width from now on; less than 1 counts as 1.
  void setColumns(int columns) { cursor_.setColumns(columns); }
  int columns() const { return cursor_.columns(); }
  // The cursor's column, 0 at the left edge.
  int column() const { return cursor_.column(); }
  // Where the cursor stands after the screen was cleared.
  void home() { cursor_.home(); }

  // Appends to `out` the terminal bytes that show `text` at the cursor.
  void write(std::string_view text, std::string& out);
  // `text` followed by a carriage return and a line feed.
  void writeLine(std::string_view text, std::string& out);

 private:
  DosCursor cursor_;
};

}  // namespace console
