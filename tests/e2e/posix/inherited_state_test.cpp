// What votelist inherits from whoever starts it: a signal mask, signal
// dispositions and the terminal's settings. Each case sets a hostile state on
// purpose; the listing's keys still act as the PC's, and the terminal gets
// back the settings it had, the odd ones included. And the launcher itself
// starts the program as a shell would, whatever the test's own state.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

#include "session_checks.h"

namespace e2e {
namespace {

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

}  // namespace
}  // namespace e2e
