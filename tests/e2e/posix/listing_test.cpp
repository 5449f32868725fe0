// votelist as a user sees it: the listing on a terminal of its own, whole rows
// of the screen compared with what the vote file holds.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "session_checks.h"
#include "utf8.h"
#include "vote_fixture.h"

namespace e2e {
namespace {

// ---------------------------------------------------------------- expected rows

// The rows one record's block fills, for fields of printable ASCII that fit a row.
// The rows of the first `count` blocks of candidates 1, 2, ...
Rows listingRows(int count) {
  Rows rows;
  for (int number = 1; number <= count; ++number) {
    Rows block = blockRows(test_support::numberedCandidate(number));
    rows.insert(rows.end(), block.begin(), block.end());
  }
  return rows;
}

using e2e::PrintTo;

// ---------------------------------------------------------------- the fixture

class ListingTest : public ::testing::Test {
 protected:
  // The program only reads the vote file: where it is a regular file, its
  // bytes and modification time are the same at the end as at the start.
  void TearDown() override { EXPECT_TRUE(voteFile.unchanged()); }

  void start(const LaunchOptions& options) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(directory.voteFile(), ignored)) {
      ASSERT_NO_FATAL_FAILURE(watchVoteFile());
    }
    ASSERT_TRUE(startSession(session, options));
  }
  // Also for a test that changes the vote file itself: from here on the
  // program must leave it as it is now.
  void watchVoteFile() { ASSERT_TRUE(voteFile.watch(directory.voteFile())); }
  void startListing(int recordCount, TerminalSize size = {}) {
    ASSERT_EQ(0, directory.write(test_support::numberedRecords(recordCount)));
    start(directory.listing(size));
  }
  // The listing with a screen that already shows something: the program clears it.
  LaunchOptions listingOnAUsedScreen() const {
    LaunchOptions options = directory.listing();
    options.shownBefore = "$ ls\r\nNUVVOTES.DAT\r\n$ votelist\r\n";
    return options;
  }

  // From the start: `count` blocks, each shown and waited at until a key
  // comes, then the end with status 0.
  void listsKeyByKey(int count) {
    for (int shown = 1; shown <= count; ++shown) {
      ASSERT_TRUE(waitsShowing(*session, listingRows(shown)));
      session->type("x");
    }
    EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
    EXPECT_TRUE(shows(*session, listingRows(count)));
  }

  VoteDirectory directory;
  WatchedFile voteFile;
  std::unique_ptr<PtySession> session;
};

// ---------------------------------------------------------------- the listing

TEST_F(ListingTest, ShowsOneBlockPerRecordAndWaitsForAKeyAfterEach) {
  constexpr int kRecords = 5;  // 50 rows: the 25-row screen scrolls twice
  ASSERT_EQ(0, directory.write(test_support::numberedRecords(kRecords)));
  ASSERT_NO_FATAL_FAILURE(start(listingOnAUsedScreen()));
  for (int shown = 1; shown <= kRecords; ++shown) {
    SCOPED_TRACE("block " + std::to_string(shown));
    ASSERT_TRUE(waitsShowing(*session, listingRows(shown)));
    // The cursor waits at the start of the row below the comment.
    EXPECT_EQ(session->cursor(), (CursorPosition{std::min(10 * shown, 24), 0}));
    session->type("x");
  }
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_TRUE(shows(*session, listingRows(kRecords)));
  EXPECT_TRUE(modesRestored(*session));
}

