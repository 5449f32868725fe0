// votelist as a user sees it: the listing on a terminal, whole rows compared.
#include <gtest/gtest.h>

#include "vote_fixture.h"

namespace e2e {
namespace {

TEST(ListingTest, MissingVoteFileEndsWithStatus8) {
  VoteDirectory directory;
  std::string error;
  auto session = PtySession::start(directory.listing(), error);
  ASSERT_TRUE(session) << error;
  auto status = session->waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::exitedWith(8)) << describe(*status);
}

}  // namespace
}  // namespace e2e
