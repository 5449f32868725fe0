// The PC console's cursor rule written out byte by byte, as the tests' own
// account of the terminal bytes a text must become, apart from the
// program's writer: bytes 7, 8, 10 and 13 act (a backspace never past the
// left edge), every other byte is its glyph, and a glyph in the last column
// is followed at once by a carriage return and a line feed.
//
// Header-only, with no library of its own: each test gives the glyphs it
// trusts (pc_glyphs.h gives them from sources apart from the program's).
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// Puts at the end of `out` the bytes that show `text` written from `column`
// on the PC's console `columns` wide, with `glyphOf(byte)` for each glyph.
// Returns the column after it.
template <class GlyphOf>
int pcTextBytes(std::string_view text, int columns, int column, std::string& out, GlyphOf glyphOf) {
  for (char byte : text) {
    switch (static_cast<unsigned char>(byte)) {
      case 7: out += '\a'; break;
      case 8:
        if (column > 0) {
          --column;
          out += '\b';
        }
        break;
      case 10: out += '\n'; break;
      case 13:
        column = 0;
        out += '\r';
        break;
      default:
        out += glyphOf(static_cast<unsigned char>(byte));
        if (++column == columns) {
          column = 0;
          out += "\r\n";
        }
    }
  }
  return column;
}

}  // namespace test_support
