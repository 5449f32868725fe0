// The Windows console owner in the tests' own console: what needs the
// control handler called as Windows would call it, since wine cannot make
// every event (Ctrl-Break) itself.
#include "console/platform_console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/windows/ctrl_events.h"

namespace {

HANDLE openConsole(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

constexpr WORD kUsed = FOREGROUND_GREEN | BACKGROUND_RED;

// Set by the tests' own control handler, which Windows calls only when the
// console's handler is gone or passed an event on.
HANDLE eventPassedOn = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
BOOL WINAPI catchWhatIsPassedOn(DWORD) {
  ::SetEvent(eventPassedOn);
  return TRUE;  // the tests go on
}

class WindowsConsoleTest : public ::testing::Test {
 protected:
  // Before any console's handler: Windows calls the handler installed last first.
  static void SetUpTestSuite() { ASSERT_TRUE(::SetConsoleCtrlHandler(catchWhatIsPassedOn, TRUE)); }

  void SetUp() override {
    keyboard_ = openConsole(L"CONIN$");
    screen_ = openConsole(L"CONOUT$");
    ASSERT_NE(keyboard_, INVALID_HANDLE_VALUE);
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::GetConsoleMode(keyboard_, &inputMode_) &&
                ::GetConsoleMode(screen_, &outputMode_));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &info));
    attributes_ = info.wAttributes;
    // Colours the clearing changes (it takes them from the cursor's cell,
    // without the blink bit), so that putting them back shows.
    DWORD filled = 0;
    ASSERT_TRUE(::FillConsoleOutputAttribute(screen_, kUsed, 1, info.dwCursorPosition, &filled));
    ASSERT_TRUE(console_.start().ok());
    ASSERT_TRUE(console_.clearScreen().ok());
  }
  void TearDown() override {
    EXPECT_TRUE(console_.release().ok());
    DWORD input = 0;
    DWORD output = 0;
    EXPECT_TRUE(::GetConsoleMode(keyboard_, &input) && ::GetConsoleMode(screen_, &output));
    EXPECT_EQ(input, inputMode_);
    EXPECT_EQ(output, outputMode_);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(::GetConsoleScreenBufferInfo(screen_, &info));
    EXPECT_EQ(info.wAttributes, attributes_);
    ::CloseHandle(keyboard_);
    ::CloseHandle(screen_);
  }

  // The row as wide as the buffer is now, without its trailing blanks.
  std::wstring row(SHORT index) const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_, &info);
    std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(text.size()),
                                  COORD{0, index}, &read);
    text.resize(read);
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
  }
  DWORD pendingInput() const {
    DWORD events = 0;
    ::GetNumberOfConsoleInputEvents(keyboard_, &events);
    return events;
  }
  // One press, a key-down and a key-up, in one write to the input buffer.
  void type(WORD virtualKey, WORD scanCode, wchar_t character, DWORD state = 0) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
      records[i].EventType = KEY_EVENT;
      records[i].Event.KeyEvent = {i == 0, 1, virtualKey, scanCode, {character}, state};
    }
    DWORD written = 0;
    ASSERT_TRUE(::WriteConsoleInputW(keyboard_, records, 2, &written));
  }
  void typeX() { type('X', 0x2D, L'x'); }
  void typeCtrlC() { type('C', 0x2E, L'\x0003', LEFT_CTRL_PRESSED); }
  // The buffer and the window `columns` wide, as tall as they are.
  void resize(SHORT columns) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &info));
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), info.srWindow.Bottom};
    const COORD buffer{columns, info.dwSize.Y};
    // The window fits in the buffer at every step.
    if (columns < info.dwSize.X) {
      ASSERT_TRUE(::SetConsoleWindowInfo(screen_, TRUE, &window));
      ASSERT_TRUE(::SetConsoleScreenBufferSize(screen_, buffer));
    } else {
      ASSERT_TRUE(::SetConsoleScreenBufferSize(screen_, buffer));
      ASSERT_TRUE(::SetConsoleWindowInfo(screen_, TRUE, &window));
    }
  }

  console::Console console_;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  DWORD inputMode_ = 0;
  DWORD outputMode_ = 0;
  WORD attributes_ = 0;
};

