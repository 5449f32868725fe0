// votelist.exe as a user sees it on the Windows console: the listing in the
// tests' own console, keys typed as key records, the screen read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console_session.h"
#include "record_builder.h"

namespace {

namespace fs = std::filesystem;
using wintest::ConsoleSession;
using wintest::KeyPress;
using Rows = std::vector<std::wstring>;

constexpr int kRows = 25;
constexpr int kColumns = 80;

fs::path votelistPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(std::wstring(self, length)).parent_path() / VOTELIST_FROM_TESTS;
}

// What the PC shows for the bytes of a text: their code page 437 glyphs.
std::wstring glyphs(const std::string& text) {
  std::wstring shown;
  for (char byte : text) {
    shown += static_cast<wchar_t>(console::cp437CodePoint(static_cast<unsigned char>(byte)));
  }
  return shown;
}

std::wstring trimmed(std::wstring row) {
  row.erase(row.find_last_not_of(L' ') + 1);
  return row;
}

// The rows of a record's block. A comment may start with line feeds: each
// moves the cursor a row down at the left edge, and the block takes a row
// more for each.
Rows blockRows(const test_support::CandidateFields& fields) {
  Rows rows;
  for (const std::string& line : test_support::blockLines(fields))
    rows.push_back(trimmed(glyphs(line)));
  const std::string& comment = fields.generalComment;
  const std::size_t feeds = std::min(comment.find_first_not_of('\n'), comment.size());
  rows.back() = trimmed(glyphs(comment.substr(feeds)));
  rows.insert(rows.end() - 1, feeds, L"");
  return rows;
}

const KeyPress kX{'X', 0x2D, L'x', 0, 1};
const KeyPress kF11{VK_F11, 0x57, 0, 0, 1};
const KeyPress kCtrlHome{VK_HOME, 0x47, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY, 1};
const KeyPress kAltQ{'Q', 0x10, L'q', LEFT_ALT_PRESSED, 1};
const KeyPress kShiftAlone{VK_SHIFT, 0x2A, 0, SHIFT_PRESSED, 1};
const KeyPress kCtrlC{'C', 0x2E, 0x03, LEFT_CTRL_PRESSED, 1};
// The heart, U+2665: code page 437's character 3, the code Ctrl-C gives too.
const KeyPress kPastedHeart{0, 0, L'\x2665', 0, 1};

// The records of Alt with 3 on the keypad, as the console gives them: the
// character comes with Alt's release.
std::vector<INPUT_RECORD> altKeypad3() {
  constexpr DWORD kHeld = LEFT_ALT_PRESSED | NUMLOCK_ON;
  return {wintest::keyRecord({VK_MENU, 0x38, 0, kHeld, 1}, true),
          wintest::keyRecord({VK_NUMPAD3, 0x51, 0, kHeld, 1}, true),
          wintest::keyRecord({VK_NUMPAD3, 0x51, 0, kHeld, 1}, false),
          wintest::keyRecord({VK_MENU, 0x38, L'\x2665', NUMLOCK_ON, 1}, false)};
}

// A used screen in bright white on blinking blue, as the PC would call it.
constexpr WORD kUsedColours = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE |
                              FOREGROUND_INTENSITY | BACKGROUND_BLUE | BACKGROUND_INTENSITY;
constexpr WORD kNotBlinking = kUsedColours & ~BACKGROUND_INTENSITY;

class VotelistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    do {
      directory_ = fs::temp_directory_path() / ("votelist-test-" + std::to_string(random()));
    } while (!fs::create_directory(directory_));
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  fs::path voteFile() const { return directory_ / "NUVVOTES.DAT"; }
  void writeVotes(const std::vector<test_support::RecordBytes>& all, std::size_t tail = 0) {
    ASSERT_EQ(tools::writeVoteFile(voteFile().string(), all, tail), 0);
  }

  wintest::LaunchOptions launchOptions(const fs::path& standardOutput = {}) const {
    wintest::LaunchOptions options;
    options.program = votelistPath();
    options.workingDirectory = directory_;
    options.size = {kColumns, kRows};
    options.standardOutputPath = standardOutput;
    options.screenBefore = L"a screen in use\r\nthat the listing clears\r\n";
    options.attributesBefore = kUsedColours;
    return options;
  }
  void start(const wintest::LaunchOptions& options) {
    std::string error;
    session_ = ConsoleSession::start(options, error);
    ASSERT_NE(session_, nullptr) << error;
  }
  void start(const fs::path& standardOutput = {}) { start(launchOptions(standardOutput)); }
  void list(int count) {
    ASSERT_NO_FATAL_FAILURE(writeVotes(test_support::numberedRecords(count)));
    ASSERT_NO_FATAL_FAILURE(start());
  }

  Rows screen() const {
    Rows rows;
    for (const std::wstring& row : session_->rows()) rows.push_back(trimmed(row));
    return rows;
  }
  // `count` rows of the buffer from its row `first`.
  Rows screenRows(int first, int count) const {
    Rows rows;
    for (int row = first; row < first + count; ++row) rows.push_back(trimmed(session_->row(row)));
    return rows;
  }
  // The window's rows, as the user sees them.
  std::string screenText() const {
    const SMALL_RECT window = session_->bufferInfo().srWindow;
    std::string text;
    for (const std::wstring& row : screenRows(window.Top, window.Bottom - window.Top + 1)) {
      text += wintest::narrow(row) + "\n";
    }
    return text;
  }
  // The `count` rows above the cursor: the block the listing waits after.
  Rows rowsAboveCursor(std::size_t count) const {
    const int cursorRow = session_->cursor().Y;
    if (cursorRow < static_cast<int>(count)) return {};
    return screenRows(cursorRow - static_cast<int>(count), static_cast<int>(count));
  }
  // Waits at the pause after `fields`: the block is the last one shown,
  // and the cursor is at the start of the row below it.
  ::testing::AssertionResult waitsAfter(const test_support::CandidateFields& fields) const {
    if (!session_->waitUntilWaiting()) {
      return ::testing::AssertionFailure() << "still busy:\n" << screenText();
    }
    const Rows block = blockRows(fields);
    if (session_->cursor().X != 0 || rowsAboveCursor(block.size()) != block) {
      return ::testing::AssertionFailure() << "not waiting after " << fields.name << ":\n"
                                           << screenText();
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult modesAndColoursPutBack() const {
    if (session_->modes() != session_->modesAtStart()) {
      return ::testing::AssertionFailure()
             << "modes " << session_->modes().input << "/" << session_->modes().output << ", were "
             << session_->modesAtStart().input << "/" << session_->modesAtStart().output;
    }
    if (session_->textAttributes() != kUsedColours) {
      return ::testing::AssertionFailure() << "colours " << session_->textAttributes();
    }
    return ::testing::AssertionSuccess();
  }

  // Starts the listing of `records` in a console of `bufferRows` rows after
  // `historyRows` lines of history, with the window ending at the cursor's
  // row, as a user's console stands, or at the buffer's top while the
  // history is shorter than the window; `top` is the window's top row.
  void startInTallBuffer(const std::vector<test_support::RecordBytes>& records, SHORT bufferRows,
                         SHORT historyRows, SHORT& top) {
    top = static_cast<SHORT>(std::max(0, historyRows - kRows + 1));
    wintest::LaunchOptions options = launchOptions();
    options.size = {kColumns, kRows, 0, bufferRows, top};
    options.screenBefore.clear();
    history_.clear();
    for (int line = 0; line < historyRows; ++line) {
      history_.push_back(L"history line " + std::to_wstring(line));
      options.screenBefore += history_.back() + L"\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(writeVotes(records));
    ASSERT_NO_FATAL_FAILURE(start(options));
  }
  // The history above the window is as it was, the window where it was, and
  // the row below it untouched.
  ::testing::AssertionResult tallBufferKept(SHORT top) const {
    for (SHORT row = 0; row < top; ++row) {
      if (const std::wstring now = trimmed(session_->row(row));
          now != history_[static_cast<std::size_t>(row)]) {
        return ::testing::AssertionFailure()
               << "history row " << row << " is now \"" << wintest::narrow(now) << "\"";
      }
    }
    const CONSOLE_SCREEN_BUFFER_INFO info = session_->bufferInfo();
    if (info.srWindow.Top != top || info.srWindow.Bottom != top + kRows - 1) {
      return ::testing::AssertionFailure()
             << "the window is at rows " << info.srWindow.Top << " to " << info.srWindow.Bottom;
    }
    const auto below = static_cast<SHORT>(top + kRows);
    if (below < info.dwSize.Y && (trimmed(session_->row(below)) != L"" ||
                                  session_->attributeAt({0, below}) != kUsedColours)) {
      return ::testing::AssertionFailure() << "the row below the window changed";
    }
    return ::testing::AssertionSuccess();
  }
  // Every cell of the window's rows is in the colours the window was cleared in.
  ::testing::AssertionResult windowInClearedColours(SHORT top) const {
    for (int row = top; row < top + kRows; ++row) {
      for (WORD colours : session_->rowAttributes(row)) {
        if (colours != kNotBlinking) {
          return ::testing::AssertionFailure() << "row " << row << " has colours " << colours;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Lists five records in a console of `bufferRows` rows whose window ends
  // at the cursor's row after `historyRows` lines of history.
  void listInTallBuffer(SHORT bufferRows, SHORT historyRows) {
    SHORT top = 0;
    ASSERT_NO_FATAL_FAILURE(
        startInTallBuffer(test_support::numberedRecords(5), bufferRows, historyRows, top));
    ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
    EXPECT_EQ(session_->cursor().Y, top + 10) << screenText();
    EXPECT_TRUE(tallBufferKept(top)) << screenText();
    // One key, then three typed ahead: the window scrolls by a block, then by
    // three blocks in one go.
    session_->type({kX});
    ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(2)));
    session_->type({kX, kX, kX});
    ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(5)));
    EXPECT_EQ(session_->cursor().Y, top + kRows - 1);
    EXPECT_TRUE(tallBufferKept(top)) << screenText();
    // The window shows the listing's last rows, and the rows the scroll
    // brought in are in the colours the window was cleared in.
    Rows listing;
    for (int number = 1; number <= 5; ++number) {
      for (const std::wstring& row : blockRows(test_support::numberedCandidate(number)))
        listing.push_back(row);
    }
    listing.push_back(L"");
    EXPECT_EQ(screenRows(top, kRows), Rows(listing.end() - kRows, listing.end())) << screenText();
    EXPECT_TRUE(windowInClearedColours(top));
    session_->type({kX});
    EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
    EXPECT_TRUE(modesAndColoursPutBack());
    session_.reset();
  }

  // In a console of 9001 rows, as Windows makes one: a block, a block that
  // takes the cursor to the window's last row, and then a batch for every
  // scroll of the window from 1 row to all 25 at once, each the block of
  // one key or of two typed ahead in one write (a comment's line feeds make
  // a block as tall as it needs; past 25 rows a batch scrolls by 25 and then
  // by the rest). The whole window is checked after each.
  void scrollEveryWayInTallBuffer(SHORT historyRows) {
    // Each batch's records, as the line feeds their comments start with.
    std::vector<std::vector<int>> batches = {{0}, {4}};
    for (int scroll = 1; scroll <= kRows; ++scroll) {
      if (scroll < 10) {
        batches.push_back({0, scroll + 5});  // 25 rows and `scroll`
      } else if (scroll < 20) {
        batches.push_back({scroll - 10});
      } else {
        batches.push_back({0, scroll - 20});
      }
    }
    std::vector<std::vector<test_support::CandidateFields>> shown;
    std::vector<test_support::RecordBytes> records;
    int number = 0;
    for (const std::vector<int>& feeds : batches) {
      shown.emplace_back();
      for (int count : feeds) {
        test_support::CandidateFields fields = test_support::numberedCandidate(++number);
        fields.generalComment.insert(0, static_cast<std::size_t>(count), '\n');
        shown.back().push_back(fields);
        records.push_back(test_support::buildRecord(fields));
      }
    }
    SHORT top = 0;
    ASSERT_NO_FATAL_FAILURE(startInTallBuffer(records, 9001, historyRows, top));
    Rows listing;
    for (const std::vector<test_support::CandidateFields>& batch : shown) {
      const std::size_t rowsBefore = listing.size();
      for (const test_support::CandidateFields& fields : batch) {
        for (const std::wstring& row : blockRows(fields)) listing.push_back(row);
      }
      SCOPED_TRACE(std::to_string(listing.size() - rowsBefore) + " rows from row " +
                   std::to_string(std::min<std::size_t>(rowsBefore, kRows - 1)));
      if (rowsBefore > 0) session_->type(std::vector<KeyPress>(batch.size(), kX));
      ASSERT_TRUE(session_->waitUntilWaiting()) << screenText();
      // The PC's screen: the listing's last rows, and the cursor's row below.
      Rows expected = listing;
      expected.push_back(L"");
      if (expected.size() > kRows) expected.erase(expected.begin(), expected.end() - kRows);
      expected.resize(kRows);
      EXPECT_EQ(screenRows(top, kRows), expected);
      const COORD cursor = session_->cursor();
      EXPECT_EQ(cursor.X, 0);
      EXPECT_EQ(cursor.Y, top + std::min<int>(static_cast<int>(listing.size()), kRows - 1));
      EXPECT_TRUE(windowInClearedColours(top));
      EXPECT_TRUE(tallBufferKept(top)) << screenText();
    }
    session_->type({kX});
    EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
    EXPECT_TRUE(modesAndColoursPutBack());
    session_.reset();
  }

  fs::path directory_;
  std::unique_ptr<ConsoleSession> session_;
  Rows history_;  // the lines above the listing's, in a tall buffer
};

TEST_F(VotelistTest, ShowsOneBlockPerRecordAndWaitsForAKeyAfterEach) {
  constexpr int kRecords = 4;  // 40 rows: the 25-row screen scrolls
  ASSERT_NO_FATAL_FAILURE(list(kRecords));
  for (int shown = 1; shown <= kRecords; ++shown) {
    ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(shown)));
    EXPECT_EQ(session_->cursor().Y, std::min(10 * shown, kRows - 1));
    session_->type({kX});
  }
  EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, ClearsTheScreenInTheColoursAtTheCursorWithoutBlinking) {
  ASSERT_NO_FATAL_FAILURE(list(1));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  Rows expected = blockRows(test_support::numberedCandidate(1));
  expected.resize(kRows);
  EXPECT_EQ(screen(), expected) << screenText();
  for (SHORT row : {SHORT{0}, SHORT{5}, SHORT{24}}) {
    for (SHORT column : {SHORT{0}, SHORT{40}, SHORT{79}}) {
      EXPECT_EQ(session_->attributeAt({column, row}), kNotBlinking) << row << "," << column;
    }
  }
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 0u);
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, KeysWithoutACharacterEndTwoPausesAndModifiersAloneNone) {
  ASSERT_NO_FATAL_FAILURE(list(8));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->type({kShiftAlone});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->type({kF11});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(3)));
  session_->type({kCtrlHome});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(5)));
  session_->type({kAltQ});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(7)));
  // A repeat count of two is two presses.
  session_->type({{'X', 0x2D, L'x', 0, 2}});
  EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, KeysTypedAheadCarryTheListingToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(writeVotes(test_support::numberedRecords(6)));
  ASSERT_NO_FATAL_FAILURE(start());
  session_->type({kX, kX, kX, kX, kX, kX});
  EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
  Rows last = rowsAboveCursor(10);
  EXPECT_EQ(last, blockRows(test_support::numberedCandidate(6))) << screenText();
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, BreakKeyAtTheSecondPauseShowsCaretCAndEndsWith255) {
  ASSERT_NO_FATAL_FAILURE(list(3));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->type({kX});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(2)));
  // Keys typed after the break key die with the run.
  session_->type({kCtrlC, kX, kX});
  EXPECT_EQ(session_->waitForExit(), 255u) << screenText();
  EXPECT_EQ(screen()[20], L"^C") << screenText();
  EXPECT_EQ(session_->cursor().Y, 21);
  EXPECT_EQ(session_->pendingInputEvents(), 0u);
  EXPECT_TRUE(modesAndColoursPutBack());
}

