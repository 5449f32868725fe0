// votelist.com in DOSBox as a user sees it: blocks and pauses, the keys the
// BIOS gives, the break key, a missing, empty or shrinking vote file, and
// standard output holding only the failure report.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "dos_test.h"

namespace dos_e2e {
namespace {

// Three blocks and the cursor's row below them on the 25 rows: the first
// block has scrolled up by six rows.
const Rows kThreeBlocksScrolled =
    screenOf(joined({numberedBlock(1), numberedBlock(2), numberedBlock(3), {""}}));

using ListingTest = DosTest;

TEST_F(ListingTest, ShowsEachBlockAndWaitsForAKeyAfterEach) {
  box.writeVoteFile(test_support::numberedRecords(3));
  RunResult result = run({"wait 1C0D", "wait 1C0D", "wait 1C0D"});
  ASSERT_EQ(3u, result.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
  EXPECT_EQ(10, result.pauses[0].cursorRow);
  EXPECT_EQ(0, result.pauses[0].cursorColumn);
  EXPECT_EQ(screenOf(joined({numberedBlock(1), numberedBlock(2)})), result.pauses[1].text());
  EXPECT_EQ(20, result.pauses[1].cursorRow);
  EXPECT_EQ(kThreeBlocksScrolled, result.pauses[2].text());
  EXPECT_EQ(24, result.pauses[2].cursorRow);
  EXPECT_EQ(0, result.pauses[2].cursorColumn);

  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.standardOutput);
  ASSERT_TRUE(result.finalScreen);
  EXPECT_EQ(kThreeBlocksScrolled, result.finalScreen->text());
  EXPECT_EQ(24, result.finalScreen->cursorRow);
  EXPECT_TRUE(result.logged("keys-left 0"));
  // The enhanced keyboard's functions: they give every key.
  EXPECT_TRUE(result.logged("functions 10 11"));
  // DOS's own break check, on when it started, was off while it ran (and is
  // back on: runnerComplaints).
  EXPECT_TRUE(result.logged("break-check 0"));
}

TEST_F(ListingTest, WithoutAnEnhancedKeyboardTheBiosOlderFunctionsAreUsed) {
  box.writeVoteFile(test_support::numberedRecords(3));
  // The old functions give a grey key as 00h under its scan code, and drop F11.
  RunResult result = run({"keyboard84", "wait 48E0", "wait 8500 1C0D"});
  EXPECT_TRUE(result.logged("functions 00 01"));
  EXPECT_EQ(0, result.status);
  ASSERT_EQ(2u, result.pauses.size());
  EXPECT_EQ(kThreeBlocksScrolled, result.pauses[1].text());
}

// A key word from the BIOS, and how many pauses of a three-record listing it
// ends: two for a key without a character (00h, or E0h from a grey key,
// under the scan code), one for a key with one.
struct KeyCase {
  const char* name;
  const char* word;
  std::size_t pausesEnded;
};
void PrintTo(const KeyCase& tested, std::ostream* out) { *out << tested.name; }

class KeyTest : public DosTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, EndsOneOrTwoPauses) {
  box.writeVoteFile(test_support::numberedRecords(3));
  RunResult result = run({std::string("wait ") + GetParam().word, "wait 1C0D", "wait 1C0D"});
  EXPECT_EQ(0, result.status);
  // The run waits at the pauses the key did not end, the last one included.
  ASSERT_EQ(4 - GetParam().pausesEnded, result.pauses.size());
  EXPECT_EQ(kThreeBlocksScrolled, result.pauses.back().text());
  EXPECT_EQ(24, result.pauses.back().cursorRow);
  if (GetParam().pausesEnded == 2) {
    // The second block is passed without a wait.
    EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
  }
}

INSTANTIATE_TEST_SUITE_P(
    BiosKeyWords, KeyTest,
    ::testing::Values(KeyCase{"Up", "4800", 2}, KeyCase{"GreyUp", "48E0", 2},
                      KeyCase{"F1", "3B00", 2}, KeyCase{"F11", "8500", 2},
                      KeyCase{"AltA", "1E00", 2}, KeyCase{"GreyDelete", "53E0", 2},
                      KeyCase{"Enter", "1C0D", 1}, KeyCase{"Escape", "011B", 1},
                      KeyCase{"KeypadEnter", "E00D", 1}, KeyCase{"AltKeypad224", "00E0", 1},
                      KeyCase{"Backspace", "0E08", 1},
                      // Alt with 3 on the keypad: the character 3 (the heart) with
                      // no scan code, which is no Ctrl-C
                      KeyCase{"AltKeypad3", "0003", 1}),
    caseName<KeyCase>);

TEST_F(ListingTest, KeysTypedAheadEndTheFollowingPausesInOrder) {
  box.writeVoteFile(test_support::numberedRecords(3));
  // Two keys in the buffer before the listing starts: the first two pauses
  // end at once, and the run waits after the third block.
  RunResult result = run({"typed 1E61 1F73", "wait 1C0D"});
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(kThreeBlocksScrolled, result.pauses[0].text());
  EXPECT_EQ(24, result.pauses[0].cursorRow);
  EXPECT_EQ(0, result.status);
}

struct BreakCase {
  const char* name;
  const char* wait;  // what the keyboard gives at the second pause
};
void PrintTo(const BreakCase& tested, std::ostream* out) { *out << tested.name; }

class BreakKeyTest : public DosTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakKeyTest, AtTheSecondPauseEndsWithCaretCAndStatus255) {
  box.writeVoteFile(test_support::numberedRecords(3));
  RunResult result = run({"wait 1C0D", GetParam().wait});
  EXPECT_EQ(255, result.status);
  ASSERT_EQ(2u, result.pauses.size());
  ASSERT_TRUE(result.finalScreen);
  EXPECT_EQ(screenOf(joined({numberedBlock(1), numberedBlock(2), {"^C"}})),
            result.finalScreen->text());
  EXPECT_EQ(21, result.finalScreen->cursorRow);
  EXPECT_EQ(0, result.finalScreen->cursorColumn);
  // The keys typed after it are gone with the keyboard buffer.
  EXPECT_TRUE(result.logged("keys-left 0"));
  EXPECT_EQ("", result.standardOutput);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BreakKeyTest,
    ::testing::Values(BreakCase{"CtrlBreak", "wait break"}, BreakCase{"CtrlC", "wait 2E03"},
                      BreakCase{"CtrlCWithKeysTypedAfterIt", "wait 2E03 1E61 1F73 4800"}),
    caseName<BreakCase>);

