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

Rows blockOf(const test_support::CandidateFields& fields) {
  Rows rows = test_support::blockLines(fields);
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

Rows numberedBlock(int number) { return blockOf(test_support::numberedCandidate(number)); }

Rows screenOf(Rows rows, int height) {
  const auto rowCount = static_cast<std::size_t>(height);
  if (rows.size() > rowCount) rows.erase(rows.begin(), rows.end() - height);
  rows.resize(rowCount);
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
