/*
 * Checks the exact text of a runtime error report, and that writing one to an output that cannot
 * take it returns the errno value.
 */
#include "app/failure_report.h"

#ifndef _WIN32
#include "app/posix/standard_output.h"
#endif

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

namespace {

TEST(FailureReport, ThreeDigitsAndAHexLocation) {
  EXPECT_EQ(app::FailureReport(100, app::locationOf(app::Check::readRecord)).text(),
            "Runtime error 100 at 0002:0020.\r\n");
  EXPECT_EQ(app::FailureReport(5, app::locationOf(app::Check::readKey)).text(),
            "Runtime error 005 at 0001:0040.\r\n");
  // Codes pad to three digits, each location half to four upper-case hex digits: 6 gives 006,
  // 0x00AF gives 00AF.
  EXPECT_EQ(app::FailureReport(6, {0xBEEF, 0x00AF}).text(), "Runtime error 006 at BEEF:00AF.\r\n");
  // The widest there is still fits whole.
  EXPECT_EQ(app::FailureReport(0x7FFFFFFF, {0xFFFF, 0xFFFF}).text(),
            "Runtime error 2147483647 at FFFF:FFFF.\r\n");
}

#ifndef _WIN32
TEST(FailureReport, ClosedOrFullOutputIsASecondFailureNotACrash) {
  const std::string_view report =
      app::FailureReport(100, app::locationOf(app::Check::readRecord)).text();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::signal(SIGPIPE, SIG_IGN);
  // With the read end closed, this write raises SIGPIPE, which would kill the test process were it
  // not ignored beforehand.
  EXPECT_EQ(app::writeAll(fds[1], report), EPIPE);
  ::close(fds[1]);
  // Linux's /dev/full opens normally but fails writes with ENOSPC, like a full disk.
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(app::writeAll(full, report), ENOSPC);
  ::close(full);
}
#endif

}  // namespace