TEST_F(ListingTest, CtrlCTypedBehindAKeyActsWhenItReachesTheHeadOfTheBuffer) {
  box.writeVoteFile(test_support::numberedRecords(3));
  // 'a' ends the first pause; the Ctrl-C behind it is then at the head, and
  // the next line's peek finds it before the second block.
  RunResult result = run({"typed 1E61 2E03 1F73"});
  EXPECT_EQ(255, result.status);
  EXPECT_EQ(0u, result.pauses.size());
  ASSERT_TRUE(result.finalScreen);
  EXPECT_EQ(screenOf(joined({numberedBlock(1), {"^C"}})), result.finalScreen->text());
  EXPECT_EQ(11, result.finalScreen->cursorRow);
  EXPECT_TRUE(result.logged("keys-left 0"));
}

TEST_F(ListingTest, TheHeartTypedAheadIsAKeyAtTheHeadOfTheBufferToo) {
  box.writeVoteFile(test_support::numberedRecords(3));
  // 'a' ends the first pause; the 0003h behind it, found by the peek before
  // each line of the second block, ends the second.
  RunResult result = run({"typed 1E61 0003", "wait 1C0D"});
  EXPECT_EQ(0, result.status);
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(kThreeBlocksScrolled, result.pauses[0].text());
  EXPECT_TRUE(result.logged("keys-left 0"));
}

// The BIOS hands out one key at a time, taken when a pause asks for it: the
// keys typed past the last pause stay in its buffer for the next program.
TEST_F(ListingTest, KeysTypedPastTheLastPauseStayInTheBuffer) {
  box.writeVoteFile(test_support::numberedRecords(2));
  // 'a' ends the first pause and Up, two codes, the second; "ls" and Enter
  // are the next program's.
  RunResult result = run({"typed 1E61 48E0 266C 1F73 1C0D"});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(0u, result.pauses.size());
  EXPECT_TRUE(result.logged("keys-left 3"));
}

TEST_F(ListingTest, NoVoteFileEndsWith8AndABlankScreen) {
  RunResult result = run({});
  EXPECT_EQ(8, result.status);
  EXPECT_EQ(0u, result.pauses.size());
  ASSERT_TRUE(result.finalScreen);
  EXPECT_EQ(screenOf({}), result.finalScreen->text());
  EXPECT_TRUE(result.finalScreen->allAttributes(0x07));
  EXPECT_EQ(0, result.finalScreen->cursorRow);
  EXPECT_EQ(0, result.finalScreen->cursorColumn);
  EXPECT_EQ("", result.standardOutput);
}

TEST_F(ListingTest, StartedFromTheBatchFileItsStatusIsTheErrorlevel) {
  RunResult direct = box.runDirectly();
  ASSERT_TRUE(direct.ran) << direct.failure;
  EXPECT_EQ(8, direct.status);
  EXPECT_EQ("", direct.standardOutput);
}

TEST_F(ListingTest, AFileWithNoWholeRecordEndsWith0AndNoPause) {
  box.writeVoteFile(std::string(479, 'x'));
  RunResult result = run({});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(0u, result.pauses.size());
  ASSERT_TRUE(result.finalScreen);
  EXPECT_EQ(screenOf({}), result.finalScreen->text());
  EXPECT_EQ("", result.standardOutput);
}

