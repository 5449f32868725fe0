// The PC's text screen in the BIOS's current text mode, written as DOS's
// console writes it: glyphs straight into video memory, the cursor rule of
// console/pc_cursor.h, the BIOS's scroll at the bottom row, the bell on the
// speaker, and the BIOS's cursor kept where the text ends, so that DOS (the
// failure report), a TSR or a test reading 0040:0050 finds it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/pc_cursor.h"

namespace console {

class TextScreen {
 public:
  // Takes the mode, its width and rows, the page shown and the cursor from
  // the BIOS. A graphics mode is first turned into the usual text mode.
  void begin();

  // Blanks the page in the colours of the cell at the cursor, without
  // blinking; text written from then on takes those colours. The cursor goes
  // to the top-left corner.
  void clear();
  // Draws `text` by the PC's rules: 7 sounds the bell, 8, 10 and 13 move the
  // cursor, every other byte is drawn as its glyph.
  void write(std::string_view text);
  // A carriage return and a line feed.
  void newLine();
  // Puts the BIOS's cursor where the text ends (int 10h AH=02h).
  void showCursor() const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  std::uint16_t cellOffset(unsigned row, unsigned column) const;
  // Draws the glyphs at the start of `glyphs` up to its first control byte,
  // from the cursor on, and says how many; the cursor does not move.
  std::size_t drawGlyphs(std::string_view glyphs) const;
  void lineFeed();
  void scrollUp();
  void ringBell() const;

  std::uint16_t segment_ = 0xB800;  // B000 in the monochrome mode 7
  std::uint16_t pageStart_ = 0;     // the page's first byte in video memory
  std::uint8_t page_ = 0;
  std::uint16_t columns_ = 80;
  std::uint16_t rows_ = 25;
  std::uint16_t row_ = 0;
  PcCursor cursor_{80};
  std::uint8_t attribute_ = 0x07;
};

}  // namespace console
