// A vote file of more than 32,767 records is listed whole: a 16-bit record
// count would wrap to a negative number and list nothing.
#include <gtest/gtest.h>

#include <string>

#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

constexpr int kRecords = 32770;
// Keys typed ahead of the blocks seen, kept below what the terminal's input
// queue holds, so typing never blocks while the program waits to write.
constexpr std::size_t kKeysAhead = 1024;

std::vector<test_support::RecordBytes> numberedRecords(int count) {
  std::vector<test_support::RecordBytes> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int number = 1; number <= count; ++number) {
    std::string n = std::to_string(number);
    records.push_back(
        test_support::buildRecord({"Candidate " + n, "30", "Group", "2", "Comment " + n,
                                   static_cast<std::int16_t>(number % 1000), 0}));
  }
  return records;
}

// Counts the blocks written so far, looking only at output not yet looked at.
class BlockCounter {
 public:
  std::size_t count(const std::string& raw) {
    static const std::string kNameLabel = "Name: ";
    std::size_t at = scanned_ >= kNameLabel.size() ? scanned_ - kNameLabel.size() + 1 : 0;
    while ((at = raw.find(kNameLabel, at)) != std::string::npos) {
      ++blocks_;
      at += kNameLabel.size();
    }
    scanned_ = raw.size();
    return blocks_;
  }

 private:
  std::size_t scanned_ = 0;
  std::size_t blocks_ = 0;
};

TEST(LargeFileTest, MoreThan32767RecordsAreAllListed) {
  VoteDirectory directory;
  ASSERT_EQ(0, directory.write(numberedRecords(kRecords)));
  std::unique_ptr<PtySession> session;
  ASSERT_TRUE(startSession(session, directory.listing()));

  BlockCounter blocks;
  std::size_t typed = 0;
  const auto total = static_cast<std::size_t>(kRecords);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!session->hasExited() && std::chrono::steady_clock::now() < deadline) {
    session->pump(milliseconds{5});
    std::size_t seen = blocks.count(session->rawOutput());
    while (typed < total && typed < seen + kKeysAhead) {
      std::size_t chunk = std::min<std::size_t>(256, total - typed);
      session->type(std::string(chunk, 'x'));
      typed += chunk;
    }
  }
  std::optional<ExitStatus> status = session->waitExit();
  ASSERT_TRUE(status) << "still running after " << typed << " keys";
  EXPECT_EQ(*status, ExitStatus::exitedWith(0));
  EXPECT_EQ(blocks.count(session->rawOutput()), total);
  EXPECT_EQ(session->row(session->cursor().row - 1), "Comment " + std::to_string(kRecords));
}

}  // namespace
}  // namespace e2e
