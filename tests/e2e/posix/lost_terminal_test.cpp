// A terminal that goes away under votelist, and no terminal at all: the
// program ends at once with the right status and never hangs or spins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "launcher.h"
#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

using e2e::PrintTo;

// ---------------------------------------------------------------- hang-up

class HangUpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, directory.write(twoRecords())); }

  void startAtFirstPause(LaunchOptions options) {
    ASSERT_TRUE(startSession(session, options));
    ASSERT_TRUE(session->waitForText(kFirstComment));
    ASSERT_TRUE(waitsForKey(*session));
  }

  // The end within the timeout, with all of standard output taken in.
  std::optional<ExitStatus> endAfterHangUp() {
    session->hangUp();
    return session->waitExit();
  }

  VoteDirectory directory;
  std::unique_ptr<PtySession> session;
};

// Closing the master hangs the terminal up: the session leader gets SIGHUP,
// which ends the program as that signal does. A read failing with EIO first
// would be as good; either way it must be gone, not waiting or spinning.
TEST_F(HangUpTest, ClosedMasterEndsTheProgramAtOnce) {
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(directory.listing()));
  std::optional<ExitStatus> status = endAfterHangUp();
  ASSERT_TRUE(status) << "still running after the hang-up";
  EXPECT_TRUE(*status == ExitStatus::killedBy(SIGHUP) || *status == ExitStatus::exitedWith(5))
      << describe(*status);
  RecordProperty("ending", describe(*status));
}

struct IgnoredHangUpCase {
  const char* name;
  void (*ignoreHangUp)(LaunchOptions&);
};

class IgnoredHangUpTest : public HangUpTest,
                          public ::testing::WithParamInterface<IgnoredHangUpCase> {};

// With SIGHUP ignored the hang-up shows as the failing read of the next key.
// SIGHUP is ignored either by the program itself, started with it ignored (as
// nohup starts it, and the program must keep it ignored), or by a shell as the
// session leader, with the program a child that gets no signal at all.
TEST_P(IgnoredHangUpTest, FailedReadIsRuntimeError5) {
  LaunchOptions options = directory.listing();
  options.standardOutput = StandardOutput::pipe;
  GetParam().ignoreHangUp(options);
  ASSERT_NO_FATAL_FAILURE(startAtFirstPause(options));
  std::optional<ExitStatus> status = endAfterHangUp();
  ASSERT_TRUE(status) << "still running after the hang-up";
  EXPECT_EQ(*status, ExitStatus::exitedWith(5)) << describe(*status);
  EXPECT_EQ(session->capturedStandardOutput(), "Runtime error 005 at 0001:0040.\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    , IgnoredHangUpTest,
    ::testing::Values(
        IgnoredHangUpCase{"IgnoredAtExec",
                          [](LaunchOptions& options) { options.ignoredSignals = {SIGHUP}; }},
        // The program is not the shell's last command, so the shell waits for
        // it instead of exec'ing it.
        IgnoredHangUpCase{
            "ParentShellIgnoresIt",
            [](LaunchOptions& options) {
              options.argv = {"/bin/sh", "-c", "trap '' HUP; \"$0\"; exit $?", votelistBinary()};
            }}),
    caseName);

// ---------------------------------------------------------------- no terminal at all

enum class DetachedOutput { pipe, closed, devFull };

struct DetachedRun {
  std::optional<ExitStatus> status;  // nothing: still running at the deadline (then killed)
  std::string output;
};

// Runs votelist in `directory` in a session of its own with no controlling
// terminal, as cron or a daemon would: standard input /dev/null, standard
// output as `output` says.
DetachedRun runWithoutTerminal(const std::string& directory, DetachedOutput output) {
  DetachedRun run;
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int devFull = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  int fds[2];
  if (devNull < 0 || devFull < 0 || ::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot set up the streams";
    return run;
  }
  test_support::ExecPlan plan;
  plan.argv = {votelistBinary()};
  plan.workingDirectory = directory;
  plan.newSession = true;
  plan.standardInput = devNull;
  plan.standardError = devNull;
  switch (output) {
    case DetachedOutput::pipe: plan.standardOutput = fds[1]; break;
    case DetachedOutput::closed: plan.standardOutput = test_support::ExecPlan::kClose; break;
    case DetachedOutput::devFull: plan.standardOutput = devFull; break;
  }
  test_support::Launcher launcher;
  std::string error;
  pid_t child = launcher.prepare(plan, error) ? launcher.fork(error) : -1;
  if (child == 0) launcher.exec();
  int failed = child > 0 ? launcher.release() : 0;
  ::close(fds[1]);
  ::close(devNull);
  ::close(devFull);
  if (child < 0 || failed != 0) {
    ::close(fds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    ADD_FAILURE() << "cannot start votelist: " << (failed != 0 ? std::strerror(failed) : error);
    return run;
  }

  Clock::time_point deadline = Clock::now() + kDefaultTimeout;
  for (bool open = true; open && Clock::now() < deadline;) {
    pollfd readable{fds[0], POLLIN, 0};
    if (::poll(&readable, 1, 20) <= 0) continue;
    char buffer[256];
    ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got > 0) run.output.append(buffer, static_cast<std::size_t>(got));
    open = got > 0 || (got < 0 && errno == EINTR);
  }
  ::close(fds[0]);
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status)) run.status = ExitStatus::exitedWith(WEXITSTATUS(status));
      if (WIFSIGNALED(status)) run.status = ExitStatus::killedBy(WTERMSIG(status));
      break;
    }
    if (Clock::now() >= deadline) {
      ::kill(-child, SIGKILL);  // it leads a session and a group of its own
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return run;
}

struct DetachedCase {
  const char* name;
  DetachedOutput output;
};

class NoTerminalTest : public ::testing::TestWithParam<DetachedCase> {};

// Opening /dev/tty fails with ENXIO: the report says so on standard output
// if it can, and the status is 6 whether or not the report could be written.
TEST_P(NoTerminalTest, EndsAtOnceWithRuntimeError6) {
  VoteDirectory directory;
  ASSERT_EQ(0, directory.write(twoRecords()));
  DetachedRun run = runWithoutTerminal(directory.path(), GetParam().output);
  ASSERT_TRUE(run.status) << "still running without a terminal";
  EXPECT_EQ(*run.status, ExitStatus::exitedWith(6)) << describe(*run.status);
  if (GetParam().output == DetachedOutput::pipe) {
    EXPECT_EQ(run.output, "Runtime error 006 at 0001:0010.\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(, NoTerminalTest,
                         ::testing::Values(DetachedCase{"OutputToPipe", DetachedOutput::pipe},
                                           DetachedCase{"OutputClosed", DetachedOutput::closed},
                                           DetachedCase{"OutputToDevFull",
                                                        DetachedOutput::devFull}),
                         caseName);

}  // namespace
}  // namespace e2e
