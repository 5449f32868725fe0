// Vote files made to hurt: every byte value in the texts, every length byte,
// a FIFO in the file's place, a file unlinked while it is listed. None of them
// may reach the terminal as a control, break the listing's shape or hang it,
// and the program never changes the file it lists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "session_checks.h"
#include "utf8.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

const std::string kClearScreen = "\x1b[H\x1b[2J";

// ---------------------------------------------------------------- helpers

test_support::CandidateFields candidate(const std::string& name) {
  test_support::CandidateFields fields;
  fields.name = name;
  fields.age = "42";
  fields.groupAffiliation = "Sysops";
  fields.yearsBbsing = "9";
  fields.generalComment = "Comment of " + name;
  fields.yesVotes = 7;
  fields.noVotes = 2;
  return fields;
}

// ---------------------------------------------------------------- the fixture

class HostileFileTest : public ::testing::Test {
 protected:
  // The program never changes the file it lists.
  void TearDown() override { EXPECT_TRUE(watched.unchanged()); }

  void start(const LaunchOptions& options) { ASSERT_TRUE(startSession(session, options)); }

  // Lists `records` with a key typed ahead for each pause, to the end.
  void listWithKeysTypedAhead(const std::vector<test_support::RecordBytes>& records,
                              TerminalSize size = {}, std::size_t tailBytes = 0) {
    ASSERT_EQ(0, directory.write(records, tailBytes));
    ASSERT_TRUE(watched.watch(directory.voteFile()));
    LaunchOptions options = directory.listing(size);
    options.typedAhead = std::string(records.size(), 'x');
    ASSERT_NO_FATAL_FAILURE(start(options));
    ASSERT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  }

  // What the listing wrote: the raw output after the program's clearing of
  // the screen (before it come only the echoes of keys typed ahead).
  std::string_view listingOutput() const {
    std::string_view raw = session->rawOutput();
    std::size_t clear = raw.find(kClearScreen);
    return clear == std::string_view::npos ? std::string_view{}
                                           : raw.substr(clear + kClearScreen.size());
  }

  VoteDirectory directory;
  std::unique_ptr<PtySession> session;
  WatchedFile watched;
};

// ---------------------------------------------------------------- every byte value

// The acting bytes, and texts that would retitle the terminal, switch it to
// the alternate screen or hide the cursor if they reached it as they are.
test_support::CandidateFields actingAndEscapes() {
  test_support::CandidateFields fields;
  fields.name = "\x1b]0;pwned\x07";
  fields.groupAffiliation = "\x1b[?1049h";
  fields.yearsBbsing = "\xC2\x9B?25l";  // CSI as UTF-8 would spell it
  fields.generalComment = "\bAB\aC\bD\nE\rF";
  return fields;
}

const Rows kActingAndEscapesBlock = {
    "             Name: ←]0;pwned",
    "              Age:",
    "Group Affiliation: ←[?1049h",
    "     Years BBSing: ┬¢?25l",
    "",
    "  Yes: 0",
    "  No:  0",
    "",
    "General Comment:",
    "ABD",   // the backspace at column 1 stays there; D replaces C
    "F  E",  // the line feed keeps the column, the carriage return goes to column 1
};

TEST_F(HostileFileTest, EveryByteValueShowsAsThePcShowedItAndNoneReachesTheTerminalAsAControl) {
  std::vector<test_support::CandidateFields> fields = test_support::everyDrawnByte();
  fields.push_back(actingAndEscapes());
  std::vector<test_support::RecordBytes> records;
  for (const test_support::CandidateFields& record : fields)
    records.push_back(test_support::buildRecord(record));
  ASSERT_NO_FATAL_FAILURE(listWithKeysTypedAhead(records));

  Rows expected;
  for (std::size_t index = 0; index + 1 < fields.size(); ++index) {
    Rows block = blockRows(fields[index]);
    expected.insert(expected.end(), block.begin(), block.end());
  }
  expected.insert(expected.end(), kActingAndEscapesBlock.begin(), kActingAndEscapesBlock.end());
  EXPECT_TRUE(shows(*session, expected));
  EXPECT_EQ(session->bellCount(), 2);
  EXPECT_TRUE(modesRestored(*session));

  // Only the program's own clearing of the screen is an escape sequence.
  std::string_view raw = session->rawOutput();
  std::size_t clear = raw.find(kClearScreen);
  ASSERT_NE(clear, std::string::npos);
  EXPECT_EQ(raw.substr(0, clear).find('\x1b'), std::string::npos);
  std::optional<std::u32string> written = test_support::decodeUtf8(listingOutput());
  ASSERT_TRUE(written) << "the listing's output is not UTF-8";
  for (char32_t codePoint : *written) {
    bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    bool allowed = codePoint == '\a' || codePoint == '\b' || codePoint == '\n' || codePoint == '\r';
    EXPECT_TRUE(!control || allowed) << "control U+" << std::hex << static_cast<int>(codePoint);
  }
}

