#include "app/failure_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace {

TEST(FailureReport, ThreeDigitsAndAHexLocation) {
  EXPECT_EQ(app::FailureReport(100, app::kAtReadRecord).text(),
            "Runtime error 100 at 0002:0020.\r\n");
  EXPECT_EQ(app::FailureReport(5, app::kAtReadKey).text(), "Runtime error 005 at 0001:0040.\r\n");
  EXPECT_EQ(app::FailureReport(6, {0xBEEF, 0x00AF}).text(), "Runtime error 006 at BEEF:00AF.\r\n");
  // The widest there is still fits whole.
  EXPECT_EQ(app::FailureReport(0x7FFFFFFF, {0xFFFF, 0xFFFF}).text(),
            "Runtime error 2147483647 at FFFF:FFFF.\r\n");
}

TEST(FailureReport, EveryCheckHasItsOwnLocation) {
  const app::FailureLocation all[] = {
      app::kAtConsoleSetup,  app::kAtClearScreen,         app::kAtWriteLine,   app::kAtReadKey,
      app::kAtFinalOutput,   app::kAtRestoreTerminal,     app::kAtRecordCount, app::kAtReadRecord,
      app::kAtCloseVoteFile, app::kAtStandardDescriptors, app::kAtOutOfMemory};
  for (std::size_t i = 0; i < std::size(all); ++i) {
    for (std::size_t j = i + 1; j < std::size(all); ++j) {
      EXPECT_FALSE(all[i].segment == all[j].segment && all[i].offset == all[j].offset)
          << i << " " << j;
    }
  }
}

#ifdef _WIN32
TEST(FailureReport, ClosedOutputIsNoSecondFailure) {
  int fds[2];
  ASSERT_EQ(::_pipe(fds, 64, _O_BINARY), 0);
  ::close(fds[0]);
  app::writeFailureReport(fds[1], 100, app::kAtReadRecord);  // broken pipe: returns
  ::close(fds[1]);
}
#else
TEST(FailureReport, ClosedOrFullOutputIsNoSecondFailure) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::signal(SIGPIPE, SIG_IGN);
  app::writeFailureReport(fds[1], 100, app::kAtReadRecord);  // EPIPE: returns, no crash
  ::close(fds[1]);
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  app::writeFailureReport(full, 100, app::kAtReadRecord);  // ENOSPC: returns
  ::close(full);
}
#endif

}  // namespace