TEST_F(ListingTest, TerminalIsInRawModeWhileTheListingWaits) {
  ASSERT_NO_FATAL_FAILURE(startListing(1));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  std::optional<termios> modes = session->terminalModes();
  ASSERT_TRUE(modes);
  EXPECT_EQ(modes->c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(modes->c_lflag & ISIG, 0u) << "Ctrl-C must still make a signal";
  EXPECT_NE(modes->c_lflag & NOFLSH, 0u);
  EXPECT_EQ(modes->c_oflag & OPOST, 0u);
  EXPECT_EQ(modes->c_iflag & (IXON | ICRNL), 0u);
}

struct UnopenableCase {
  const char* name;
  void (*make)(const VoteDirectory&);
};

class UnopenableVoteFileTest : public ListingTest,
                               public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableVoteFileTest, EndsWithStatus8AndABlankScreen) {
  GetParam().make(directory);
  LaunchOptions options = listingOnAUsedScreen();
  options.standardOutput = StandardOutput::pipe;
  ASSERT_NO_FATAL_FAILURE(start(options));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(8)));
  EXPECT_EQ(session->transcript(), Rows{});
  EXPECT_EQ(session->capturedStandardOutput(), "");
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(, UnopenableVoteFileTest,
                         ::testing::Values(UnopenableCase{"Missing", [](const VoteDirectory&) {}},
                                           UnopenableCase{"Directory",
                                                          [](const VoteDirectory& d) {
                                                            std::filesystem::create_directory(
                                                                d.voteFile());
                                                          }}),
                         caseName);

class NoWholeRecordTest : public ListingTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(NoWholeRecordTest, EndsAtOnceWithStatus0) {
  ASSERT_EQ(0, directory.write({}, GetParam()));
  ASSERT_NO_FATAL_FAILURE(start(listingOnAUsedScreen()));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));  // no key was typed
  EXPECT_EQ(session->transcript(), Rows{});
  EXPECT_EQ(session->cursor(), (CursorPosition{0, 0}));
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(, NoWholeRecordTest, ::testing::Values(0u, 479u),
                         [](const auto& test) { return std::to_string(test.param) + "Bytes"; });

TEST_F(ListingTest, PartialRecordAtTheEndIsNotListed) {
  ASSERT_EQ(0, directory.write(test_support::numberedRecords(2), 479));
  ASSERT_NO_FATAL_FAILURE(start(directory.listing()));
  ASSERT_NO_FATAL_FAILURE(listsKeyByKey(2));
}

TEST_F(ListingTest, RecordsAddedAfterTheStartAreNotListed) {
  ASSERT_NO_FATAL_FAILURE(startListing(2));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  ASSERT_EQ(0, directory.append({test_support::buildRecord(test_support::numberedCandidate(3)),
                                 test_support::buildRecord(test_support::numberedCandidate(4))}));
  ASSERT_NO_FATAL_FAILURE(watchVoteFile());
  session->type("x");
  ASSERT_TRUE(waitsShowing(*session, listingRows(2)));
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_TRUE(shows(*session, listingRows(2)));
}

// ---------------------------------------------------------------- keys

struct TypeAheadCase {
  const char* name;
  const char* beforeStart;   // already in the input queue when the program starts
  const char* rightAfter;    // typed at once, while the first block is being written
  const char* atFirstPause;  // typed once the program waits after block 1
};

class TypeAheadTest : public ListingTest, public ::testing::WithParamInterface<TypeAheadCase> {};

TEST_P(TypeAheadTest, KeysTypedAheadEndTheNextPausesInOrder) {
  ASSERT_EQ(0, directory.write(test_support::numberedRecords(3)));
  LaunchOptions options = directory.listing();
  options.typedAhead = GetParam().beforeStart;
  ASSERT_NO_FATAL_FAILURE(start(options));
  session->type(GetParam().rightAfter);
  if (*GetParam().atFirstPause != '\0') {
    ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
    session->type(GetParam().atFirstPause);
  }
  // Two keys end the first two pauses; the screen holds only the blocks
  // (keys echoed before the program took the terminal are cleared away).
  ASSERT_TRUE(waitsShowing(*session, listingRows(3)));
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
}

INSTANTIATE_TEST_SUITE_P(, TypeAheadTest,
                         ::testing::Values(TypeAheadCase{"BeforeStart", "ab", "", ""},
                                           TypeAheadCase{"BeforeAndDuringFirstBlock", "a", "b", ""},
                                           TypeAheadCase{"TwoAtTheFirstPause", "", "", "ab"}),
                         caseName);

struct KeyCase {
  const char* name;
  const char* bytes;
  int blocksBeforeTheNextWait;
};

