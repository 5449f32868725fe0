// What votelist inherits from whoever starts it: a signal mask, signal
// dispositions and the terminal's settings. Each case sets a hostile state on
// purpose; the listing's keys still act as the PC's, and the terminal gets
// back the settings it had, the odd ones included. And the launcher itself
// starts the program as a shell would, whatever the test's own state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

// 19 columns of label and 21 of name: the name row fills a 40-column screen.
const std::string kFortyColumnName = "Candidate of 21 chars";

test_support::CandidateFields candidate(int number) {
  std::string n = std::to_string(number);
  test_support::CandidateFields fields;
  fields.name = number == 2 ? kFortyColumnName : "Candidate " + n;
  fields.age = "3" + n;
  fields.generalComment = "Comment " + n;
  return fields;
}

std::vector<test_support::RecordBytes> records(int count) {
  std::vector<test_support::RecordBytes> result;
  for (int number = 1; number <= count; ++number) {
    result.push_back(test_support::buildRecord(candidate(number)));
  }
  return result;
}

// Every signal there is; the ones that cannot be blocked are left as they are.
std::vector<int> everySignal() {
  std::vector<int> all;
  for (int signal = 1; signal < NSIG; ++signal) all.push_back(signal);
  return all;
}

bool isRaw(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

// ---------------------------------------------------------------- the launcher

// The test's own process ignores one signal and blocks another; a program
// the launcher starts has neither, as a shell's child would not.
TEST(LauncherTest, StartsTheProgramWithDefaultActionsAndNoSignalBlocked) {
  struct sigaction savedUsr1 {};
  ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &savedUsr1), 0);
  ::signal(SIGUSR1, SIG_IGN);
  sigset_t blocked, savedMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &savedMask), 0);

  LaunchOptions options;
  options.argv = {"/bin/cat", "/proc/self/status"};
  options.standardOutput = StandardOutput::pipe;
  std::unique_ptr<PtySession> session;
  bool started = startSession(session, options);
  ::sigaction(SIGUSR1, &savedUsr1, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  ASSERT_TRUE(started);
  ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));

  std::istringstream status(session->capturedStandardOutput());
  int looked = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) != 0 && line.rfind("SigIgn:", 0) != 0) continue;
    ++looked;
    EXPECT_EQ(line.substr(line.find_first_not_of(" \t", 7)), "0000000000000000") << line;
  }
  EXPECT_EQ(looked, 2) << session->capturedStandardOutput();
}

using e2e::PrintTo;

class InheritedStateTest : public ::testing::Test {
 protected:
  // SIGQUIT dumps core by default; the tests want the signal, not the file.
  static void SetUpTestSuite() { noCoreFiles(); }

  void SetUp() override {
    ASSERT_EQ(0, directory.write(records(3)));
    ASSERT_TRUE(voteFile.watch(directory.voteFile()));
  }
  void TearDown() override { EXPECT_TRUE(voteFile.unchanged()); }

  void startAtFirstPause(const LaunchOptions& options) {
    ASSERT_TRUE(startSession(session, options));
    ASSERT_TRUE(waitsAfter(1));
  }

  // The block of record `number` is the last thing written, and the program
  // sits waiting for a key after it.
  ::testing::AssertionResult waitsAfter(int number) {
    return waitsAfterRow(*session, candidate(number).generalComment);
  }

  ::testing::AssertionResult endsWithBreakKey() {
    if (auto ended = endsWith(*session, ExitStatus::exitedWith(255)); !ended) return ended;
    if (session->transcript().back() != "^C") {
      return ::testing::AssertionFailure() << "no ^C at the end:\n" << show(session->transcript());
    }
    return modesRestored(*session);
  }

  VoteDirectory directory;
  WatchedFile voteFile;
  std::unique_ptr<PtySession> session;
};

// ---------------------------------------------------------------- a blocked mask

struct BlockedCase {
  const char* name;
  std::vector<int> blocked;
  const char* typed;
  ExitStatus expected;
};

class BlockedSignalTest : public InheritedStateTest,
                          public ::testing::WithParamInterface<BlockedCase> {};

