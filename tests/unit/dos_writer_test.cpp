#include "console/dos_writer.h"

#include <gtest/gtest.h>

namespace {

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
    std::string out;
    writer.writeLine(c.text, out);
    EXPECT_EQ(out, c.terminalBytes) << c.what;
    EXPECT_EQ(writer.column(), 0) << c.what;
  }
}

TEST(DosWriter, TracksTheColumnAcrossWrites) {
  console::DosWriter writer(10);
  std::string out;
  writer.write("abc", out);
  EXPECT_EQ(writer.column(), 3);
  writer.write("\b\b", out);
  EXPECT_EQ(writer.column(), 1);
  writer.write("\n", out);
  EXPECT_EQ(writer.column(), 1);
  writer.write("\r", out);
  EXPECT_EQ(writer.column(), 0);
}

TEST(DosWriter, NarrowerScreenTakesEffectAtTheNextGlyph) {
  console::DosWriter writer(80);
  std::string out;
  writer.write("abcdef", out);
  writer.setColumns(4);
  EXPECT_EQ(writer.column(), 3);
  out.clear();
  writer.write("g", out);
  EXPECT_EQ(out, "g\r\n");
  writer.setColumns(0);
  EXPECT_EQ(writer.columns(), 1);
}

}  // namespace
