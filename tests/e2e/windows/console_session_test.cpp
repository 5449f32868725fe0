/*
 * Tries console sessions out on a small helper program, which shows each key-down it gets as a row
 * of text and ends at Escape with the exit status given as its first argument. Most tests keep one
 * order: start the program, wait until it waits for input, type, wait for its exit, then compare
 * screen, modes or status. Row numbers count from the top of an unused console, so a test that
 * reads fixed rows needs a console nothing has written to before.
 */
#include "console_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// key_echo.exe is built beside the tests; under wine this gives its path as
// Windows sees it.
fs::path keyEchoPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(std::wstring(self, length)).parent_path() / L"key_echo.exe";
}

const fs::path kKeyEcho = keyEchoPath();

// A failed start is recorded here but does not stop the test: the caller gets null and must assert
// on it before using the session. An empty `directory` leaves the program in the tests' own.
std::unique_ptr<wintest::ConsoleSession> startKeyEcho(const std::wstring& status,
                                                      const fs::path& directory = {}) {
  std::string error;
  // The braces fill LaunchOptions by position, so a field added or moved there shifts these
  // values; the empty size means 80 by 25.
  auto session =
      wintest::ConsoleSession::start({kKeyEcho, {status}, directory, {}, {}, {}, {}}, error);
  EXPECT_NE(session, nullptr) << error;
  return session;
}

// Rows keep their trailing blanks and are split by line feeds, so a search here misses text that
// wraps onto a second row.
std::string screenText(const wintest::ConsoleSession& session) {
  std::string text;
  for (const std::wstring& row : session.rows()) text += wintest::narrow(row) + "\n";
  return text;
}

const wintest::KeyPress kEscape{VK_ESCAPE, 0x01, 0x1B, 0, 1};

TEST(ConsoleSession, ProgramRunsIn80By25InTheGivenDirectoryAndItsTextReadsBack) {
  const fs::path directory = fs::temp_directory_path() / L"console session dir";
  fs::create_directories(directory);
  auto session = startKeyEcho(L"0", directory);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->waitUntilWaiting()) << screenText(*session);
  const std::wstring top = session->row(0);
  EXPECT_EQ(top.size(), 80u);
  EXPECT_EQ(session->rows().size(), 25u);
  EXPECT_EQ(top.substr(0, 9), L"ready in ") << screenText(*session);
  // The path starts at column 9 and ends at the last non-blank, so its length is last - 9 + 1: a
  // last column of 13 gives 5 characters. It has to fit in the 71 columns left of the row.
  EXPECT_EQ(fs::path(top.substr(9, top.find_last_not_of(L' ') - 8)), directory);
  EXPECT_EQ(session->cursor().X, 0);
  EXPECT_EQ(session->cursor().Y, 1);
  session->type({kEscape});
  EXPECT_EQ(session->waitForExit(), 0u);
  // Windows refuses to remove a directory that is a running process's current one, so this comes
  // after the exit.
  fs::remove(directory);
}

TEST(ConsoleSession, KeyRecordsArriveAsTypedAndTheExitStatusComesThrough) {
  auto session = startKeyEcho(L"254");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->waitUntilWaiting());
  // F11 has no character; Alt+Q and Ctrl+Home carry modifier state; a
  // repeat count is passed on as written.
  session->type({{VK_F11, 0x57, 0, 0, 1},
                 {'Q', 0x10, L'q', LEFT_ALT_PRESSED, 1},
                 {VK_HOME, 0x47, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY, 3},
                 {'A', 0x1E, L'\x00E9', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, 1},
                 kEscape});
  ASSERT_EQ(session->waitForExit(), 254u) << screenText(*session);
  // key_echo ended at Escape's key-down: only its key-up is left unread.
  EXPECT_EQ(session->pendingInputEvents(), 1u);
  // Values are in decimal: state 264 is ENHANCED_KEY (256) plus LEFT_CTRL_PRESSED (8), state 9 is
  // that 8 plus RIGHT_ALT_PRESSED (1), and char 233 is 0xE9.
  const std::wstring expected[] = {
      L"key vk=122 scan=87 char=0 state=0 repeat=1",
      L"key vk=81 scan=16 char=113 state=2 repeat=1",
      L"key vk=36 scan=71 char=0 state=264 repeat=3",
      L"key vk=65 scan=30 char=233 state=9 repeat=1",
      L"key vk=27 scan=1 char=27 state=0 repeat=1",
  };
  // Row 0 holds the "ready in" line, hence the + 1. The blanks that pad each row are cut off
  // before comparing.
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(session->row(static_cast<int>(i) + 1).substr(0, expected[i].size()), expected[i])
        << screenText(*session);
  }
}

