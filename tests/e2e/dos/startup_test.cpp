// What votelist.com's start-up code looks at before the listing: the version
// DOS reports (DOSBox's VER SET). The processors before the 386, which
// DOSBox 0.74 does not have, are tested in DOSBox-X (emulated/).
#include <gtest/gtest.h>

#include "dos_test.h"

namespace dos_e2e {
namespace {

using StartupTest = DosTest;

TEST_F(StartupTest, BelowDos3ItSaysWhatItNeedsAndEndsWith251) {
  box.writeVoteFile(test_support::numberedRecords(1));
  box.runFirst("VER SET 2 11");
  RunResult result = box.runDirectly();
  // The batch file went on: it wrote the status.
  ASSERT_TRUE(result.ran) << result.failure;
  EXPECT_EQ(251, result.status);
  EXPECT_EQ("votelist needs DOS 3.0 or later.\r\n", result.standardOutput);
}

TEST_F(StartupTest, AtDos3ItLists) {
  box.writeVoteFile(test_support::numberedRecords(1));
  box.runFirst("VER SET 3 0");
  RunResult result = run({"wait 1C0D"});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.standardOutput);
  ASSERT_EQ(1u, result.pauses.size());
  EXPECT_EQ(screenOf(numberedBlock(1)), result.pauses[0].text());
}

}  // namespace
}  // namespace dos_e2e