// Ctrl-Break's own key records, which a console may give beside its control
// event or (wine's) instead of it, are the break key as Ctrl-C's record is:
// typed behind a key at the second pause, the key ends that pause and the
// third block stops at its first line.
TEST_F(VotelistTest, CtrlBreaksKeyRecordsAreTheBreakKey) {
  ASSERT_NO_FATAL_FAILURE(list(3));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->type({kX});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(2)));
  // "a", then Ctrl held for Break: six records in one write.
  const KeyPress a{'A', 0x1E, L'a', 0, 1};
  const KeyPress ctrlBreak{VK_CANCEL, 0x46, 0, LEFT_CTRL_PRESSED, 1};
  session_->typeRecords({wintest::keyRecord(a, true), wintest::keyRecord(a, false),
                         wintest::keyRecord({VK_CONTROL, 0x1D, 0, LEFT_CTRL_PRESSED, 1}, true),
                         wintest::keyRecord(ctrlBreak, true), wintest::keyRecord(ctrlBreak, false),
                         wintest::keyRecord({VK_CONTROL, 0x1D, 0, 0, 1}, false)});
  EXPECT_EQ(session_->waitForExit(), 255u) << screenText();
  Rows expected = blockRows(test_support::numberedCandidate(2));
  expected.push_back(L"^C");
  EXPECT_EQ(rowsAboveCursor(expected.size()), expected) << screenText();
  EXPECT_EQ(session_->cursor().Y, 21);
  EXPECT_EQ(session_->pendingInputEvents(), 0u);
  EXPECT_TRUE(modesAndColoursPutBack());
}

