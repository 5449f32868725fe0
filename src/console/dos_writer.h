// The PC console's way of writing text, turned into bytes for a terminal.
//
// The console keeps the cursor column itself rather than trusting the
// terminal's: a glyph written in the last column moves the cursor to the start
// of the next row at once (the PC has no deferred wrap), so a line that fills
// a row exactly is followed by an empty row. Bytes 7, 8, 10 and 13 act; every
// other byte is drawn as its code page 437 glyph, so no byte of a text can
// reach the terminal as a control character.
#pragma once

#include <string>
#include <string_view>

namespace console {

class DosWriter {
 public:
  explicit DosWriter(int columns = 80) { setColumns(columns); }

  // The screen's width from now on; less than 1 counts as 1.
  void setColumns(int columns);
  int columns() const { return columns_; }
  // The cursor's column, 0 at the left edge.
  int column() const { return column_; }
  // Where the cursor stands after the screen was cleared.
  void home() { column_ = 0; }

  // Appends to `out` the terminal bytes that show `text` at the cursor.
  void write(std::string_view text, std::string& out);
  // `text` followed by a carriage return and a line feed.
  void writeLine(std::string_view text, std::string& out);

 private:
  int columns_ = 80;
  int column_ = 0;
};

}  // namespace console