class KeyAtFirstPauseTest : public ListingTest, public ::testing::WithParamInterface<KeyCase> {};

// A key without a character gives two codes: it ends this pause and the next.
TEST_P(KeyAtFirstPauseTest, EndsOnePausePerCode) {
  ASSERT_NO_FATAL_FAILURE(startListing(3));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  session->type(GetParam().bytes);
  int blocks = GetParam().blocksBeforeTheNextWait;
  ASSERT_TRUE(waitsShowing(*session, listingRows(blocks)));
  for (int pause = blocks; pause <= 3; ++pause) session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
  EXPECT_TRUE(shows(*session, listingRows(3)));
}

INSTANTIATE_TEST_SUITE_P(, KeyAtFirstPauseTest,
                         ::testing::Values(KeyCase{"Letter", "x", 2},
                                           KeyCase{"CursorUp", "\x1b[A", 3},
                                           KeyCase{"F1", "\x1bOP", 3}, KeyCase{"F5", "\x1b[15~", 3},
                                           KeyCase{"Home", "\x1b[H", 3},
                                           KeyCase{"LoneEscape", "\x1b", 2}),
                         caseName);

// ---------------------------------------------------------------- the break key

struct BreakCase {
  const char* name;
  void (*press)(PtySession&);
};

class BreakKeyTest : public ListingTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakKeyTest, AtTheSecondPauseWritesCaretCAndEndsWithStatus255) {
  ASSERT_NO_FATAL_FAILURE(startListing(3));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  session->type("x");
  ASSERT_TRUE(waitsShowing(*session, listingRows(2)));
  GetParam().press(*session);
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(255)));
  Rows expected = listingRows(2);
  expected.push_back("^C");
  EXPECT_TRUE(shows(*session, expected));
  EXPECT_EQ(session->cursor(), (CursorPosition{21, 0}));
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(
    , BreakKeyTest,
    ::testing::Values(BreakCase{"CtrlC", [](PtySession& s) { s.type("\x03"); }},
                      BreakCase{"KillInt", [](PtySession& s) { s.sendSignal(SIGINT); }},
                      // Ctrl+C as a terminal sends it where Ctrl+A was captured as
                      // ESC [ 97 ; 5 u (kitty's protocol) and ESC [ 27 ; 5 ; 97 ~
                      // (xterm's modifyOtherKeys 2): the same forms with c, 99
                      BreakCase{"CtrlCAsCsiU", [](PtySession& s) { s.type("\x1b[99;5u"); }},
                      BreakCase{"CtrlCAsModifyOtherKeys",
                                [](PtySession& s) { s.type("\x1b[27;5;99~"); }}),
    caseName);

// ---------------------------------------------------------------- failures

class CutShortTest : public ListingTest, public ::testing::WithParamInterface<std::size_t> {};

// The count is taken at the start: a file cut shorter afterwards fails the read.
TEST_P(CutShortTest, RecordCutShortAfterTheCountIsRuntimeError100) {
  ASSERT_NO_FATAL_FAILURE(startListing(3));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  ASSERT_EQ(0, directory.truncateTo(GetParam()));
  ASSERT_NO_FATAL_FAILURE(watchVoteFile());
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(100)));
  Rows expected = listingRows(1);
  expected.push_back("Runtime error 100 at 0002:0020.");
  EXPECT_TRUE(shows(*session, expected));
  EXPECT_TRUE(modesRestored(*session));
}

INSTANTIATE_TEST_SUITE_P(, CutShortTest, ::testing::Values(480u, 700u),
                         [](const auto& test) { return "CutTo" + std::to_string(test.param); });

// Keys typed ahead carry the listing past many blocks with no pause to wait
// at; every block written before the failure is on the screen before the report.
TEST_F(ListingTest, BlocksPassedByKeysTypedAheadAreShownBeforeAFailure) {
  ASSERT_NO_FATAL_FAILURE(startListing(100));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  ASSERT_EQ(0, directory.truncateTo(30 * votes::kVoteRecordSize + 200));
  ASSERT_NO_FATAL_FAILURE(watchVoteFile());
  session->type(std::string(100, 'x'));
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(100)));
  Rows expected = listingRows(30);
  expected.push_back("Runtime error 100 at 0002:0020.");
  EXPECT_TRUE(shows(*session, expected));
  EXPECT_TRUE(modesRestored(*session));
}