// The file is cut to 20 records at the first pause, and the keys for it and
// the next 19 are typed then. DOSBox reads the host's file through a buffer of at
// most 8 KiB: the cut, past that, is seen by the read of record 21.
std::vector<std::string> cutAtTheFirstPause() {
  std::string keys = "wait cut 9600";
  for (int key = 0; key < 20; ++key) keys += " 1C0D";
  return {keys};
}

TEST_F(ListingTest, AFileCutShortDuringTheListingEndsWithTheReportAnd100) {
  box.writeVoteFile(test_support::numberedRecords(30));
  RunResult result = run(cutAtTheFirstPause());
  EXPECT_EQ(100, result.status);
  EXPECT_EQ("Runtime error 100 at 0002:0020.\r\n", result.standardOutput);
  EXPECT_EQ(1u, result.pauses.size());
  ASSERT_TRUE(result.finalScreen);
  // The last block on the screen is record 20's, with the cursor below it.
  EXPECT_EQ("             Name: Candidate 20", result.finalScreen->row(14));
  EXPECT_EQ("Comment of candidate 20", result.finalScreen->row(23));
  EXPECT_EQ("", result.finalScreen->row(24));
  EXPECT_EQ(24, result.finalScreen->cursorRow);
  EXPECT_EQ(0, result.finalScreen->cursorColumn);
}

TEST_F(ListingTest, TheReportOnTheScreenStandsWhereTheListingsCursorStood) {
  box.writeVoteFile(test_support::numberedRecords(30));
  RunResult result = run(cutAtTheFirstPause(), /*outputToScreen=*/true);
  EXPECT_EQ(100, result.status);
  ASSERT_TRUE(result.finalScreen);
  // DOS writes it at the BIOS's cursor; its line end scrolls the screen.
  EXPECT_EQ("Comment of candidate 20", result.finalScreen->row(22));
  EXPECT_EQ("Runtime error 100 at 0002:0020.", result.finalScreen->row(23));
  EXPECT_EQ(24, result.finalScreen->cursorRow);
}

TEST_F(ListingTest, TooLittleMemoryEndsAtOnceWithDossError8) {
  box.writeVoteFile(test_support::numberedRecords(1));
  // 16 KiB: the program and its .bss and stack need more.
  RunResult result = run({"memory 1024"});
  EXPECT_EQ(8, result.status);
  EXPECT_EQ("Runtime error 008 at 0003:0020.\r\n", result.standardOutput);
  EXPECT_EQ(0u, result.pauses.size());
}

// What the DOS manual (packaging/dos/VOTELIST.TXT.in, WHAT IT NEEDS) says is
// enough: 26 KB in DOS's largest free block, with an environment of up to
// 1 KB (SET's lines and a byte for each). DOS's copy of the environment,
// with the program's path, comes out of that block too.
constexpr std::uint32_t kManualsFreeParagraphs = 26 * 1024 / 16;
const std::string kManualsEnvironment = "environment 1024";

TEST_F(ListingTest, TheFreeMemoryTheManualGivesIsEnoughAndNoMoreThan2KBOverTheNeed) {
  box.writeVoteFile(test_support::numberedRecords(1));
  auto runWith = [&](std::uint32_t paragraphs) {
    return run({kManualsEnvironment, "memory " + std::to_string(paragraphs), "wait 1C0D"});
  };
  RunResult atTheFigure = runWith(kManualsFreeParagraphs);
  EXPECT_EQ(0, atTheFigure.status);
  ASSERT_EQ(1u, atTheFigure.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), atTheFigure.pauses[0].text());

  // The least block it lists with, found by halves: 16 KiB is too little.
  std::uint32_t tooLittle = 1024;
  std::uint32_t enough = kManualsFreeParagraphs;
  while (enough - tooLittle > 1) {
    std::uint32_t middle = (tooLittle + enough) / 2;
    RunResult result = runWith(middle);
    if (result.status == 0) {
      enough = middle;
      continue;
    }
    ASSERT_EQ(8, result.status) << "with " << middle << " paragraphs";
    EXPECT_EQ("Runtime error 008 at 0003:0020.\r\n", result.standardOutput);
    tooLittle = middle;
  }
  RecordProperty("least_free_paragraphs", static_cast<int>(enough));
  // A whole number of KB, with room for the next small change of the program.
  EXPECT_LT(kManualsFreeParagraphs - enough, 2048u / 16)
      << "it lists with " << enough << " paragraphs: the manual's figure is to come down";
}

TEST_F(ListingTest, AFileOfMoreThan32767RecordsIsListed) {
  std::vector<test_support::RecordBytes> records(
      32768, test_support::buildRecord(test_support::numberedCandidate(1)));
  box.writeVoteFile(records);
  RunResult result = run({"wait break"});
  EXPECT_EQ(255, result.status);
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
}

}  // namespace
}  // namespace dos_e2e
