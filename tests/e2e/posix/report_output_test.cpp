// Standard outputs that fight the failure report: a file size limit, a pipe
// whose reader has gone, a pipe that is full and non-blocking. The report is
// written when it can be, and the status is the first failure's number
// whatever happens to the report: never death by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "launcher.h"
#include "process_wait.h"
#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

const std::string kShortRecordReport = "Runtime error 100 at 0002:0020.\r\n";

// Asleep in a poll that has a timeout: not the wait for a key.
bool pollsWithTimeout(pid_t pid) {
  bool inPoll = test_support::sleepsInSystemCall(pid, SYS_ppoll);
#ifdef SYS_poll
  inPoll = inPoll || test_support::sleepsInSystemCall(pid, SYS_poll);
#endif
  return inPoll && test_support::readProcessWait(pid).state !=
                       test_support::ProcessWait::State::waitingForever;
}

struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

class ReportOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, directory.write(twoRecords())); }

  void openPipe() {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0) << std::strerror(errno);
    pipe.read = fds[0];
    pipe.write = fds[1];
  }

  // A pipe whose write end is non-blocking (the flag is shared with whoever
  // made it so), filled to the brim: `filler` is what it holds.
  void openFullPipe(std::string& filler) {
    ASSERT_NO_FATAL_FAILURE(openPipe());
    ASSERT_EQ(::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK), 0);
    const std::string chunk(4096, 'f');
    for (;;) {
      ssize_t written = ::write(pipe.write, chunk.data(), chunk.size());
      if (written <= 0) break;
      filler.append(chunk, 0, static_cast<std::size_t>(written));
    }
    ASSERT_EQ(errno, EAGAIN);
  }

  // Everything the pipe gives until its end.
  std::string drainPipe() {
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe.read, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        ADD_FAILURE() << std::strerror(errno);
        break;
      }
      output.append(buffer, static_cast<std::size_t>(got));
    }
    return output;
  }

  // At the first pause the second record is cut off; the key that ends the
  // pause makes the read fail with 100.
  void failAfterTheFirstPause(const LaunchOptions& options) {
    ASSERT_TRUE(startSession(session, options));
    ASSERT_TRUE(session->waitForText(kFirstComment));
    ASSERT_TRUE(waitsForKey(*session));
    ASSERT_EQ(0, directory.truncateTo(480));
    session->type("x");
  }

  VoteDirectory directory;
  Pipe pipe;
  std::unique_ptr<PtySession> session;
};

// `(ulimit -f 0; votelist >out)`: the report cannot be written, and the status
// is still the read's 100.
TEST_F(ReportOutputTest, FileSizeLimitFailsTheWriteInsteadOfKilling) {
  std::string prlimit = systemProgram("prlimit");
  if (prlimit.empty()) GTEST_SKIP() << "no prlimit";
  LaunchOptions options = directory.listing();
  options.argv = {prlimit, "--fsize=0", votelistBinary()};
  options.standardOutput = StandardOutput::file;
  options.standardOutputPath = directory.file("out");
  ASSERT_NO_FATAL_FAILURE(failAfterTheFirstPause(options));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(100)));
  EXPECT_EQ(fileContents(directory.file("out")), "");
  EXPECT_TRUE(modesRestored(*session));
}

// With no descriptor left the run cannot even start, and its report meets a
// pipe whose reader has gone: the status says why it could not start.
TEST_F(ReportOutputTest, PipeWithNoReaderBeforeTheStartFailsTheWriteInsteadOfKilling) {
  if (std::string why = cannotStartWithNoDescriptorFree(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(openPipe());
  pipe.closeRead();
  LaunchOptions options = directory.listing();
  options.argv = {"/bin/sh", "-c", "exec <&- 2>&-; ulimit -n 1 || exit 99; exec \"$0\"",
                  votelistBinary()};
  options.standardOutput = StandardOutput::descriptor;
  options.standardOutputDescriptor = pipe.write;
  ASSERT_TRUE(startSession(session, options));
  pipe.closeWrite();
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(EMFILE)));
  EXPECT_TRUE(modesRestored(*session));
}

// A full pipe whose write end is non-blocking (the flag is shared with
// whoever made it so): the program waits for room, and the report arrives
// whole once the reader drains the pipe.
TEST_F(ReportOutputTest, FullNonBlockingPipeTakesTheReportOnceDrained) {
  std::string filler;
  ASSERT_NO_FATAL_FAILURE(openFullPipe(filler));
  LaunchOptions options = directory.listing();
  options.standardOutput = StandardOutput::descriptor;
  options.standardOutputDescriptor = pipe.write;
  ASSERT_NO_FATAL_FAILURE(failAfterTheFirstPause(options));
  pipe.closeWrite();

  pid_t program = session->programPid();
  ASSERT_TRUE(session->waitFor(
      [&](const PtySession&) { return session->hasExited() || pollsWithTimeout(program); }));
  const std::string output = drainPipe();
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(100)));
  EXPECT_EQ(output.size(), filler.size() + kShortRecordReport.size());
  EXPECT_TRUE(output.starts_with(filler));
  EXPECT_TRUE(output.ends_with(kShortRecordReport)) << output.substr(filler.size());
  EXPECT_TRUE(modesRestored(*session));
}

using e2e::PrintTo;

struct EarlySignalCase {
  const char* name;
  int signal;
};

class SignalDuringAnEarlyReportTest : public ReportOutputTest,
                                      public ::testing::WithParamInterface<EarlySignalCase> {};

// Started with no controlling terminal (setsid), the run fails before the
// console is set up, and its report meets a full non-blocking pipe and waits
// for room. The end is chosen by then: a signal sent during the wait changes
// nothing, and once the pipe is drained the report comes and the status is
// the failure's, 6.
TEST_P(SignalDuringAnEarlyReportTest, LeavesTheStatusAsChosen) {
  std::string filler;
  ASSERT_NO_FATAL_FAILURE(openFullPipe(filler));
  test_support::ExecPlan plan;
  plan.argv = {votelistBinary()};
  plan.workingDirectory = directory.path();
  plan.newSession = true;
  plan.standardInput = test_support::ExecPlan::kClose;
  plan.standardOutput = pipe.write;
  test_support::Launcher launcher;
  std::string error;
  const pid_t child = launcher.prepare(plan, error) ? launcher.fork(error) : -1;
  ASSERT_GE(child, 0) << error;
  if (child == 0) launcher.exec();
  ASSERT_EQ(launcher.release(), 0);
  pipe.closeWrite();

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (!pollsWithTimeout(child) && ::waitpid(child, &status, WNOHANG) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  ASSERT_TRUE(pollsWithTimeout(child)) << "not waiting for room for its report";
  ASSERT_EQ(::kill(child, GetParam().signal), 0);
  const std::string output = drainPipe();
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == ENXIO)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "exit status " + std::to_string(WEXITSTATUS(status)));
  EXPECT_EQ(output.substr(filler.size()), "Runtime error 006 at 0001:0010.\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    , SignalDuringAnEarlyReportTest,
    ::testing::Values(EarlySignalCase{"Term", SIGTERM}, EarlySignalCase{"Int", SIGINT},
                      EarlySignalCase{"Hup", SIGHUP}, EarlySignalCase{"Quit", SIGQUIT},
                      EarlySignalCase{"Usr1", SIGUSR1}, EarlySignalCase{"Alrm", SIGALRM}),
    caseName);

}  // namespace
}  // namespace e2e
