// The PC console's cursor column, and what each byte of text does to it:
// the one rule every platform's writer follows.
//
// A glyph written in the last column moves the cursor to the start of the
// next row at once (the PC has no deferred wrap), so a line that fills a row
// exactly is followed by an empty row. Bytes 7, 8, 10 and 13 act; every other
// byte is drawn as its code page 437 glyph.
#pragma once

#include <cstdint>

namespace console {

// What one byte of text does on the screen.
enum class PcByte : std::uint8_t {
  glyph,           // drawn; the cursor moves right
  glyphEndingRow,  // drawn in the last column; the cursor is at the next row's start
  control,         // the bell, a backspace that moves, a carriage return, a line feed
  nothing,         // a backspace at the left edge
};

inline constexpr unsigned char kBell = 7;
inline constexpr unsigned char kBackspace = 8;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kCarriageReturn = 13;

constexpr bool isPcControl(unsigned char byte) {
  return byte == kBell || byte == kBackspace || byte == kLineFeed || byte == kCarriageReturn;
}

class PcCursor {
 public:
  explicit PcCursor(int columns = 80) { setColumns(columns); }

  // The screen's width from now on; less than 1 counts as 1.
  void setColumns(int columns) {
    columns_ = columns < 1 ? 1 : columns;
    // A narrower screen: the cursor stands in its last column at most.
    if (column_ >= columns_) column_ = columns_ - 1;
  }
  int columns() const { return columns_; }
  // The cursor's column, 0 at the left edge.
  int column() const { return column_; }
  // Back at the left edge: the screen was cleared, or a line ended.
  void home() { column_ = 0; }

  // How many glyphs fit in the row before the one drawn in its last column:
  // a writer may draw that many with advance() and no further rule; the one
  // after them goes through take().
  int glyphsBeforeRowEnd() const { return columns_ - 1 - column_; }
  // The cursor moved right by `glyphs` drawn, at most glyphsBeforeRowEnd().
  void advance(int glyphs) { column_ += glyphs; }

  // Moves the cursor as `byte` does and says what the byte does.
  PcByte take(unsigned char byte) {
    switch (byte) {
      case kBackspace:
        if (column_ == 0) return PcByte::nothing;  // never past the left edge
        --column_;
        return PcByte::control;
      case kCarriageReturn: column_ = 0; return PcByte::control;
      case kBell:
      case kLineFeed:  // a line feed keeps the column
        return PcByte::control;
      default:
        if (++column_ < columns_) return PcByte::glyph;
        column_ = 0;
        return PcByte::glyphEndingRow;
    }
  }

 private:
  int columns_ = 80;
  int column_ = 0;
};

}  // namespace console
