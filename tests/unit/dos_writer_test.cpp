#include "console/dos_writer.h"

#include <gtest/gtest.h>

namespace {

// The terminal bytes the writer puts out for `text`, as a line or not.
std::string written(console::DosWriter& writer, std::string_view text, bool asLine) {
  std::string out(console::DosWriter::mostBytesFor(text.size()), '\0');
  char* end = asLine ? writer.writeLine(text, out.data()) : writer.write(text, out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

struct Case {
  const char* what;
  std::string text;
  int columns;
  std::string terminalBytes;  // what writeLine sends, line end included
};

TEST(DosWriter, WritesLinesWithThePcConsolesRules) {
  const Case cases[] = {
      {"plain line", "Name", 80, "Name\r\n"},
      {"empty line", "", 80, "\r\n"},
      {"line filling the row is followed by an empty row", "abcd", 4, "abcd\r\n\r\n"},
      {"longer line wraps at once", "abcdef", 4, "abcd\r\nef\r\n"},
      {"bell rings, takes no column", "a\ab", 2, "a\ab\r\n\r\n"},
      {"backspace moves left", "ab\bc", 80, "ab\bc\r\n"},
      {"backspace stops at the left edge", "\b\ba", 80, "a\r\n"},
      {"carriage return goes to column one", "abc\rd", 4, "abc\rd\r\n"},
      {"line feed keeps the column", "ab\ncd", 4, "ab\ncd\r\n\r\n"},
      {"NUL is a blank", std::string("a\0b", 3), 80, "a b\r\n"},
      {"ESC is an arrow, never a control", "\x1b[2J", 80, "\xE2\x86\x90[2J\r\n"},
      {"code page 437 box drawing", "\xC9\xCD\xBB", 80, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n"},
      {"0x7F and 0xFF have glyphs", "\x7F\xFF", 80, "\xE2\x8C\x82\xC2\xA0\r\n"},
      {"a one-column screen wraps after every glyph", "ab", 1, "a\r\nb\r\n\r\n"},
  };
  for (const Case& c : cases) {
    console::DosWriter writer(c.columns);
    EXPECT_EQ(written(writer, c.text, true), c.terminalBytes) << c.what;
    EXPECT_EQ(writer.column(), 0) << c.what;
  }
}

TEST(DosWriter, TracksTheColumnAcrossWrites) {
  console::DosWriter writer(10);
  written(writer, "abc", false);
  EXPECT_EQ(writer.column(), 3);
  written(writer, "\b\b", false);
  EXPECT_EQ(writer.column(), 1);
  written(writer, "\n", false);
  EXPECT_EQ(writer.column(), 1);
  written(writer, "\r", false);
  EXPECT_EQ(writer.column(), 0);
}

TEST(DosWriter, NarrowerScreenTakesEffectAtTheNextGlyph) {
  console::DosWriter writer(80);
  written(writer, "abcdef", false);
  writer.setColumns(4);
  EXPECT_EQ(writer.column(), 3);
  EXPECT_EQ(written(writer, "g", false), "g\r\n");
  writer.setColumns(0);
  EXPECT_EQ(writer.columns(), 1);
}

}  // namespace
