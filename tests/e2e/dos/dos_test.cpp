#include "dos_test.h"

namespace dos_e2e {
namespace {

std::string testName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

}  // namespace

// clang-format off
const Rows kBlock1 = {
    "             Name: Candidate 1",
    "              Age: 21",
    "Group Affiliation: Group 1",
    "     Years BBSing: 1",
    "",
    "  Yes: 10",
    "  No:  -1",
    "",
    "General Comment:",
    "Comment of candidate 1",
};
const Rows kBlock2 = {
    "             Name: Candidate 2",
    "              Age: 22",
    "Group Affiliation: Group 2",
    "     Years BBSing: 2",
    "",
    "  Yes: 20",
    "  No:  -2",
    "",
    "General Comment:",
    "Comment of candidate 2",
};
const Rows kBlock3 = {
    "             Name: Candidate 3",
    "              Age: 23",
    "Group Affiliation: Group 3",
    "     Years BBSing: 3",
    "",
    "  Yes: 30",
    "  No:  -3",
    "",
    "General Comment:",
    "Comment of candidate 3",
};
// clang-format on

Rows screenOf(Rows rows, int height) {
  rows.resize(static_cast<std::size_t>(height));
  return rows;
}

Rows joined(std::initializer_list<Rows> parts) {
  Rows rows;
  for (const Rows& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

DosTest::DosTest() : box(testName()) {}

void DosTest::SetUp() {
  std::string missing = missingPrograms();
  ASSERT_TRUE(missing.empty()) << missing;
}

RunResult DosTest::run(const std::vector<std::string>& script, bool outputToScreen) {
  RunResult result = box.run(script, outputToScreen);
  EXPECT_TRUE(result.ran) << result.failure;
  EXPECT_EQ("", result.runnerComplaints());
  return result;
}

}  // namespace dos_e2e