// Runs the listing as `nobody` when the tests run as root (root may open any
// file for writing), else as the user running the tests.
struct Unprivileged {
  std::optional<uid_t> userId;
  std::optional<gid_t> groupId;
  bool available = true;
};

Unprivileged unprivilegedUser() {
  if (::geteuid() != 0) return {};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return {std::nullopt, std::nullopt, false};
  return {nobody->pw_uid, nobody->pw_gid, true};
}

struct PermissionCase {
  const char* name;
  std::filesystem::perms mode;
  int expectedStatus;
};

class VoteFilePermissionTest : public ListingTest,
                               public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(VoteFilePermissionTest, ReadOnlyVoteFileCannotBeOpened) {
  Unprivileged user = unprivilegedUser();
  if (!user.available) GTEST_SKIP() << "no user 'nobody' to drop to";
  namespace fs = std::filesystem;
  // The program and its file in a directory the unprivileged user can reach,
  // whatever the temporary directory's own mode (pam_tmpdir gives a 0700 one).
  std::string base = user.userId ? directoryEveryoneReaches() : directory.path();
  if (base.empty()) GTEST_SKIP() << "no temporary directory that 'nobody' can reach";
  TempDirectory reachable(base);
  ASSERT_FALSE(reachable.path().empty());
  const fs::perms everyoneRx = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
  fs::permissions(reachable.path(), everyoneRx);
  std::string binary = reachable.file("votelist");
  fs::copy_file(votelistBinary(), binary);
  fs::permissions(binary, everyoneRx);
  std::string reachableVoteFile = reachable.file(kVoteFileName);
  ASSERT_EQ(0, tools::writeVoteFile(reachableVoteFile, test_support::numberedRecords(1)));
  fs::permissions(reachableVoteFile, GetParam().mode);

  LaunchOptions options = directory.listing();
  options.workingDirectory = reachable.path();
  options.argv = {binary};
  options.userId = user.userId;
  options.groupId = user.groupId;
  ASSERT_NO_FATAL_FAILURE(start(options));
  if (GetParam().expectedStatus == 0) {
    ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
    session->type("x");
  }
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(GetParam().expectedStatus)));
  if (GetParam().expectedStatus != 0) {
    EXPECT_EQ(session->transcript(), Rows{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    , VoteFilePermissionTest,
    ::testing::Values(
        PermissionCase{"ReadOnly",
                       std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                           std::filesystem::perms::others_read,
                       8},
        // The same set-up with a writable file lists it: the 8 above is the mode's doing.
        PermissionCase{
            "Writable",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                std::filesystem::perms::others_read | std::filesystem::perms::others_write,
            0}),
    caseName);

// ---------------------------------------------------------------- standard streams

struct StreamsCase {
  const char* name;
  StandardInput input;
  StandardOutput output;
};

class StandardStreamsTest : public ListingTest, public ::testing::WithParamInterface<StreamsCase> {
 protected:
  LaunchOptions options() const {
    LaunchOptions result = directory.listing();
    result.standardInput = GetParam().input;
    result.standardOutput = GetParam().output;
    result.standardOutputPath = directory.file("stdout.txt");
    return result;
  }
  std::string standardOutput() const {
    if (GetParam().output == StandardOutput::pipe) return session->capturedStandardOutput();
    return fileContents(directory.file("stdout.txt"));
  }
};

// The listing goes to the terminal and keys come from it, whatever the
// standard streams are.
TEST_P(StandardStreamsTest, ListingUsesTheTerminalNotTheStandardStreams) {
  ASSERT_EQ(0, directory.write(test_support::numberedRecords(2)));
  ASSERT_NO_FATAL_FAILURE(start(options()));
  ASSERT_NO_FATAL_FAILURE(listsKeyByKey(2));
  if (GetParam().output != StandardOutput::terminal) {
    EXPECT_EQ(standardOutput(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    , StandardStreamsTest,
    ::testing::Values(
        StreamsCase{"InputFromDevNull", StandardInput::devNull, StandardOutput::terminal},
        StreamsCase{"OutputToFile", StandardInput::terminal, StandardOutput::file},
        StreamsCase{"OutputToPipe", StandardInput::terminal, StandardOutput::pipe},
        StreamsCase{"NeitherOnTheTerminal", StandardInput::devNull, StandardOutput::file}),
    caseName);

class RedirectedFailureReportTest : public StandardStreamsTest {};

// The failure report is the one thing that goes to standard output.
TEST_P(RedirectedFailureReportTest, GoesToStandardOutputNotTheScreen) {
  ASSERT_EQ(0, directory.write(test_support::numberedRecords(2)));
  ASSERT_NO_FATAL_FAILURE(start(options()));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  ASSERT_EQ(0, directory.truncateTo(480));
  ASSERT_NO_FATAL_FAILURE(watchVoteFile());
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(100)));
  EXPECT_EQ(standardOutput(), "Runtime error 100 at 0002:0020.\r\n");
  EXPECT_TRUE(shows(*session, listingRows(1)));
}

INSTANTIATE_TEST_SUITE_P(
    , RedirectedFailureReportTest,
    ::testing::Values(StreamsCase{"ToFile", StandardInput::terminal, StandardOutput::file},
                      StreamsCase{"ToPipe", StandardInput::terminal, StandardOutput::pipe}),
    caseName);

// ---------------------------------------------------------------- texts on the screen

struct WidthCase {
  const char* name;
  int columns;
};

class ScreenWidthTest : public ListingTest, public ::testing::WithParamInterface<WidthCase> {};

// A glyph in the last column moves the cursor to the next row at once, so a
// line as wide as the screen is followed by an empty row.
TEST_P(ScreenWidthTest, LineAsWideAsTheScreenIsFollowedByAnEmptyRow) {
  const auto width = static_cast<std::size_t>(GetParam().columns);
  test_support::CandidateFields fields = test_support::numberedCandidate(1);
  fields.yearsBbsing = std::string(width - 19, 'Y');  // after the 19-column label
  fields.generalComment = std::string(width, 'C');
  ASSERT_EQ(0, directory.write({test_support::buildRecord(fields)}));
  ASSERT_NO_FATAL_FAILURE(start(directory.listing({25, GetParam().columns})));

  Rows expected = {"             Name: Candidate 1",
                   "              Age: 21",
                   "Group Affiliation: Group 1",
                   "     Years BBSing: " + fields.yearsBbsing,
                   "",
                   "",
                   "  Yes: 10",
                   "  No:  -1",
                   "",
                   "General Comment:",
                   fields.generalComment};
  ASSERT_TRUE(waitsShowing(*session, expected));
  EXPECT_EQ(session->cursor(), (CursorPosition{12, 0}));  // row 11 is the empty one
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
}

INSTANTIATE_TEST_SUITE_P(, ScreenWidthTest,
                         ::testing::Values(WidthCase{"Columns80", 80}, WidthCase{"Columns40", 40}),
                         caseName);

TEST_F(ListingTest, NewWidthCountsFromTheNextLineAfterAResize) {
  test_support::CandidateFields second = test_support::numberedCandidate(2);
  second.generalComment = std::string(40, 'C');
  ASSERT_EQ(0, directory.write({test_support::buildRecord(test_support::numberedCandidate(1)),
                                test_support::buildRecord(second)}));
  ASSERT_NO_FATAL_FAILURE(start(directory.listing({25, 80})));
  ASSERT_TRUE(waitsShowing(*session, listingRows(1)));
  session->resize({25, 40});
  session->type("x");
  Rows expected = listingRows(1);
  Rows block = blockRows(second);
  expected.insert(expected.end(), block.begin(), block.end());
  ASSERT_TRUE(waitsShowing(*session, expected));
  EXPECT_EQ(session->cursor(), (CursorPosition{21, 0}));  // past the empty row 20
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
}

// Every byte of the raw output decodes as UTF-8, and none is a C1 control.
::testing::AssertionResult noC1Control(const std::string& raw) {
  std::optional<std::u32string> text = test_support::decodeUtf8(raw);
  if (!text) return ::testing::AssertionFailure() << "not UTF-8";
  for (std::size_t index = 0; index < text->size(); ++index) {
    if ((*text)[index] >= 0x80 && (*text)[index] <= 0x9F) {
      return ::testing::AssertionFailure() << "C1 control at character " << index;
    }
  }
  return ::testing::AssertionSuccess();
}

// The escape sequences in the output: only the program's own clearing of the screen.
std::string withoutScreenClear(std::string raw) {
  for (const char* own : {"\x1b[H", "\x1b[2J"}) {
    for (std::size_t at; (at = raw.find(own)) != std::string::npos;)
      raw.erase(at, std::strlen(own));
  }
  return raw;
}

struct TextCase {
  const char* name;
  std::string bytes;  // stored as the candidate's name
  Rows nameRows;      // the rows the name line fills
  int bells;
};

class TextBytesTest : public ListingTest, public ::testing::WithParamInterface<TextCase> {};

// Texts are code page 437: every byte shows as its PC glyph, except the few
// the PC's console acted on, and none reaches the terminal as a control.
TEST_P(TextBytesTest, NameShowsAsThePcScreenShowedIt) {
  test_support::CandidateFields fields = test_support::numberedCandidate(1);
  fields.name = GetParam().bytes;
  ASSERT_EQ(0, directory.write({test_support::buildRecord(fields)}));
  ASSERT_NO_FATAL_FAILURE(start(directory.listing()));
  Rows expected = GetParam().nameRows;
  Rows rest = blockRows(fields);
  expected.insert(expected.end(), rest.begin() + 1, rest.end());
  ASSERT_TRUE(waitsShowing(*session, expected));
  EXPECT_EQ(session->bellCount(), GetParam().bells);
  EXPECT_TRUE(noC1Control(session->rawOutput()));
  EXPECT_EQ(withoutScreenClear(session->rawOutput()).find('\x1b'), std::string::npos);
  session->type("x");
  EXPECT_TRUE(endsWith(*session, ExitStatus::exitedWith(0)));
}

const std::string kLabel = "             Name: ";

INSTANTIATE_TEST_SUITE_P(
    , TextBytesTest,
    ::testing::Values(
        TextCase{"BoxDrawing", "\xC9\xCD\xCD\xBB\xBA\xC8\xBC", {kLabel + "╔══╗║╚╝"}, 0},
        TextCase{"Pictographs", "\x01\x02\x03\x7F\x1B", {kLabel + "☺☻♥⌂←"}, 0},
        TextCase{"HighHalf", "\x80\x9B\xE1\xFF!", {kLabel + "Ç¢ß\u00A0!"}, 0},
        TextCase{"NulIsBlank", std::string("a\0b", 3), {kLabel + "a b"}, 0},
        TextCase{"EscapeSequenceIsInert", "\x1b[2J\x1b[31mred", {kLabel + "←[2J←[31mred"}, 0},
        TextCase{"BellRings", "ding\adong", {kLabel + "dingdong"}, 1},
        TextCase{"BackspaceMovesLeft", "abc\b\bX", {kLabel + "aXc"}, 0},
        TextCase{"BackspaceStopsAtColumnOne",
                 std::string(25, '\b') + "X",
                 {"X" + kLabel.substr(1, 17)},
                 0},
        TextCase{"CarriageReturnGoesToColumnOne", "abc\rX", {"X" + kLabel.substr(1) + "abc"}, 0},
        TextCase{
            "LineFeedKeepsTheColumn", "ab\ncd", {kLabel + "ab", std::string(21, ' ') + "cd"}, 0}),
    caseName);

}  // namespace
}  // namespace e2e
