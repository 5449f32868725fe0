// Keys as terminals send them, typed at the listing's pauses: each key press
// ends one pause when the PC gives it a character, two when it gives 0 and a
// scan code, whatever form the terminal sends it in.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "process_wait.h"
#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

constexpr int kRecords = 3;
constexpr std::string_view kNameRow = "Name: Candidate ";

std::vector<test_support::RecordBytes> numberedRecords(int count) {
  std::vector<test_support::RecordBytes> records;
  for (int number = 1; number <= count; ++number) {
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
    ASSERT_EQ(0, directory.write(numberedRecords(kRecords)));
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

// ---------------------------------------------------------------- typed past the end

struct TypedPastTheEndCase {
  const char* name;
  int records;
  std::string typed;  // at the first pause, in one burst
  std::string left;   // what the shell finds in the terminal afterwards
  int status;
};

class TypedPastTheEndTest : public KeysTest,
                            public ::testing::WithParamInterface<TypedPastTheEndCase> {};

// The keys that end the listing's pauses are the program's, and the rest of
// what was typed is the shell's, as the PC's keyboard buffer keeps it for the
// next program: a user who types the command after the last key finds it
// there. A key whose bytes come in more than one read is still one key.
TEST_P(TypedPastTheEndTest, TheKeysPastTheLastPauseAreLeftForTheShell) {
  ASSERT_EQ(0, directory.write(numberedRecords(GetParam().records)));
  LaunchOptions options = directory.listing();
  options.keepTerminalInput = true;
  ASSERT_TRUE(startSession(session, options));
  ASSERT_TRUE(waitsAfterBlock(1));
  session->type(GetParam().typed);
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(GetParam().status)));
  EXPECT_TRUE(modesRestored(*session));
  EXPECT_EQ(session->inputLeftOnTerminal(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    , TypedPastTheEndTest,
    ::testing::Values(
        TypedPastTheEndCase{"TwoLetters", 2, "abls\r", "ls\r", 0},
        TypedPastTheEndCase{"NothingPastTheEnd", 2, "ab", "", 0},
        TypedPastTheEndCase{"WholeListingAhead", 5, "abcdels -l\r", "ls -l\r", 0},
        // Up gives two codes: it ends the last pause, and its second code is
        // never read
        TypedPastTheEndCase{"TwoCodeKeyAtTheLastPause", 2, "a\x1b[Als\r", "ls\r", 0},
        // Ctrl-@, one byte of two codes, ends two pauses of three
        TypedPastTheEndCase{"OneByteOfTwoCodes", 3, std::string("\0", 1) + "xls\r", "ls\r", 0},
        TypedPastTheEndCase{"Utf8CharacterAtTheLastPause", 2, "a\xc3\xa9ls\r", "ls\r", 0},
        TypedPastTheEndCase{"CsiUKeysAtTheLastPauses", 2, "\x1b[97;5u\x1b[98;5ucd\r", "cd\r", 0},
        // the break key discards every key typed ahead, the shell's too
        TypedPastTheEndCase{"BreakKeyDiscardsThemAll", 4, "a\x1b[99;5uls\r", "", 255}),
    caseName);

// ---------------------------------------------------------------- the break key behind many keys

struct BreakBehindKeysCase {
  const char* name;
  int keys;  // letters typed ahead of the break key, in the same burst
  const char* breakKey;
};

class BreakBehindKeysTest : public KeysTest,
                            public ::testing::WithParamInterface<BreakBehindKeysCase> {};

// The break key discards every key typed ahead, so nothing is lost by seeing
// it early: however many keys come before it in one burst, it ends the run
// within a block or two, in every form a terminal sends it. (The listing has
// more records than keys typed, so that no key is past its last pause.) The
// burst is typed while the program is stopped, so that it waits whole in the
// terminal when the program goes on: the kernel may hand a burst over in
// parts, and the later ones come while the listing runs.
TEST_P(BreakBehindKeysTest, EndsTheRunAtOnce) {
  constexpr int kManyRecords = 4000;
  ASSERT_EQ(0, directory.write(numberedRecords(kManyRecords)));
  ASSERT_TRUE(startSession(session, directory.listing()));
  ASSERT_TRUE(waitsAfterBlock(1));
  const pid_t program = session->programPid();
  session->sendSignal(SIGSTOP);
  ASSERT_TRUE(session->waitFor([&](const PtySession&) {
    return test_support::readProcessWait(program).detail == "state T";
  }));
  const std::string burst =
      std::string(static_cast<std::size_t>(GetParam().keys), 'x') + GetParam().breakKey;
  // The terminal makes SIGINT of byte 3 and keeps no byte of it.
  const std::size_t queued = burst.back() == '\x03' ? burst.size() - 1 : burst.size();
  session->type(burst);
  ASSERT_TRUE(session->waitFor([&](const PtySession& s) { return s.inputQueued() == queued; }));
  session->sendSignal(SIGCONT);
  ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(255)));
  EXPECT_EQ(session->transcript().back(), "^C");
  EXPECT_LE(blocksShown(*session), 3) << show(session->transcript());
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(
    , BreakBehindKeysTest,
    ::testing::Values(BreakBehindKeysCase{"CsiUBehind100", 100, "\x1b[99;5u"},
                      BreakBehindKeysCase{"CsiUBehind300", 300, "\x1b[99;5u"},
                      BreakBehindKeysCase{"CsiUBehind3000", 3000, "\x1b[99;5u"},
                      BreakBehindKeysCase{"ModifyOtherKeysBehind100", 100, "\x1b[27;5;99~"},
                      BreakBehindKeysCase{"ModifyOtherKeysBehind300", 300, "\x1b[27;5;99~"},
                      BreakBehindKeysCase{"ModifyOtherKeysBehind3000", 3000, "\x1b[27;5;99~"},
                      BreakBehindKeysCase{"SigintBehind100", 100, "\x03"},
                      BreakBehindKeysCase{"SigintBehind300", 300, "\x03"},
                      BreakBehindKeysCase{"SigintBehind3000", 3000, "\x03"}),
    caseName);

// The console holds kHeldKeys keys typed ahead, as many as a vote file of
// 32,767 records has pauses, and drops those beyond, as the PC's full
// keyboard buffer does: never the break key. The keys are typed while the
// session reads no output, so the terminal stalls meanwhile, and the break
// key drops what it has not taken: the "^C" ends a row, somewhere in the
// first blocks.
TEST_F(KeysTest, TheBreakKeyBehindMoreKeysThanAreHeldIsNotDropped) {
  constexpr int kHeldKeys = 32768;
  constexpr int kKeys = kHeldKeys + 1000;
  ASSERT_EQ(0, directory.write(numberedRecords(kKeys + 1000)));
  ASSERT_TRUE(startSession(session, directory.listing()));
  ASSERT_TRUE(waitsAfterBlock(1));
  session->type(std::string(kKeys, 'x') + "\x1b[99;5u");
  ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(255)));
  EXPECT_TRUE(session->transcript().back().ends_with("^C")) << show(session->transcript());
  EXPECT_LT(blocksShown(*session), 1000);
  EXPECT_TRUE(modesRestored(*session));
}

}  // namespace
}  // namespace e2e