// ---------------------------------------------------------------- every length byte

// Record n has n as the length byte of all five texts, whatever their room;
// the texts run on into the following fields and, for the comment, stop at
// the record's end. On a screen wider than any line, each line's characters
// are counted between the line ends in the output.
TEST_F(HostileFileTest, EveryLengthByteInEveryFieldKeepsTheLinesInBounds) {
  constexpr unsigned char kFiller = 0xB1;  // a three-byte glyph: characters, not bytes, count
  constexpr std::size_t kOffsets[] = {test_support::kNameOffset, test_support::kAgeOffset,
                                      test_support::kGroupOffset, test_support::kYearsOffset,
                                      test_support::kCommentOffset};
  std::vector<test_support::RecordBytes> records;
  for (int length = 0; length < 256; ++length) {
    test_support::RecordBytes record;
    record.fill(kFiller);
    for (std::size_t offset : kOffsets) record[offset] = static_cast<std::uint8_t>(length);
    records.push_back(record);
  }
  // And a one-byte partial record after them, which is not listed.
  ASSERT_NO_FATAL_FAILURE(listWithKeysTypedAhead(records, {25, 300}, 1));
  EXPECT_TRUE(modesRestored(*session));

  std::vector<std::string_view> lines;
  std::string_view output = listingOutput();
  for (std::size_t end; (end = output.find("\r\n")) != std::string_view::npos;) {
    lines.push_back(output.substr(0, end));
    output.remove_prefix(end + 2);
  }
  EXPECT_EQ(output, "");
  ASSERT_EQ(lines.size(), 10 * records.size());
  auto characters = [&](std::size_t line) {
    std::optional<std::u32string> text = test_support::decodeUtf8(lines[line]);
    return text ? text->size() : std::string::npos;
  };
  for (std::size_t length = 0; length < records.size(); ++length) {
    SCOPED_TRACE("length byte " + std::to_string(length));
    std::size_t first = 10 * length;
    for (std::size_t labelled = 0; labelled < 4; ++labelled) {
      EXPECT_EQ(characters(first + labelled), std::min<std::size_t>(19 + length, 255));
    }
    EXPECT_EQ(lines[first + 8], "General Comment: ");
    EXPECT_EQ(characters(first + 9), std::min<std::size_t>(length, 84));
  }
}

// ---------------------------------------------------------------- what the file is

// Opened for reading and writing, a FIFO needs no writer to open, and its
// size of 0 holds no record.
TEST_F(HostileFileTest, FifoAsTheVoteFileHoldsNoRecord) {
  ASSERT_EQ(0, ::mkfifo(directory.voteFile().c_str(), 0644));
  ASSERT_NO_FATAL_FAILURE(start(directory.listing()));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_EQ(session->transcript(), Rows{});
  EXPECT_TRUE(modesRestored(*session));
}

// The open descriptor keeps an unlinked file readable to the end.
TEST_F(HostileFileTest, VoteFileUnlinkedAtTheFirstPauseIsListedToTheEnd) {
  std::vector<test_support::CandidateFields> fields = {candidate("One"), candidate("Two"),
                                                       candidate("Three")};
  std::vector<test_support::RecordBytes> records;
  for (const test_support::CandidateFields& record : fields)
    records.push_back(test_support::buildRecord(record));
  ASSERT_EQ(0, directory.write(records));
  // A second name for the file, to see afterwards that it was not written.
  std::string kept = directory.file("kept.dat");
  ASSERT_EQ(0, ::link(directory.voteFile().c_str(), kept.c_str()));
  ASSERT_TRUE(watched.watch(kept));
  ASSERT_NO_FATAL_FAILURE(start(directory.listing()));
  ASSERT_TRUE(session->waitForText("Comment of One"));
  ASSERT_TRUE(waitsForKey(*session));
  ASSERT_EQ(0, ::unlink(directory.voteFile().c_str()));
  session->type("xxx");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  Rows expected;
  for (const test_support::CandidateFields& record : fields) {
    Rows block = blockRows(record);
    expected.insert(expected.end(), block.begin(), block.end());
  }
  EXPECT_TRUE(shows(*session, expected));
  EXPECT_TRUE(modesRestored(*session));
}

}  // namespace
}  // namespace e2e