// Exec keeps the signals the parent blocked blocked: the program unblocks
// those it handles, so the keys act as they always do.
TEST_P(BlockedSignalTest, SignalKeysActAsEver) {
  LaunchOptions options = directory.listing();
  options.blockedSignals = GetParam().blocked;
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  session->type(GetParam().typed);
  EXPECT_TRUE(endsWith(*session, GetParam().expected));
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(
    , BlockedSignalTest,
    ::testing::Values(
        BlockedCase{"CtrlCWithSigintBlocked", {SIGINT}, "\x03", ExitStatus::exitedWith(255)},
        BlockedCase{"CtrlCWithEverySignalBlocked", everySignal(), "\x03",
                    ExitStatus::exitedWith(255)},
        BlockedCase{"CtrlBackslashWithEverySignalBlocked", everySignal(), "\x1c",
                    ExitStatus::killedBy(SIGQUIT)}),
    caseName);

TEST_F(InheritedStateTest, CtrlZSuspendsWithEverySignalBlocked) {
  LaunchOptions options = directory.listing();
  options.blockedSignals = everySignal();
  options.jobControl = true;
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  session->type("\x1a");
  ASSERT_TRUE(stoppedWithModesRestored(*session));
  session->resume();
  ASSERT_TRUE(waitsAfter(1));
  session->type("\x03");
  EXPECT_TRUE(endsWithBreakKey());
}

// With SIGWINCH blocked a resize would never be seen: the second block's name
// row, as wide as the new screen, must be followed by an empty row.
TEST_F(InheritedStateTest, ResizeIsFollowedWithSigwinchBlocked) {
  LaunchOptions options = directory.listing();
  options.blockedSignals = {SIGWINCH};
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  session->resize({25, 40});
  session->type("x");
  ASSERT_TRUE(waitsAfter(2));
  Rows rows = session->transcript();
  auto name = std::find(rows.begin(), rows.end(), "             Name: " + kFortyColumnName);
  ASSERT_NE(name, rows.end()) << show(rows);
  ASSERT_NE(name + 1, rows.end());
  EXPECT_EQ(*(name + 1), "") << show(rows);
  session->type("\x03");
  EXPECT_TRUE(endsWithBreakKey());
}

// ---------------------------------------------------------------- the user's stty

constexpr cc_t kCtrlX = 0x18;
constexpr cc_t kCtrlY = 0x19;
constexpr cc_t kCtrlRightBracket = 0x1D;

struct ControlCharacterCase {
  const char* name;
  int slot;    // VINTR, VQUIT, ...
  cc_t users;  // the user's own character for it, or _POSIX_VDISABLE
  const char* pcKey;
  ExitStatus expected;
};

class RemappedCharacterTest : public InheritedStateTest,
                              public ::testing::WithParamInterface<ControlCharacterCase> {
 protected:
  LaunchOptions remapped() const {
    LaunchOptions options = directory.listing();
    ControlCharacterCase remap = GetParam();
    options.adjustModes = [remap](termios& modes) { modes.c_cc[remap.slot] = remap.users; };
    return options;
  }
};

// After `stty intr ^X` (or `intr undef`, or `quit ^]`) the user's character
// is an ordinary key that ends one pause; the PC's key still acts; and the
// user's character is theirs again at the end.
TEST_P(RemappedCharacterTest, UsersCharacterIsAKeyAndThePcsActs) {
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(remapped()));
  if (GetParam().users != _POSIX_VDISABLE) {
    session->type(std::string(1, static_cast<char>(GetParam().users)));
    ASSERT_TRUE(waitsAfter(2));
  }
  session->type(GetParam().pcKey);
  EXPECT_TRUE(endsWith(*session, GetParam().expected));
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(
    , RemappedCharacterTest,
    ::testing::Values(ControlCharacterCase{"IntrCtrlX", VINTR, kCtrlX, "\x03",
                                           ExitStatus::exitedWith(255)},
                      ControlCharacterCase{"IntrUndefined", VINTR, _POSIX_VDISABLE, "\x03",
                                           ExitStatus::exitedWith(255)},
                      ControlCharacterCase{"QuitCtrlRightBracket", VQUIT, kCtrlRightBracket, "\x1c",
                                           ExitStatus::killedBy(SIGQUIT)}),
    caseName);

// `stty susp ^Y`: Ctrl-Y is a key, and Ctrl-Z stops the program.
TEST_F(InheritedStateTest, CtrlZSuspendsWhateverTheUsersSuspendCharacter) {
  LaunchOptions options = directory.listing();
  options.jobControl = true;
  options.adjustModes = [](termios& modes) { modes.c_cc[VSUSP] = kCtrlY; };
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  session->type("\x19");
  ASSERT_TRUE(waitsAfter(2));
  session->type("\x1a");
  ASSERT_TRUE(stoppedWithModesRestored(*session));
  session->resume();
  ASSERT_TRUE(waitsAfter(2));
  session->type("\x03");
  EXPECT_TRUE(endsWithBreakKey());
}

// The input translations a user may have set: while the listing runs none of
// them is on, and they all come back at the end.
constexpr tcflag_t kInputTranslations =
    IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON;

TEST_F(InheritedStateTest, InputTranslationsAreOffWhileRawAndComeBack) {
  LaunchOptions options = directory.listing();
  options.adjustModes = [](termios& modes) { modes.c_iflag |= kInputTranslations; };
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  std::optional<termios> raw = session->terminalModes();
  ASSERT_TRUE(raw);
  EXPECT_TRUE(isRaw(*raw));
  EXPECT_EQ(raw->c_iflag & kInputTranslations, 0u) << describe(*raw);
  session->type("\x03");
  EXPECT_TRUE(endsWithBreakKey());
}

// `stty parmrk inpck -ignpar` marks a 0xFF byte by doubling it: one key would
// end two pauses.
TEST_F(InheritedStateTest, ByteFFWithParityMarksOnEndsOnePause) {
  LaunchOptions options = directory.listing();
  options.adjustModes = [](termios& modes) {
    modes.c_iflag |= PARMRK | INPCK;
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNPAR);
  };
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  session->type("\xff");
  ASSERT_TRUE(waitsAfter(2));
  session->type("\x03");
  EXPECT_TRUE(endsWithBreakKey());
}

}  // namespace
}  // namespace e2e
