// What votelist.com leaves in video memory: every byte value as its glyph,
// the console's controls acting, the wrap at the last column, the colours,
// and the text modes the BIOS may be in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dos_test.h"

namespace dos_e2e {
namespace {

using namespace std::string_literals;
using ScreenTest = DosTest;

Rows firstNineRowsOf(Rows block) {
  block.resize(9);
  return block;
}

TEST_F(ScreenTest, EveryByteValueButTheFourControlsIsDrawnAsItsGlyph) {
  std::vector<test_support::RecordBytes> records;
  for (const test_support::CandidateFields& fields : test_support::everyDrawnByte()) {
    records.push_back(test_support::buildRecord(fields));
  }
  box.writeVoteFile(records);
  RunResult result = run({"wait 1C0D", "wait 1C0D"});
  ASSERT_TRUE(result.finalScreen);
  // Video memory holds each byte itself: the character generator draws it.
  // clang-format off
  Rows expected = {
      "             Name: "
          "\x00\x01\x02\x03\x04\x05\x06\x09\x0B\x0C\x0E\x0F"s
          "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"
          " !\"#$%&'()*+,-./0123456789:;<=>?",
      "              Age: @AB",
      "Group Affiliation: CDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghij",
      "     Years BBSing: klmnopqrstuvwxyz{|}~\x7F"
          "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
          "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"
          "\xA0\xA1\xA2\xA3\xA4\xA5\xA6",
      "",
      "  Yes: 0",
      "  No:  0",
      "",
      "General Comment:",
      "\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF"
          "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
          "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
          "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
          "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
          "\xF0\xF1\xF2\xF3\xF4\xF5",
      "             Name: \xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF",
      "              Age:",
      "Group Affiliation:",
      "     Years BBSing:",
      "",
      "  Yes: 0",
      "  No:  0",
      "",
      "General Comment:",
      "",
  };
  // clang-format on
  EXPECT_EQ(screenOf(expected), result.finalScreen->text());
  EXPECT_EQ(20, result.finalScreen->cursorRow);
}

TEST_F(ScreenTest, TheFourControlsActAsOnThePc) {
  test_support::CandidateFields fields;
  fields.name = "AB\bC";               // back one column: C replaces B
  fields.age = "A\aB";                 // the bell sounds and draws nothing
  fields.groupAffiliation = "xy\rZ";   // to the left edge: Z replaces the label's G
  fields.yearsBbsing = "12\n34";       // down one row, in the same column
  fields.generalComment = "\b\bEdge";  // never past the left edge
  box.writeVoteFile({test_support::buildRecord(fields)});
  RunResult result = run({"wait 1C0D"});
  ASSERT_EQ(1u, result.pauses.size());
  // clang-format off
  EXPECT_EQ(screenOf({
      "             Name: AC",
      "              Age: AB",
      "Zroup Affiliation: xy",
      "     Years BBSing: 12",
      "                     34",
      "",
      "  Yes: 0",
      "  No:  0",
      "",
      "General Comment:",
      "Edge",
  }), result.pauses[0].text());
  // clang-format on
}

TEST_F(ScreenTest, ALineThatFillsARowIsFollowedByAnEmptyRowAndLongerOnesWrap) {
  test_support::CandidateFields first = test_support::numberedCandidate(1);
  first.generalComment = std::string(80, 'x');
  test_support::CandidateFields second = test_support::numberedCandidate(2);
  test_support::RecordBytes record = test_support::buildRecord(second);
  // 100 bytes of years: a line of 119 characters.
  votes::encodeCountedString(record, test_support::kYearsOffset, 100, std::string(100, 'y'));
  box.writeVoteFile({test_support::buildRecord(first), record});
  RunResult result = run({"wait 1C0D", "wait 1C0D"});
  ASSERT_EQ(2u, result.pauses.size());
  EXPECT_EQ(std::string(80, 'x'), result.pauses[0].row(9));
  EXPECT_EQ("", result.pauses[0].row(10));
  EXPECT_EQ(11, result.pauses[0].cursorRow);
  // clang-format off
  const Rows secondBlock = {
      "             Name: Candidate 2",
      "              Age: 22",
      "Group Affiliation: Group 2",
      "     Years BBSing: " + std::string(61, 'y'),
      std::string(39, 'y'),
      "",
      "  Yes: 20",
      "  No:  -2",
      "",
      "General Comment:",
      "Comment of candidate 2",
  };
  // clang-format on
  EXPECT_EQ(screenOf(joined(
                {firstNineRowsOf(numberedBlock(1)), {std::string(80, 'x'), ""}, secondBlock})),
            result.pauses[1].text());
  EXPECT_EQ(22, result.pauses[1].cursorRow);
}

TEST_F(ScreenTest, ABlinkingColourAtTheCursorClearsTheScreenWithoutBlink) {
  box.writeVoteFile(test_support::numberedRecords(3));
  // A screen of yellow on blue 'A's, and at the cursor blinking yellow on red.
  RunResult result =
      run({"fill 1E 41", "cursor 5 7", "paint CE", "wait 1C0D", "wait 1C0D", "wait 1C0D"});
  ASSERT_EQ(3u, result.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
  EXPECT_TRUE(result.pauses[0].allAttributes(0x4E));
  // The rows scrolled in are blanked in the same colours.
  ASSERT_TRUE(result.finalScreen);
  EXPECT_EQ("Comment of candidate 3", result.finalScreen->row(23));
  EXPECT_TRUE(result.finalScreen->allAttributes(0x4E));
}

TEST_F(ScreenTest, AColourWithoutBlinkIsKept) {
  box.writeVoteFile(test_support::numberedRecords(1));
  RunResult result = run({"fill 4E 41", "cursor 24 79", "paint 1F", "wait 1C0D"});
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
  EXPECT_TRUE(result.pauses[0].allAttributes(0x1F));
}

TEST_F(ScreenTest, FortyColumnsWrapEveryLongerLine) {
  test_support::CandidateFields fields = test_support::numberedCandidate(1);
  fields.groupAffiliation = "Lantern Street Modem Club";
  fields.generalComment = "Runs the best file section in the area code.";
  box.writeVoteFile({test_support::buildRecord(fields)});
  RunResult result = run({"mode 1", "wait 1C0D"});
  ASSERT_EQ(1u, result.pauses.size());
  const Screen& screen = result.pauses[0];
  EXPECT_EQ(40, screen.columns);
  EXPECT_EQ(25, screen.rows);
  // clang-format off
  EXPECT_EQ(screenOf({
      "             Name: Candidate 1",
      "              Age: 21",
      "Group Affiliation: Lantern Street Modem",
      "Club",
      "     Years BBSing: 1",
      "",
      "  Yes: 10",
      "  No:  -1",
      "",
      "General Comment:",
      "Runs the best file section in the area c",
      "ode.",
  }), screen.text());
  // clang-format on
  EXPECT_EQ(12, screen.cursorRow);
}

struct TallMode {
  const char* name;
  const char* setUp;
  int rows;
};
void PrintTo(const TallMode& tested, std::ostream* out) { *out << tested.name; }

class TallModeTest : public DosTest, public ::testing::WithParamInterface<TallMode> {};

TEST_P(TallModeTest, TheListingUsesEveryRow) {
  box.writeVoteFile(test_support::numberedRecords(5));
  RunResult result =
      run({GetParam().setUp, "wait 1C0D", "wait 1C0D", "wait 1C0D", "wait 1C0D", "wait 1C0D"});
  ASSERT_EQ(5u, result.pauses.size());
  const Screen& third = result.pauses[2];
  EXPECT_EQ(GetParam().rows, third.rows);
  EXPECT_EQ(80, third.columns);
  // Three blocks fit without a scroll.
  EXPECT_EQ(
      screenOf(joined({numberedBlock(1), numberedBlock(2), numberedBlock(3)}), GetParam().rows),
      third.text());
  EXPECT_EQ(30, third.cursorRow);
  // The fifth block's end is on the last row but one: the first rows are gone.
  const Screen& fifth = result.pauses[4];
  EXPECT_EQ("Comment of candidate 5", fifth.row(GetParam().rows - 2));
  EXPECT_EQ(GetParam().rows - 1, fifth.cursorRow);
}

INSTANTIATE_TEST_SUITE_P(Modes, TallModeTest,
                         ::testing::Values(TallMode{"Rows43", "rows 43", 43},
                                           TallMode{"Rows50", "rows 50", 50}),
                         caseName<TallMode>);

TEST_F(ScreenTest, ThePageShownIsThePageWritten) {
  box.writeVoteFile(test_support::numberedRecords(1));
  RunResult result = run({"page 1", "wait 1C0D"});
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
  EXPECT_EQ(10, result.pauses[0].cursorRow);
}

TEST_F(ScreenTest, AGraphicsModeGivesWayToTheColourTextMode) {
  box.writeVoteFile(test_support::numberedRecords(1));
  RunResult result = run({"mode 13", "wait 1C0D"});
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(3, result.pauses[0].mode);
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
}

TEST_F(ScreenTest, TheMonochromeModeIsWrittenAtB000) {
  box.writeVoteFile(test_support::numberedRecords(2));
  RunResult result = run({"mode 7", "wait 1C0D", "wait 1C0D"});
  ASSERT_EQ(2u, result.pauses.size());
  EXPECT_EQ(7, result.pauses[1].mode);
  EXPECT_EQ(screenOf(joined({numberedBlock(1), numberedBlock(2)})), result.pauses[1].text());
  EXPECT_EQ(20, result.pauses[1].cursorRow);
}

}  // namespace
}  // namespace dos_e2e