TEST_F(WindowsConsoleTest, CtrlBreakEndsAWaitForAKey) {
  ASSERT_TRUE(console_.writeLine("before").ok());
  std::uint8_t code = 0;
  // One key typed and taken: the console has read the record, so the wait
  // that follows is a real one.
  ASSERT_NO_FATAL_FAILURE(typeX());
  ASSERT_TRUE(console_.readKey(code).ok());
  EXPECT_EQ(code, 'x');
  std::thread pressBreak([] {
    // Not a measured wait: the press is noted whether the wait has begun or not.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(console::onCtrlEvent(CTRL_BREAK_EVENT));
  });
  console::ConsoleStatus status = console_.readKey(code);
  pressBreak.join();
  EXPECT_EQ(status.kind, console::ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(row(0), L"before");
  EXPECT_EQ(row(1), L"^C");
}

TEST_F(WindowsConsoleTest, CtrlBreakIsActedOnAtTheNextLineWithTheKeysTypedAheadDropped) {
  ASSERT_TRUE(console_.writeLine("first").ok());
  ASSERT_NO_FATAL_FAILURE(typeX());
  ASSERT_NO_FATAL_FAILURE(typeX());
  EXPECT_TRUE(console::onCtrlEvent(CTRL_BREAK_EVENT));
  console::ConsoleStatus status = console_.writeLine("never shown");
  EXPECT_EQ(status.kind, console::ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(row(0), L"first");
  EXPECT_EQ(row(1), L"^C");
  EXPECT_EQ(row(2), L"");
  EXPECT_EQ(pendingInput(), 0u);
}

TEST_F(WindowsConsoleTest, CtrlCTypedIsTheBreakKeyWithTheKeysTypedAfterItDropped) {
  ASSERT_NO_FATAL_FAILURE(typeCtrlC());
  ASSERT_NO_FATAL_FAILURE(typeX());
  std::uint8_t code = 0;
  EXPECT_EQ(console_.readKey(code).kind, console::ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(row(0), L"^C");
  EXPECT_EQ(pendingInput(), 0u);
}

// The PC's break check looks at the head of the keyboard buffer: a Ctrl-C
// there is seen at the next line, one behind another key once that is read.
TEST_F(WindowsConsoleTest, CtrlCTypedIsSeenAtTheNextLineOnceItIsTheNextKey) {
  ASSERT_TRUE(console_.writeLine("first").ok());
  ASSERT_NO_FATAL_FAILURE(typeX());
  ASSERT_NO_FATAL_FAILURE(typeCtrlC());
  ASSERT_TRUE(console_.writeLine("second").ok()) << "the Ctrl-C waits behind the x";
  std::uint8_t code = 0;
  ASSERT_TRUE(console_.readKey(code).ok());
  EXPECT_EQ(code, 'x');
  EXPECT_EQ(console_.writeLine("never shown").kind, console::ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(row(0), L"first");
  EXPECT_EQ(row(1), L"second");
  EXPECT_EQ(row(2), L"^C");
  EXPECT_EQ(row(3), L"");
}

// Once the break key has been acted on, a second one (here a Ctrl-C event,
// the console being put back with its processed input) is only noted: it
// neither reaches Windows' default handler, which would end the process
// with a status of its own, nor goes past the console's handler.
TEST_F(WindowsConsoleTest, ABreakKeyAfterTheRunHasEndedIsOnlyNoted) {
  EXPECT_TRUE(console::onCtrlEvent(CTRL_BREAK_EVENT));
  ASSERT_EQ(console_.writeLine("never shown").kind, console::ConsoleStatus::Kind::breakKey);
  ASSERT_TRUE(console_.release().ok());
  DWORD input = 0;
  ASSERT_TRUE(::GetConsoleMode(keyboard_, &input));
  ASSERT_NE(input & ENABLE_PROCESSED_INPUT, 0u) << "a Ctrl-C now is an event";
  ASSERT_FALSE(console::takeBreakNoted());
  ::ResetEvent(eventPassedOn);
  ASSERT_NO_FATAL_FAILURE(typeCtrlC());
  const HANDLE heard[2] = {console::breakNotedEvent(), eventPassedOn};
  EXPECT_EQ(::WaitForMultipleObjects(2, heard, FALSE, 10000), WAIT_OBJECT_0)
      << "the event went past the console's handler";
  EXPECT_TRUE(console::takeBreakNoted());
  ::FlushConsoleInputBuffer(keyboard_);
}

// A write that fails part way drops what it sent: the flush the run makes
// before its failure report, and the next line, write none of it again.
// Each line feed here keeps column 25, so each has the cursor put back
// after it; enough of them waiting send the output in the middle of a line,
// and a buffer made 20 columns wide behind the console's back fails the
// first of those cursor moves.
TEST_F(WindowsConsoleTest, AFailedWriteLeavesNothingToBeWrittenAgain) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &before));
  std::string lineFeeds;
  for (int i = 0; i < 9; ++i) lineFeeds += std::string(25, 'x') + "\n";
  for (int line = 0; line < 28; ++line) ASSERT_TRUE(console_.writeLine(lineFeeds).ok());
  ASSERT_NO_FATAL_FAILURE(resize(20));
  EXPECT_EQ(console_.writeLine(lineFeeds).kind, console::ConsoleStatus::Kind::failed);
  EXPECT_EQ(row(0), std::wstring(20, L'x'));
  EXPECT_EQ(row(1), L"");
  EXPECT_TRUE(console_.flush().ok());
  EXPECT_EQ(row(1), L"") << "the flush wrote again what had failed";
  ASSERT_TRUE(console_.writeLine("after").ok());
  ASSERT_TRUE(console_.flush().ok());
  EXPECT_EQ(row(0), std::wstring(20, L'x'));
  EXPECT_EQ(row(1), L"after");
  EXPECT_EQ(row(2), L"");
  ASSERT_NO_FATAL_FAILURE(resize(static_cast<SHORT>(before.dwSize.X)));
}

TEST_F(WindowsConsoleTest, ClosingTheConsoleWindowPutsTheModesAndColoursBackAtOnce) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &before));
  // While the listing runs the modes are its own.
  DWORD input = 0;
  ASSERT_TRUE(::GetConsoleMode(keyboard_, &input));
  ASSERT_EQ(input & ENABLE_LINE_INPUT, 0u);
  // Windows ends the process once the handler returns: nothing else runs.
  EXPECT_FALSE(console::onCtrlEvent(CTRL_CLOSE_EVENT));
  DWORD output = 0;
  ASSERT_TRUE(::GetConsoleMode(keyboard_, &input) && ::GetConsoleMode(screen_, &output));
  EXPECT_EQ(input, inputMode_);
  EXPECT_EQ(output, outputMode_);
  CONSOLE_SCREEN_BUFFER_INFO after{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &after));
  EXPECT_EQ(after.wAttributes, attributes_);
}

}  // namespace
