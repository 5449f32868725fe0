// An open of the vote file that the system holds up: another process holds a
// read lease on it, so votelist's open for reading and writing waits until
// the lease is given up (network and FUSE file systems make opens wait too).
// A resize, Ctrl-Z, a stop and a continue while it waits only ask for
// attention, and the open goes on after them; the break key ends the run at
// once with "^C" and 255, though the open would not have returned for long.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process_wait.h"
#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

// 19 columns of label and 21 of name: the name row fills a 40-column screen.
const std::string kFortyColumnName = "Candidate of 21 chars";

bool isRaw(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

// Whether `pid` sleeps in an open (glibc's open is openat).
bool sleepsInOpen(pid_t pid) {
#ifdef SYS_open
  if (test_support::sleepsInSystemCall(pid, SYS_open)) return true;
#endif
  return test_support::sleepsInSystemCall(pid, SYS_openat);
}

long long contextSwitches(pid_t pid) { return test_support::readProcessWait(pid).switches; }

using e2e::PrintTo;

class SlowOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, directory.write(twoRecords(kFortyColumnName)));
    ASSERT_TRUE(voteFile.watch(directory.voteFile()));
    // The lease's holder is told of the open with SIGIO, which would end it.
    ::sigaction(SIGIO, nullptr, &savedSigio);
    ::signal(SIGIO, SIG_IGN);
    // The test owns the file, so it needs no privilege for the lease; a file
    // system without leases cannot hold the open up this way.
    lease = ::open(directory.voteFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lease, 0) << std::strerror(errno);
    if (::fcntl(lease, F_SETLEASE, F_RDLCK) != 0) {
      GTEST_SKIP() << "no read lease can be taken on the vote file here: " << std::strerror(errno);
    }
  }

  void TearDown() override {
    giveUpLease();
    ::sigaction(SIGIO, &savedSigio, nullptr);
    EXPECT_TRUE(voteFile.unchanged());
  }

  // Given up explicitly: a forked job-control parent holds a copy of the
  // descriptor, which would keep the lease alive past the close.
  void giveUpLease() {
    if (lease < 0) return;
    ::fcntl(lease, F_SETLEASE, F_UNLCK);
    ::close(lease);
    lease = -1;
  }

  void startWaitingInOpen(bool jobControl) {
    LaunchOptions options = directory.listing();
    options.jobControl = jobControl;
    ASSERT_TRUE(startSession(session, options));
    ASSERT_TRUE(waitsInOpen(-1));
  }

  // The program sleeps in its open, having run since it had made
  // `switchesBefore` context switches (-1: whenever).
  ::testing::AssertionResult waitsInOpen(long long switchesBefore) {
    pid_t program = session->programPid();
    if (session->waitFor([&](const PtySession&) {
          return contextSwitches(program) > switchesBefore && sleepsInOpen(program);
        })) {
      return ::testing::AssertionSuccess();
    }
    if (session->hasExited()) {
      return ::testing::AssertionFailure() << "ended instead: " << describe(*session->waitExit());
    }
    return ::testing::AssertionFailure()
           << "not waiting in the open: " << test_support::readProcessWait(program).detail;
  }

  ::testing::AssertionResult rawAgain() {
    if (session->waitFor([](const PtySession& s) {
          std::optional<termios> modes = s.terminalModes();
          return modes && isRaw(*modes);
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "raw mode not taken back";
  }

  // The lease is given up: the open returns, and the listing goes on to its end.
  void listToTheEnd() {
    giveUpLease();
    ASSERT_TRUE(session->waitForText(kFirstComment));
    ASSERT_TRUE(waitsForKey(*session));
    session->type("x");
    ASSERT_TRUE(session->waitForText(kLastComment));
    ASSERT_TRUE(waitsForKey(*session));
    session->type("x");
    EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
    EXPECT_TRUE(modesRestored(*session));
  }

  VoteDirectory directory;
  WatchedFile voteFile;
  int lease = -1;
  struct sigaction savedSigio {};
  std::unique_ptr<PtySession> session;
};

// A resize while the open waits: the listing that follows has the new width,
// so the name row that fills 40 columns is followed by an empty row.
TEST_F(SlowOpenTest, ResizeLetsTheOpenGoOnAndTheListingTakesTheNewWidth) {
  ASSERT_NO_FATAL_FAILURE(startWaitingInOpen(false));
  long long before = contextSwitches(session->programPid());
  session->resize({25, 40});
  ASSERT_TRUE(waitsInOpen(before));
  giveUpLease();
  ASSERT_TRUE(session->waitForText(kFirstComment));
  Rows rows = session->transcript();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "             Name: " + kFortyColumnName);
  EXPECT_EQ(rows[1], "") << show(rows);
  ASSERT_TRUE(waitsForKey(*session));
  session->type("xx");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_TRUE(modesRestored(*session));
}

// Ctrl-Z while the open waits stops the program with the terminal put back;
// `fg` gives it raw mode again, and the open goes on.
TEST_F(SlowOpenTest, CtrlZStopsWithTheTerminalRestoredAndTheOpenGoesOnAfterTheResume) {
  ASSERT_NO_FATAL_FAILURE(startWaitingInOpen(true));
  session->type("\x1a");
  ASSERT_TRUE(stoppedWithModesRestored(*session));
  long long before = contextSwitches(session->programPid());
  session->resume();
  EXPECT_TRUE(rawAgain());
  ASSERT_TRUE(waitsInOpen(before));
  ASSERT_NO_FATAL_FAILURE(listToTheEnd());
}

// A stop it cannot see (SIGSTOP), and the terminal set back to cooked
// meanwhile, as a shell does: the continue puts raw mode back at once, while
// the open still waits.
TEST_F(SlowOpenTest, ContinueTakesRawModeBackWhileTheOpenWaits) {
  ASSERT_NO_FATAL_FAILURE(startWaitingInOpen(false));
  pid_t program = session->programPid();
  session->sendSignal(SIGSTOP);
  ASSERT_TRUE(session->waitFor([&](const PtySession&) {
    return test_support::readProcessWait(program).detail == "state T";
  }));
  ASSERT_TRUE(session->setTerminalModes(session->initialModes()));
  long long before = contextSwitches(program);
  session->sendSignal(SIGCONT);
  EXPECT_TRUE(rawAgain());
  ASSERT_TRUE(waitsInOpen(before));
  ASSERT_NO_FATAL_FAILURE(listToTheEnd());
}

struct BreakCase {
  const char* name;
  void (*press)(PtySession&);
};

class SlowOpenBreakTest : public SlowOpenTest, public ::testing::WithParamInterface<BreakCase> {};

// The lease is never given up here: the open would wait for the system's
// lease-break time (45 s by default). The break key ends the run at once.
TEST_P(SlowOpenBreakTest, BreakKeyEndsTheRunWithCaretCAnd255) {
  ASSERT_NO_FATAL_FAILURE(startWaitingInOpen(false));
  GetParam().press(*session);
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(255)));
  EXPECT_EQ(session->transcript(), Rows{"^C"});
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(
    , SlowOpenBreakTest,
    ::testing::Values(BreakCase{"CtrlC", [](PtySession& s) { s.type("\x03"); }},
                      BreakCase{"KillInt", [](PtySession& s) { s.sendSignal(SIGINT); }}),
    caseName);

}  // namespace
}  // namespace e2e
