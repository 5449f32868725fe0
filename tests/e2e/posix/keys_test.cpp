// Keys as terminals send them, typed at the listing's pauses: each key press
// ends one pause when the PC gives it a character, two when it gives 0 and a
// scan code, whatever form the terminal sends it in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

constexpr int kRecords = 3;
constexpr std::string_view kNameRow = "Name: Candidate ";

std::vector<test_support::RecordBytes> threeRecords() {
  std::vector<test_support::RecordBytes> records;
  for (int number = 1; number <= kRecords; ++number) {
    test_support::CandidateFields fields;
    fields.name = "Candidate " + std::to_string(number);
    records.push_back(test_support::buildRecord(fields));
  }
  return records;
}

// How many blocks the listing has written: each has one name row.
long blocksShown(const PtySession& session) {
  const Rows rows = session.transcript();
  return std::count_if(rows.begin(), rows.end(), [](const std::string& row) {
    return row.find(kNameRow) != std::string::npos;
  });
}

using e2e::PrintTo;

class KeysTest : public ::testing::Test {
 protected:
  void startListing() {
    ASSERT_EQ(0, directory.write(threeRecords()));
    ASSERT_TRUE(startSession(session, directory.listing()));
  }

  // The run has written `blocks` blocks and waits for a key after the last.
  ::testing::AssertionResult waitsAfterBlock(long blocks) {
    if (::testing::AssertionResult waiting = waitsForKey(*session); !waiting) return waiting;
    if (blocksShown(*session) == blocks) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waits after block " << blocksShown(*session) << ", not " << blocks << ":\n"
           << show(session->transcript());
  }

  VoteDirectory directory;
  std::unique_ptr<PtySession> session;
};

// rxvt's Alt+Up, ESC and the Up sequence, is one key without a character.
TEST_F(KeysTest, AltWithASequenceEndsExactlyTwoPauses) {
  ASSERT_NO_FATAL_FAILURE(startListing());
  ASSERT_TRUE(waitsAfterBlock(1));
  session->type("\x1b\x1b[A");
  ASSERT_TRUE(waitsAfterBlock(3));
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_TRUE(modesRestored(*session));
}

// The heart, U+2665, is the PC's character 3, the code Ctrl-C also gives:
// typed or pasted it is an ordinary key, once or twice over.
TEST_F(KeysTest, TheHeartEndsOnePauseAndIsNoBreakKey) {
  constexpr const char* kHeart = "\xE2\x99\xA5";
  ASSERT_NO_FATAL_FAILURE(startListing());
  ASSERT_TRUE(waitsAfterBlock(1));
  session->type(kHeart);
  ASSERT_TRUE(waitsAfterBlock(2));
  session->type(std::string(kHeart) + kHeart);
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_EQ(blocksShown(*session), kRecords);
  const Rows rows = session->transcript();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "^C"), 0) << show(rows);
  EXPECT_TRUE(modesRestored(*session));
}

struct CharacterKeyCase {
  const char* name;
  const char* bytes;
};

class CharacterKeyTest : public KeysTest, public ::testing::WithParamInterface<CharacterKeyCase> {};

// Ctrl+A sent in a long form is still the one code 1: each press ends one
// pause, the last one the run.
TEST_P(CharacterKeyTest, EachPressEndsExactlyOnePause) {
  ASSERT_NO_FATAL_FAILURE(startListing());
  for (long block = 1; block <= kRecords; ++block) {
    SCOPED_TRACE("pause " + std::to_string(block));
    ASSERT_TRUE(waitsAfterBlock(block));
    session->type(GetParam().bytes);
  }
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_EQ(blocksShown(*session), kRecords);
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(, CharacterKeyTest,
                         ::testing::Values(CharacterKeyCase{"ModifyOtherKeys", "\x1b[27;5;97~"},
                                           CharacterKeyCase{"CsiU", "\x1b[97;5u"},
                                           // kitty reporting Shift's press, then the key, then
                                           // both releases: the releases end no pause
                                           CharacterKeyCase{
                                               "CsiUWithReleases",
                                               "\x1b[57441u\x1b[97;2u\x1b[57441;2:3u\x1b[97;1:3u"}),
                         caseName);

}  // namespace
}  // namespace e2e