TEST(ConsoleSession, ModesAreReadBeforeAndAfterTheRun) {
  auto session = startKeyEcho(L"0");
  ASSERT_NE(session, nullptr);
  // A new console starts with line input and echo on.
  EXPECT_NE(session->modesAtStart().input & ENABLE_LINE_INPUT, 0u);
  EXPECT_NE(session->modesAtStart().input & ENABLE_ECHO_INPUT, 0u);
  ASSERT_TRUE(session->waitUntilWaiting());
  session->type({kEscape});
  ASSERT_EQ(session->waitForExit(), 0u);
  // key_echo turned them off and did not put them back.
  EXPECT_EQ(session->modes().input, 0u);
  EXPECT_EQ(session->modes().output, session->modesAtStart().output);
}

TEST(ConsoleSession, StandardOutputCanBeAFileWhileTheScreenStaysTheConsole) {
  const fs::path output = fs::temp_directory_path() / L"console session output.txt";
  std::string error;
  auto session = wintest::ConsoleSession::start({kKeyEcho, {L"7"}, {}, {}, output, {}, {}}, error);
  ASSERT_NE(session, nullptr) << error;
  ASSERT_TRUE(session->waitUntilWaiting());
  // This line reaches the screen although standard output is a file; only "ended" goes to the
  // file.
  EXPECT_EQ(session->row(0).substr(0, 9), L"ready in ");
  session->type({kEscape});
  ASSERT_EQ(session->waitForExit(), 7u) << screenText(*session);
  // Binary mode keeps the carriage return, which a text stream would drop.
  std::ifstream file(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "ended\r\n");
  EXPECT_EQ(screenText(*session).find("ended"), std::string::npos) << screenText(*session);
  // Windows will not delete the file while this stream holds it open.
  file.close();
  fs::remove(output);
}

TEST(ConsoleSession, CtrlCWithProcessedInputReachesTheProgramAndSparesTheTests) {
  std::string error;
  auto session =
      wintest::ConsoleSession::start({kKeyEcho, {L"0", L"processed"}, {}, {}, {}, {}, {}}, error);
  ASSERT_NE(session, nullptr) << error;
  ASSERT_TRUE(session->waitUntilWaiting());
  // With processed input on, the console turns this key into CTRL_C_EVENT, which is 0, for the
  // processes attached to it, the tests included. The program carries on after it, so Escape is
  // still needed to end it.
  session->type({{'C', 0x2E, 0x03, LEFT_CTRL_PRESSED, 1}});
  EXPECT_TRUE(session->waitForText(L"ctrl event 0")) << screenText(*session);
  session->type({kEscape});
  EXPECT_EQ(session->waitForExit(), 0u) << screenText(*session);
}

TEST(ConsoleSession, AProgramStillRunningIsNotReportedAsEnded) {
  auto session = startKeyEcho(L"0");
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->waitUntilWaiting());
  // No Escape is typed: the session's destructor ends the program.
  EXPECT_EQ(session->waitForExit(wintest::milliseconds{200}), std::nullopt);
}

// Waiting for a key is read from the program's thread, not guessed from a
// quiet screen: a program that spins, sleeps, or waits for input with a time
// limit never counts as waiting, however still its screen.
TEST(ConsoleSession, OnlyAWaitForInputWithNoTimeLimitCountsAsWaiting) {
  for (const wchar_t* mode : {L"spins", L"sleeps", L"waits-a-while"}) {
    SCOPED_TRACE(wintest::narrow(mode));
    std::string error;
    auto session =
        wintest::ConsoleSession::start({kKeyEcho, {L"0", mode}, {}, {}, {}, {}, {}}, error);
    ASSERT_NE(session, nullptr) << error;
    // Waits for text, since waitUntilWaiting is expected to time out in these modes. It would also
    // return true for a program that had ended, so the check below shows this one still running
    // too.
    ASSERT_TRUE(session->waitForText(L"ready in")) << screenText(*session);
    EXPECT_FALSE(session->waitUntilWaiting(wintest::milliseconds{500}));
  }
}

// The directory exists and only the file is missing, which gives error 2 (file not found) and not
// 3 (path not found).
TEST(ConsoleSession, AProgramThatCannotStartSaysWhy) {
  std::string error;
  auto session = wintest::ConsoleSession::start(
      {kKeyEcho.parent_path() / L"no such program.exe", {}, {}, {}, {}, {}, {}}, error);
  EXPECT_EQ(session, nullptr);
  EXPECT_NE(error.find("CreateProcessW failed with error 2"), std::string::npos) << error;
}

}  // namespace
