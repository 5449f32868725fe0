#include "console/pc_terminal_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/cp437.h"
#include "pc_cursor_rule.h"

namespace {

// The terminal bytes the writer puts out for `text`, as a line or not.
std::string written(console::PcTerminalWriter& writer, std::string_view text, bool asLine) {
  std::string out(console::PcTerminalWriter::mostBytesFor(text.size()), '\0');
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

TEST(PcTerminalWriter, WritesLinesWithThePcConsolesRules) {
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
    console::PcTerminalWriter writer(c.columns);
    EXPECT_EQ(written(writer, c.text, true), c.terminalBytes) << c.what;
    EXPECT_EQ(writer.column(), 0) << c.what;
  }
}

TEST(PcTerminalWriter, TracksTheColumnAcrossWrites) {
  console::PcTerminalWriter writer(10);
  written(writer, "abc", false);
  EXPECT_EQ(writer.column(), 3);
  written(writer, "\b\b", false);
  EXPECT_EQ(writer.column(), 1);
  written(writer, "\n", false);
  EXPECT_EQ(writer.column(), 1);
  written(writer, "\r", false);
  EXPECT_EQ(writer.column(), 0);
}

TEST(PcTerminalWriter, NarrowerScreenTakesEffectAtTheNextGlyph) {
  console::PcTerminalWriter writer(80);
  written(writer, "abcdef", false);
  writer.setColumns(4);
  EXPECT_EQ(writer.column(), 3);
  EXPECT_EQ(written(writer, "g", false), "g\r\n");
  writer.setColumns(0);
  EXPECT_EQ(writer.columns(), 1);
}

// What the writer must put out for `text` from `column` on a screen
// `columns` wide, by the cursor rule; the glyphs are the code page 437
// table's, checked on their own. Returns the column after it.
int expectedBytes(std::string_view text, int columns, int column, std::string& out) {
  return test_support::pcTextBytes(text, columns, column, out, console::cp437Glyph);
}

// Texts that mix long runs of printable ASCII (which the writer copies a word
// at a time) with every other byte value, the controls among them, so that
// words are cut by row ends, controls and glyphs at every offset.
std::string mixedText(std::mt19937& random, std::size_t size) {
  std::string text;
  while (text.size() < size) {
    switch (random() % 4) {
      case 0: text += static_cast<char>(random() % 256); break;
      case 1: text += "\a\b\n\r"[random() % 4]; break;
      default:
        for (auto run = random() % 20; run > 0; --run)
          text += static_cast<char>(0x20 + random() % 95);
    }
  }
  text.resize(size);
  return text;
}

TEST(PcTerminalWriter, PutsOutWhatThePcRuleSaysForAnyTextAtAnyWidthAndColumn) {
  std::mt19937 random(16);
  for (int round = 0; round < 4000; ++round) {
    int columns = 1 + static_cast<int>(random() % 100);
    console::PcTerminalWriter writer(columns);
    std::string lead = mixedText(random, random() % 90);
    std::string text = mixedText(random, random() % 300);
    std::string expected;
    int column = expectedBytes(lead, columns, 0, expected);
    expectedBytes(text, columns, column, expected);
    expected += "\r\n";
    std::string shown = written(writer, lead, false);
    shown += written(writer, text, true);
    ASSERT_EQ(shown, expected) << "round " << round << ", " << columns << " columns";
    ASSERT_EQ(writer.column(), 0);
  }
}

}  // namespace
