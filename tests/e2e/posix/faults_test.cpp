// Faults around the listing: too little memory, a terminal whose settings
// cannot be put back, no descriptor left to open. Each ends with the
// failure reported and its number as the status, never with a signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, directory.write(twoRecords())); }

  // votelist run by `argv` in front of it, with both pauses' keys typed ahead
  // and standard output captured.
  LaunchOptions wrapped(std::vector<std::string> argv) {
    LaunchOptions options = directory.listing();
    argv.push_back(votelistBinary());
    options.argv = argv;
    options.typedAhead = "xx";
    options.standardOutput = StandardOutput::pipe;
    return options;
  }

  VoteDirectory directory;
  std::unique_ptr<PtySession> session;
};

enum class LimitOutcome { notStarted, listed };

class AddressSpaceTest : public FaultTest {
 protected:
  // Runs votelist under an address-space limit of `limit` bytes and checks
  // that it listed, or never got as far as running (the loader's status 127,
  // with nothing shown); the terminal is left as it was found in every case.
  LimitOutcome runUnder(long limit) {
    SCOPED_TRACE("--as=" + std::to_string(limit));
    if (!startSession(session, wrapped({prlimit, "--as=" + std::to_string(limit)}))) {
      ADD_FAILURE() << "cannot start";
      return LimitOutcome::notStarted;
    }
    std::optional<ExitStatus> status = session->waitExit();
    if (!status) {
      ADD_FAILURE() << "still running";
      return LimitOutcome::notStarted;
    }
    EXPECT_TRUE(modesRestored(*session));
    if (*status == ExitStatus::exitedWith(0)) {
      EXPECT_EQ(session->transcript().back(), kLastComment);
      return LimitOutcome::listed;
    }
    EXPECT_EQ(*status, ExitStatus::exitedWith(127)) << describe(*status);
    EXPECT_EQ(session->rawOutput().find("\x1b[2J"), std::string::npos) << "it had started";
    return LimitOutcome::notStarted;
  }

  std::string prlimit = systemProgram("prlimit");
};

// The run takes no memory once it has started: from too little address
// space to load the program up to well past enough, every limit either keeps
// it from starting or lets it list whole. In coarse steps up to the first
// limit the program starts with, then in fine steps from just below it.
TEST_F(AddressSpaceTest, EveryLimitListsOrKeepsTheProgramFromStarting) {
#ifdef VOTELIST_SANITIZED
  GTEST_SKIP() << "the sanitizers cannot run under an address-space limit";
#endif
  if (prlimit.empty()) GTEST_SKIP() << "no prlimit";
  if (const std::string& inside = programRunsInside(); !inside.empty()) {
    GTEST_SKIP() << "the program runs inside " << inside
                 << ", whose own start needs far more address space than the program's";
  }
  constexpr long kCoarseStep = 256 << 10;
  constexpr long kFineStep = 16 << 10;
  long firstStart = 1 << 20;
  while (firstStart < (64 << 20) && runUnder(firstStart) == LimitOutcome::notStarted) {
    firstStart += kCoarseStep;
  }
  int listed = 0;
  int notStarted = 0;
  for (long limit = firstStart - kCoarseStep; limit < firstStart + (2 << 20); limit += kFineStep) {
    LimitOutcome outcome = runUnder(limit);
    listed += outcome == LimitOutcome::listed ? 1 : 0;
    notStarted += outcome == LimitOutcome::notStarted ? 1 : 0;
  }
  EXPECT_GT(notStarted, 0) << "every limit was enough to start";
  EXPECT_GT(listed, 0) << "no limit was enough to list";
}

// The last TCSETS on the terminal is the one that puts its settings back:
// when it fails, a complete listing ends with that failure reported.
TEST_F(FaultTest, FailedRestoreIsReportedWithItsNumber) {
  std::string strace = systemProgram("strace");
  if (strace.empty()) GTEST_SKIP() << "no strace";
#ifdef VOTELIST_SANITIZED
  // LeakSanitizer cannot run under ptrace; the other checks can. The test
  // runs in a process of its own, so its environment is its own.
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string withoutLeakChecks =
      std::string(options != nullptr ? options : "") + ":detect_leaks=0";
  ASSERT_EQ(::setenv("ASAN_OPTIONS", withoutLeakChecks.c_str(), 1), 0);
#endif
  std::string log = directory.file("ioctl.log");
  std::vector<std::string> traced = {strace, "-o", log, "-P", "/dev/tty", "-e", "trace=ioctl"};
  ASSERT_TRUE(startSession(session, wrapped(traced)));
  ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  std::istringstream lines(fileContents(log));
  int ioctls = 0;
  int restore = 0;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("ioctl(", 0) != 0) continue;
    ++ioctls;
    if (line.find("TCSETS") != std::string::npos) restore = ioctls;
  }
  ASSERT_GT(restore, 1) << "raw mode and its restore, in:\n" << fileContents(log);

  std::vector<std::string> injected = {
      strace,        "-o",       "/dev/null",
      "-P",          "/dev/tty", "-e",
      "trace=ioctl", "-e",       "inject=ioctl:error=EIO:when=" + std::to_string(restore)};
  ASSERT_TRUE(startSession(session, wrapped(injected)));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(5)));
  EXPECT_EQ(session->capturedStandardOutput(), "Runtime error 005 at 0001:0060.\r\n");
  EXPECT_EQ(session->transcript().back(), kLastComment) << "the listing was complete";
}

// With standard input, output and error closed and no descriptor left, the
// standard ones cannot be kept taken: the status says why.
TEST_F(FaultTest, NoDescriptorLeftEndsWithEmfile) {
  if (std::string why = cannotStartWithNoDescriptorFree(); !why.empty()) GTEST_SKIP() << why;
  LaunchOptions options = directory.listing();
  // The shell closes them first: its own redirections would need descriptors.
  options.argv = {"/bin/sh", "-c", "exec <&- >&- 2>&-; ulimit -n 2 || exit 99; exec \"$0\"",
                  votelistBinary()};
  ASSERT_TRUE(startSession(session, options));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(24)));
  EXPECT_TRUE(modesRestored(*session));
}

}  // namespace
}  // namespace e2e