// A key whose code is 3 is no break key for that: the heart pasted, and made
// with Alt and the keypad, each end one pause; Ctrl-C's record breaks.
TEST_F(VotelistTest, TheHeartEndsOnePauseAndOnlyCtrlCsRecordBreaks) {
  ASSERT_NO_FATAL_FAILURE(list(4));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->type({kPastedHeart});
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(2)));
  session_->typeRecords(altKeypad3());
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(3)));
  session_->type({kCtrlC});
  EXPECT_EQ(session_->waitForExit(), 255u) << screenText();
  // The third block filled the screen: the "^C" line scrolled it by one.
  EXPECT_EQ(screen()[23], L"^C") << screenText();
  EXPECT_EQ(session_->cursor().Y, 24);
  EXPECT_TRUE(modesAndColoursPutBack());
}

// A Ctrl-C typed behind another key is seen when that key has been read,
// as the PC's break check sees it at the head of the keyboard buffer: the
// key ends the pause, and the next block stops at its first line.
TEST_F(VotelistTest, CtrlCTypedBehindAKeyEndsTheRunAtTheLineAfterThatKey) {
  ASSERT_NO_FATAL_FAILURE(list(3));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->type({kX, kCtrlC, kX});
  EXPECT_EQ(session_->waitForExit(), 255u) << screenText();
  EXPECT_EQ(screen()[10], L"^C") << screenText();
  EXPECT_EQ(screen()[11], L"") << screenText();
  EXPECT_EQ(session_->pendingInputEvents(), 0u);
  EXPECT_TRUE(modesAndColoursPutBack());
}

