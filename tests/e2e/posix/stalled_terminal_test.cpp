// A terminal that stops taking output (a stalled connection, a frozen
// emulator) while keys typed ahead pour out blocks: the break key and Ctrl-Z
// must still act. The session reads the master only when it is pumped, so a
// test that does not pump is a terminal that has stopped reading.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_wait.h"
#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

constexpr int kRecords = 3000;
// Keys for far more output than the terminal holds.
constexpr std::size_t kKeysAhead = 2000;

std::vector<test_support::RecordBytes> manyRecords() {
  std::vector<test_support::RecordBytes> records;
  for (int number = 1; number <= kRecords; ++number) {
    std::string n = std::to_string(number);
    records.push_back(
        test_support::buildRecord({"Candidate " + n, "30", "Group", "2", "Comment " + n, 1, 0}));
  }
  return records;
}

// Whether `pid` is blocked on its terminal's output: in write, or waiting
// in poll with no timeout with POLLOUT asked for its first descriptor (read
// from /proc/PID/mem at the address of poll's first argument). Where
// /proc/PID/syscall cannot be read, wchan only says "poll": then a process
// that stays asleep in it without running for a while counts, as the keys
// typed ask for far more output than the terminal holds, so it cannot be
// waiting for a key.
bool blockedOnOutput(pid_t pid) {
  using State = test_support::ProcessWait::State;
  test_support::ProcessWait wait = test_support::readProcessWait(pid);
  if (wait.state == State::pollingTimeoutUnknown) {
    std::this_thread::sleep_for(milliseconds{500});
    test_support::ProcessWait again = test_support::readProcessWait(pid);
    return again.state == State::pollingTimeoutUnknown && again.switches == wait.switches;
  }
  std::istringstream syscallLine(wait.detail);
  std::string label, fdsArgument;
  long number = -1;
  if (!(syscallLine >> label >> number >> fdsArgument) || label != "syscall:") return false;
  if (number == SYS_write) return true;
  if (wait.state != State::waitingForever) return false;
  std::ifstream memory("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
  memory.seekg(static_cast<std::streamoff>(std::stoull(fdsArgument, nullptr, 16)));
  pollfd first{};
  if (!memory.read(reinterpret_cast<char*>(&first), sizeof first)) return false;
  return (first.events & POLLOUT) != 0;
}

// Waits, without reading the terminal, until the program is blocked on it.
::testing::AssertionResult stallsOnOutput(pid_t pid) {
  auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (blockedOnOutput(pid)) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(milliseconds{10});
  }
  return ::testing::AssertionFailure() << "the program never blocked on its output: "
                                       << test_support::readProcessWait(pid).detail;
}

// Waits, still without reading the terminal, until the program is in the
// scheduler's `state` ('T' stopped, 'Z' ended and not yet reaped: the session
// and the job-control parent only look at the end): what it does must not
// need the terminal to take its output again.
::testing::AssertionResult reachesState(pid_t pid, char state) {
  const std::string expected = std::string("state ") + state;
  auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (test_support::readProcessWait(pid).detail == expected) {
      return ::testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(milliseconds{10});
  }
  return ::testing::AssertionFailure() << test_support::readProcessWait(pid).detail << ", not "
                                       << expected << ", while the terminal takes no output";
}

class StalledTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, directory.write(manyRecords())); }

  // Starts the listing, and once it waits at the first pause types keys for
  // far more blocks than the terminal holds, and stops reading.
  void startStalled(bool jobControl) {
    LaunchOptions options = directory.listing();
    options.jobControl = jobControl;
    ASSERT_TRUE(startSession(session, options));
    ASSERT_TRUE(session->waitForText("Comment 1"));
    session->type(std::string(kKeysAhead, 'x'));
    ASSERT_TRUE(stallsOnOutput(session->programPid()));
  }

  ::testing::AssertionResult endsByBreakKey() {
    if (::testing::AssertionResult ended = endsWith(*session, ExitStatus::exitedWith(255));
        !ended) {
      return ended;
    }
    Rows rows = session->transcript();
    if (rows.empty() || rows.back().size() < 2 ||
        rows.back().compare(rows.back().size() - 2, 2, "^C") != 0) {
      return ::testing::AssertionFailure() << "no ^C at the end:\n" << show(rows);
    }
    return modesRestored(*session);
  }

  VoteDirectory directory;
  std::unique_ptr<PtySession> session;
};

struct BreakKeyCase {
  const char* name;
  const char* bytes;
};

class StalledBreakKeyTest : public StalledTerminalTest,
                            public ::testing::WithParamInterface<BreakKeyCase> {};

// The terminal's SIGINT, and Ctrl+C sent as a key sequence, which the
// console reads while it waits for the terminal to take output.
TEST_P(StalledBreakKeyTest, EndsTheRunWithTheTerminalRestored) {
  ASSERT_NO_FATAL_FAILURE(startStalled(false));
  session->type(GetParam().bytes);
  ASSERT_TRUE(reachesState(session->programPid(), 'Z'));
  EXPECT_TRUE(endsByBreakKey());
}

using e2e::PrintTo;

INSTANTIATE_TEST_SUITE_P(, StalledBreakKeyTest,
                         ::testing::Values(BreakKeyCase{"Sigint", "\x03"},
                                           BreakKeyCase{"CsiU", "\x1b[99;5u"},
                                           BreakKeyCase{"ModifyOtherKeys", "\x1b[27;5;99~"}),
                         caseName);

TEST_F(StalledTerminalTest, CtrlZStopsTheRunWithTheTerminalRestored) {
  ASSERT_NO_FATAL_FAILURE(startStalled(true));
  session->type("\x1a");
  ASSERT_TRUE(reachesState(session->programPid(), 'T'));
  ASSERT_TRUE(stoppedWithModesRestored(*session));

  // Resumed, it takes raw mode back and goes on where it was.
  session->resume();
  ASSERT_TRUE(session->waitFor([](const PtySession& s) {
    std::optional<termios> modes = s.terminalModes();
    return modes && (modes->c_lflag & (ICANON | ECHO)) == 0;
  })) << "raw mode not taken back";
  // Read again, the terminal takes the rest: the listing goes on through the
  // keys typed ahead and waits at the next pause, where the break key ends it.
  ASSERT_TRUE(waitsForKey(*session));
  session->type("\x03");
  EXPECT_TRUE(endsByBreakKey());
}

}  // namespace
}  // namespace e2e
