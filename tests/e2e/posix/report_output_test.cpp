// Standard outputs that fight the failure report: a file size limit, a pipe
// whose reader has gone, a pipe that is full and non-blocking. The report is
// written when it can be, and the status is the first failure's number
// whatever happens to the report: never death by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  ASSERT_NO_FATAL_FAILURE(openPipe());
  ASSERT_EQ(::fcntl(pipe.write, F_SETFL, ::fcntl(pipe.write, F_GETFL) | O_NONBLOCK), 0);
  std::string filler;
  const std::string chunk(4096, 'f');
  for (;;) {
    ssize_t written = ::write(pipe.write, chunk.data(), chunk.size());
    if (written <= 0) break;
    filler.append(chunk, 0, static_cast<std::size_t>(written));
  }
  ASSERT_EQ(errno, EAGAIN);
  LaunchOptions options = directory.listing();
  options.standardOutput = StandardOutput::descriptor;
  options.standardOutputDescriptor = pipe.write;
  ASSERT_NO_FATAL_FAILURE(failAfterTheFirstPause(options));
  pipe.closeWrite();

  pid_t program = session->programPid();
  ASSERT_TRUE(session->waitFor(
      [&](const PtySession&) { return session->hasExited() || pollsWithTimeout(program); }));
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe.read, buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    ASSERT_GT(got, 0) << std::strerror(errno);
    output.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(100)));
  EXPECT_EQ(output.size(), filler.size() + kShortRecordReport.size());
  EXPECT_TRUE(output.starts_with(filler));
  EXPECT_TRUE(output.ends_with(kShortRecordReport)) << output.substr(filler.size());
  EXPECT_TRUE(modesRestored(*session));
}

}  // namespace
}  // namespace e2e