// The key records of the keys that end the pauses are the program's; those
// typed past the last pause stay in the console's input for the command
// prompt, which reads them next.
TEST_F(VotelistTest, KeysTypedPastTheLastPauseStayInTheConsolesInput) {
  ASSERT_NO_FATAL_FAILURE(list(2));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  const KeyPress d{'D', 0x20, L'd', 0, 1};
  const KeyPress i{'I', 0x17, L'i', 0, 1};
  const KeyPress r{'R', 0x13, L'r', 0, 1};
  const KeyPress enter{VK_RETURN, 0x1C, L'\r', 0, 1};
  session_->type({kX, kF11, kX, d, i, r, enter});
  EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
  std::wstring left;
  for (const INPUT_RECORD& record : session_->takeInput()) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
      left += record.Event.KeyEvent.uChar.UnicodeChar;
    }
  }
  // F11, two codes, ends the second pause: the x after it is left too.
  EXPECT_EQ(left, L"xdir\r");
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, NoVoteFileIsStatus8WithABlankScreen) {
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(session_->waitForExit(), 8u) << screenText();
  EXPECT_EQ(screen(), Rows(kRows)) << screenText();
  EXPECT_EQ(session_->cursor().X, 0);
  EXPECT_EQ(session_->cursor().Y, 0);
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, EmptyFileEndsAtOnceWithNoPause) {
  ASSERT_NO_FATAL_FAILURE(writeVotes({}));
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(session_->waitForExit(), 0u) << screenText();
  EXPECT_EQ(screen(), Rows(kRows)) << screenText();
  EXPECT_TRUE(modesAndColoursPutBack());
}

