// A terminal that stops taking output (a stalled connection, a frozen
// emulator) while keys typed ahead pour out blocks: the break key and Ctrl-Z
// must still act. The session reads the master only when it is pumped, so a
// test that does not pump is a terminal that has stopped reading.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

constexpr int kRecords = 3000;
// Keys for far more output than the terminal holds.
constexpr std::size_t kKeysAhead = 2000;

std::vector<tools::RecordBytes> manyRecords() {
  std::vector<tools::RecordBytes> records;
  for (int number = 1; number <= kRecords; ++number) {
    std::string n = std::to_string(number);
    records.push_back(tools::buildRecord({"Candidate " + n, "30", "Group", "2", "Comment " + n, 1, 0}));
  }
  return records;
}

// Whether `pid` is blocked on its terminal's output: in write, or in poll
// (as /proc/PID/syscall says) with POLLOUT asked for its first descriptor
// (read from /proc/PID/mem).
bool blockedOnOutput(pid_t pid) {
  std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream syscallFile(proc + "/syscall");
  long number = -1;
  std::string fdsArgument;
  if (!(syscallFile >> number >> fdsArgument)) return false;
  if (number == SYS_write) return true;
#ifdef SYS_poll
  bool polling = number == SYS_poll || number == SYS_ppoll;
#else
  bool polling = number == SYS_ppoll;
#endif
  if (!polling) return false;
  unsigned long long address = std::stoull(fdsArgument, nullptr, 16);
  std::ifstream memory(proc + "/mem", std::ios::binary);
  memory.seekg(static_cast<std::streamoff>(address));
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
  std::ifstream syscallFile("/proc/" + std::to_string(pid) + "/syscall");
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string syscallLine, statLine;
  std::getline(syscallFile, syscallLine);
  std::getline(statFile, statLine);
  return ::testing::AssertionFailure() << "the program never blocked on its output: in "
                                       << syscallLine << "; " << statLine;
}

// The state letter in /proc/PID/stat: 'T' stopped, 'Z' ended (and not yet
// reaped: the session and the job-control parent only look at the end).
char processState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() ? stat[nameEnd + 2] : '?';
}

// Waits, still without reading the terminal, until the program is in `state`:
// what it does must not need the terminal to take its output again.
::testing::AssertionResult reachesState(pid_t pid, char state) {
  auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (processState(pid) == state) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(milliseconds{10});
  }
  return ::testing::AssertionFailure() << "state " << processState(pid) << ", not " << state
                                       << ", while the terminal takes no output";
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

TEST_F(StalledTerminalTest, BreakKeyEndsTheRunWithTheTerminalRestored) {
  ASSERT_NO_FATAL_FAILURE(startStalled(false));
  session->type("\x03");
  ASSERT_TRUE(reachesState(session->programPid(), 'Z'));
  EXPECT_TRUE(endsByBreakKey());
}

TEST_F(StalledTerminalTest, CtrlZStopsTheRunWithTheTerminalRestored) {
  ASSERT_NO_FATAL_FAILURE(startStalled(true));
  session->type("\x1a");
  ASSERT_TRUE(reachesState(session->programPid(), 'T'));
  std::optional<JobEvent> event = session->waitJobEvent();
  ASSERT_TRUE(event) << "the job-control parent saw nothing";
  ASSERT_EQ(event->kind, JobEvent::Kind::stopped);
  EXPECT_EQ(event->stopSignal, SIGTSTP);
  EXPECT_TRUE(modesRestored(*session)) << "while stopped";

  // Resumed, it takes raw mode back and goes on where it was.
  session->resume();
  ASSERT_TRUE(session->waitFor([](const PtySession& s) {
    std::optional<termios> modes = s.terminalModes();
    return modes && (modes->c_lflag & (ICANON | ECHO)) == 0;
  })) << "raw mode not taken back";
  session->type("\x03");
  EXPECT_TRUE(endsByBreakKey());
}

}  // namespace
}  // namespace e2e
