// The listing's bytes, byte for byte: everything votelist writes after it
// clears the screen is compared with what the test builds itself from the
// records, by the PC console's rules and the glyphs of the tests' own table.
// Keys are typed ahead for every pause, so the listing runs on as fast as it
// can and its output passes through all of the console's buffering: offers
// the terminal takes in part, the cap, the ring's wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pc_glyphs.h"
#include "session_checks.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

const std::string kClearScreen = "\x1b[H\x1b[2J";

std::string expectedListing(const std::vector<test_support::CandidateFields>& records,
                            int columns) {
  std::string out;
  for (const test_support::CandidateFields& fields : records) {
    for (const std::string& line : test_support::blockLines(fields)) {
      out += test_support::pcLineBytes(line, columns);
    }
  }
  return out;
}

// A text of up to `room` bytes: runs of printable ASCII and bytes of every
// value, the four that act among them.
std::string randomText(std::mt19937& random, std::size_t room) {
  std::string text;
  std::size_t length = random() % (room + 1);
  while (text.size() < length) {
    if (random() % 3 == 0) {
      text += static_cast<char>(random() % 256);
    } else {
      for (auto run = random() % 16; run > 0; --run)
        text += static_cast<char>(0x20 + random() % 95);
    }
  }
  text.resize(length);
  return text;
}

std::vector<test_support::CandidateFields> randomRecords(std::size_t count) {
  std::mt19937 random(1616);
  std::vector<test_support::CandidateFields> records;
  for (std::size_t i = 0; i < count; ++i) {
    test_support::CandidateFields fields;
    fields.name = randomText(random, 60);
    fields.age = randomText(random, 3);
    fields.groupAffiliation = randomText(random, 40);
    fields.yearsBbsing = randomText(random, 255);
    fields.generalComment = randomText(random, 80);
    fields.yesVotes = static_cast<std::int16_t>(random());
    fields.noVotes = static_cast<std::int16_t>(random());
    records.push_back(fields);
  }
  return records;
}

// Texts that act: the four controls at the row's edges and in a row, each
// text within its room.
test_support::CandidateFields actingBytes() {
  test_support::CandidateFields fields;
  fields.name = "\b\b\r\n\aA\bB";
  fields.age = "\a\a\a";
  fields.groupAffiliation = std::string(30, '\b') + "\r\r\n\n";
  fields.yearsBbsing = std::string(61, '=') + "\b\b" + std::string(100, '#') + "\r" + "\n";
  fields.generalComment = std::string(79, '-') + "\b";
  return fields;
}

struct BytesCase {
  const char* name;
  std::vector<test_support::CandidateFields> records;
  int columns;
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class ListingBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(ListingBytesTest, AreThoseThePcConsoleWritesForTheRecords) {
  const BytesCase& c = GetParam();
  VoteDirectory directory;
  std::vector<test_support::RecordBytes> records;
  for (const test_support::CandidateFields& fields : c.records) {
    records.push_back(test_support::buildRecord(fields));
  }
  ASSERT_EQ(0, directory.write(records));
  LaunchOptions options = directory.listing({25, c.columns});
  options.typedAhead = std::string(records.size(), 'x');
  std::unique_ptr<PtySession> session;
  ASSERT_TRUE(startSession(session, options));
  ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));

  // Before the clearing come only the echoes of the keys typed ahead.
  const std::string& raw = session->rawOutput();
  std::size_t clear = raw.find(kClearScreen);
  ASSERT_NE(clear, std::string::npos);
  std::string written = raw.substr(clear + kClearScreen.size());
  std::string expected = expectedListing(c.records, c.columns);
  ASSERT_EQ(written.size(), expected.size());
  // Where they part, as a byte offset, rather than a megabyte of both.
  auto [mismatch, unused] = std::mismatch(written.begin(), written.end(), expected.begin());
  EXPECT_TRUE(mismatch == written.end())
      << "first difference at byte " << (mismatch - written.begin()) << " of " << written.size();
}

std::vector<test_support::CandidateFields> everyDrawnByteAndActing() {
  std::vector<test_support::CandidateFields> records = test_support::everyDrawnByte();
  records.push_back(actingBytes());
  return records;
}

INSTANTIATE_TEST_SUITE_P(
    , ListingBytesTest,
    ::testing::Values(BytesCase{"EveryByteOn80Columns", everyDrawnByteAndActing(), 80},
                      BytesCase{"EveryByteOn13Columns", everyDrawnByteAndActing(), 13},
                      // About 400 KB: past the cap, round the ring several times.
                      BytesCase{"RandomRecordsOn80Columns", randomRecords(500), 80},
                      BytesCase{"RandomRecordsOn37Columns", randomRecords(500), 37}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace e2e