// Cuts the vote file to `size` bytes while the listing has it open, as the
// board would: sharing it as the listing does.
void cutTo(const fs::path& file, LONGLONG size) {
  HANDLE handle =
      ::CreateFileW(file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << ::GetLastError();
  LARGE_INTEGER end{};
  end.QuadPart = size;
  EXPECT_TRUE(::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle))
      << ::GetLastError();
  ::CloseHandle(handle);
}

TEST_F(VotelistTest, FileCutShortAfterTheCountIsRuntimeError100) {
  ASSERT_NO_FATAL_FAILURE(list(3));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  ASSERT_NO_FATAL_FAILURE(cutTo(voteFile(), 480 + 100));
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 100u) << screenText();
  EXPECT_EQ(screen()[10], L"Runtime error 100 at 0002:0020.") << screenText();
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, StandardOutputRedirectedHoldsOnlyTheReport) {
  const fs::path output = directory_ / "out.txt";
  ASSERT_NO_FATAL_FAILURE(writeVotes(test_support::numberedRecords(2)));
  ASSERT_NO_FATAL_FAILURE(start(output));
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  ASSERT_NO_FATAL_FAILURE(cutTo(voteFile(), 480));
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 100u) << screenText();
  Rows expected = blockRows(test_support::numberedCandidate(1));
  expected.resize(kRows);
  EXPECT_EQ(screen(), expected) << screenText();
  std::ifstream file(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
            "Runtime error 100 at 0002:0020.\r\n");
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, CommentAsWideAsTheScreenIsFollowedByAnEmptyRow) {
  test_support::CandidateFields full = test_support::numberedCandidate(1);
  full.generalComment = std::string(kColumns, 'w');
  ASSERT_NO_FATAL_FAILURE(writeVotes({test_support::buildRecord(full)}));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(session_->waitUntilWaiting());
  Rows expected = blockRows(full);
  expected.push_back(L"");  // the wrap at the last column, then the line end
  expected.resize(kRows);
  EXPECT_EQ(screen(), expected) << screenText();
  EXPECT_EQ(session_->cursor().Y, 11);
  EXPECT_EQ(session_->cursor().X, 0);
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 0u);
}

// The screen is the console's window. A default console's buffer keeps
// thousands of rows: the history above the window stays, the listing starts
// at the window's top, and it scrolls the window's rows, which stay where
// they are, as the PC scrolls its screen; with the window in the middle of
// the buffer, and at its end. Each in a console of its own: a session
// clears nothing of the last one's.
TEST_F(VotelistTest, ATallBufferKeepsItsHistoryAndTheListingScrollsInTheWindow) {
  listInTallBuffer(300, 200);
}

TEST_F(VotelistTest, ATallBufferWithTheWindowAtItsEndKeepsItsHistory) {
  listInTallBuffer(300, 299);
}

