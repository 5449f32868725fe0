#include "votes/vote_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "record_builder.h"

namespace {

namespace fs = std::filesystem;

// The error numbers the file's system calls give.
#ifdef _WIN32
constexpr int kNoSuchFile = 2;    // ERROR_FILE_NOT_FOUND
constexpr int kNotAFile = 5;      // ERROR_ACCESS_DENIED: a directory is not opened as a file
constexpr int kAccessDenied = 5;  // ERROR_ACCESS_DENIED
#else
constexpr int kNoSuchFile = ENOENT;
constexpr int kNotAFile = EISDIR;
constexpr int kAccessDenied = EACCES;
#endif

// A new, empty directory of our own under the system's temporary directory.
fs::path makeScratchDirectory() {
  std::random_device random;
  for (;;) {
    fs::path candidate = fs::temp_directory_path() / ("votefile-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) return candidate;
  }
}

// Runs each test in a fresh directory of its own, as the program runs in the
// directory that holds the vote file.
class VoteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    directory_ = makeScratchDirectory();
    fs::current_path(directory_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    // Windows removes no read-only file; the file may be a directory or absent.
    std::error_code ignored;
    fs::permissions(directory_ / votes::kVoteFileName, fs::perms::owner_write,
                    fs::perm_options::add, ignored);
    fs::remove_all(directory_);
  }

  static test_support::RecordBytes candidate(const std::string& name) {
    return test_support::buildRecord({name, "20", "Group", "3", "Comment", 1, 2});
  }
  static void writeFile(std::size_t records, std::size_t tail = 0) {
    std::vector<test_support::RecordBytes> all;
    for (std::size_t i = 1; i <= records; ++i) all.push_back(candidate("C" + std::to_string(i)));
    ASSERT_EQ(tools::writeVoteFile(votes::kVoteFileName, all, tail), 0);
  }

  fs::path previous_;
  fs::path directory_;
};

TEST_F(VoteFileTest, OpenFailsWithTheSystemsErrorNumberWhenTheFileCannotBeOpened) {
  votes::VoteFile missing;
  EXPECT_EQ(missing.open(), kNoSuchFile);
  EXPECT_FALSE(fs::exists(votes::kVoteFileName)) << "a missing file must never be created";

  fs::create_directory(votes::kVoteFileName);
  votes::VoteFile directory;
  EXPECT_EQ(directory.open(), kNotAFile);
}

TEST_F(VoteFileTest, ReadOnlyFileCannotBeOpened) {
  writeFile(1);
  fs::permissions(votes::kVoteFileName, fs::perms::owner_read);
  // Root may write any file, and so may wine run as root; the end-to-end
  // test drops root.
  if (std::fstream(votes::kVoteFileName, std::ios::in | std::ios::out).is_open()) {
    GTEST_SKIP() << "root may open a read-only file for writing, and this runs as root (or "
                    "under wine run as root); the end-to-end VoteFilePermissionTest drops "
                    "root to check it";
  }
  votes::VoteFile file;
  EXPECT_EQ(file.open(), kAccessDenied);
}

TEST_F(VoteFileTest, CountsWholeRecordsOnly) {
  struct Case {
    std::size_t records, tail, expected;
  };
  for (Case c : {Case{0, 0, 0}, Case{0, 479, 0}, Case{1, 0, 1}, Case{2, 40, 2}, Case{5, 479, 5}}) {
    writeFile(c.records, c.tail);
    votes::VoteFile file;
    ASSERT_EQ(file.open(), 0);
    std::uint64_t count = 99;
    ASSERT_EQ(file.recordCount(count), 0);
    EXPECT_EQ(count, c.expected) << c.records << " records and " << c.tail << " bytes";
    EXPECT_EQ(file.close(), 0);
  }
}

TEST_F(VoteFileTest, ReadsRecordsInOrderAndFailsWithShortRecordOnAPartialOne) {
  writeFile(2, 40);  // 1000 bytes: two records and 40 bytes that are never a record
  votes::VoteFile file;
  ASSERT_EQ(file.open(), 0);
  votes::VoteRecord record;
  ASSERT_EQ(file.readNext(record), 0);
  EXPECT_EQ(record.name, "C1");
  ASSERT_EQ(file.readNext(record), 0);
  EXPECT_EQ(record.name, "C2");
  EXPECT_EQ(file.readNext(record), votes::kShortRecord);
  EXPECT_EQ(file.close(), 0);
}

TEST_F(VoteFileTest, FileCutShortAfterTheCountFailsTheNextRead) {
  writeFile(3);
  votes::VoteFile file;
  ASSERT_EQ(file.open(), 0);
  std::uint64_t count = 0;
  ASSERT_EQ(file.recordCount(count), 0);
  ASSERT_EQ(count, 3u);
  votes::VoteRecord record;
  ASSERT_EQ(file.readNext(record), 0);
  fs::resize_file(votes::kVoteFileName, 600);
  EXPECT_EQ(file.readNext(record), votes::kShortRecord);
}

TEST_F(VoteFileTest, RecordsAheadAreFetchedWithTheOneAskedFor) {
  writeFile(4);
  votes::VoteFile file;
  ASSERT_EQ(file.open(), 0);
  votes::VoteRecord record;
  ASSERT_EQ(file.readNext(record, 2), 0);
  EXPECT_EQ(record.name, "C1");
  // Records 2 and 3 came with record 1; record 4 is read when asked for, so
  // a cut made now shows there.
  fs::resize_file(votes::kVoteFileName, 480);
  ASSERT_EQ(file.readNext(record), 0);
  EXPECT_EQ(record.name, "C2");
  ASSERT_EQ(file.readNext(record), 0);
  EXPECT_EQ(record.name, "C3");
  EXPECT_EQ(file.readNext(record), votes::kShortRecord);
}

TEST_F(VoteFileTest, WithoutRecordsAheadEachRecordIsReadWhenAskedFor) {
  writeFile(3);
  votes::VoteFile file;
  ASSERT_EQ(file.open(), 0);
  votes::VoteRecord record;
  ASSERT_EQ(file.readNext(record), 0);
  fs::resize_file(votes::kVoteFileName, 700);
  EXPECT_EQ(file.readNext(record), votes::kShortRecord);
}

TEST_F(VoteFileTest, FetchingAheadStopsAtAPartialRecord) {
  writeFile(2, 40);
  votes::VoteFile file;
  ASSERT_EQ(file.open(), 0);
  votes::VoteRecord record;
  ASSERT_EQ(file.readNext(record, 10), 0);
  EXPECT_EQ(record.name, "C1");
  ASSERT_EQ(file.readNext(record, 10), 0);
  EXPECT_EQ(record.name, "C2");
  EXPECT_EQ(file.readNext(record), votes::kShortRecord);
}

TEST_F(VoteFileTest, ListingLeavesTheFileExactlyAsItWas) {
  writeFile(3, 17);
  const fs::file_time_type writtenBefore = fs::last_write_time(votes::kVoteFileName);
  std::ifstream original(votes::kVoteFileName, std::ios::binary);
  std::string bytesBefore(std::istreambuf_iterator<char>(original), {});

  votes::VoteFile file;
  ASSERT_EQ(file.open(), 0);
  votes::VoteRecord record;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(file.readNext(record), 0);
  ASSERT_EQ(file.close(), 0);

  std::ifstream reread(votes::kVoteFileName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reread), {}), bytesBefore);
  EXPECT_EQ(fs::last_write_time(votes::kVoteFileName), writtenBefore);
  EXPECT_EQ(fs::file_size(votes::kVoteFileName), bytesBefore.size());
}

}  // namespace