// However many rows the window scrolls by at once, every row that comes in
// is blank in the listing's colours before it is written, and the window is
// left as the PC's screen: with the window at the top of a console's 9001
// rows, and below 200 rows of history.
TEST_F(VotelistTest, EveryScrollOfAWindowAtTheBuffersTopLeavesThePcsScreen) {
  scrollEveryWayInTallBuffer(0);
}

TEST_F(VotelistTest, EveryScrollOfAWindowBelowHistoryLeavesThePcsScreen) {
  scrollEveryWayInTallBuffer(200);
}

// The screen is as wide as the window, not the buffer behind it.
TEST_F(VotelistTest, TheWidthIsTheWindowsWhereTheBufferIsWider) {
  test_support::CandidateFields full = test_support::numberedCandidate(1);
  full.generalComment = std::string(kColumns, 'w');
  ASSERT_NO_FATAL_FAILURE(writeVotes({test_support::buildRecord(full)}));
  wintest::LaunchOptions options = launchOptions();
  options.size = {kColumns, kRows, kColumns + 20, 0, 0};
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_TRUE(session_->waitUntilWaiting());
  Rows expected = blockRows(full);
  expected.push_back(L"");  // the wrap at the window's last column, then the line end
  expected.resize(kRows);
  EXPECT_EQ(screen(), expected) << screenText();
  EXPECT_EQ(session_->cursor().Y, 11);
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 0u);
}

TEST_F(VotelistTest, NewWidthCountsFromTheBufferSizeEvent) {
  test_support::CandidateFields wide = test_support::numberedCandidate(2);
  wide.generalComment = std::string(60, 'w');
  ASSERT_NO_FATAL_FAILURE(writeVotes({test_support::buildRecord(test_support::numberedCandidate(1)),
                                      test_support::buildRecord(wide)}));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(waitsAfter(test_support::numberedCandidate(1)));
  session_->narrowTo(40);
  session_->type({kX});
  ASSERT_TRUE(session_->waitUntilWaiting());
  // The comment fills its row and wraps at the new last column; the row of
  // 40 is then followed by the empty row a full row makes.
  Rows rows = screen();
  const int cursorRow = session_->cursor().Y;
  ASSERT_GE(cursorRow, 3);
  EXPECT_EQ(rows[static_cast<std::size_t>(cursorRow - 2)], std::wstring(40, L'w')) << screenText();
  EXPECT_EQ(rows[static_cast<std::size_t>(cursorRow - 1)], std::wstring(20, L'w')) << screenText();
  EXPECT_EQ(rows[static_cast<std::size_t>(cursorRow - 3)], L"General Comment:") << screenText();
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 0u);
  EXPECT_TRUE(modesAndColoursPutBack());
}

TEST_F(VotelistTest, EveryByteValueIsDrawnAsItsGlyphAndTheControlsActAsOnThePc) {
  std::vector<test_support::CandidateFields> all = test_support::everyDrawnByte();
  test_support::CandidateFields acting;
  acting.generalComment = "\bAB\aC\bD\nE\rF";
  std::vector<test_support::RecordBytes> bytes;
  for (const auto& fields : all) bytes.push_back(test_support::buildRecord(fields));
  bytes.push_back(test_support::buildRecord(acting));
  ASSERT_NO_FATAL_FAILURE(writeVotes(bytes));
  ASSERT_NO_FATAL_FAILURE(start());
  for (const auto& fields : all) {
    ASSERT_TRUE(waitsAfter(fields));
    session_->type({kX});
  }
  ASSERT_TRUE(session_->waitUntilWaiting());
  // The backspace at the left edge stays there; D replaces C; the line feed
  // keeps the column and the carriage return goes to the left edge.
  Rows rows = screen();
  const int cursorRow = session_->cursor().Y;
  ASSERT_GE(cursorRow, 2);
  EXPECT_EQ(rows[static_cast<std::size_t>(cursorRow - 2)], L"ABD") << screenText();
  EXPECT_EQ(rows[static_cast<std::size_t>(cursorRow - 1)], L"F  E") << screenText();
  session_->type({kX});
  EXPECT_EQ(session_->waitForExit(), 0u);
  EXPECT_TRUE(modesAndColoursPutBack());
}

}  // namespace
