// Runs a Windows console program in the tests' console and shows the tests
// what a user would see there: keys are typed as console key records,
// and the screen, the cursor and the console modes are read back.
//
// The console is the tests' own: the one a process created with
// CREATE_NO_WINDOW gets, the only kind that works with no display, as under
// wine in CI (with AllocConsole, or CREATE_NEW_CONSOLE, which makes
// CREATE_NO_WINDOW count for nothing, every console call fails with error 6
// there). runInOwnConsole gives the tests one. A session sizes it and starts
// the program in it, so the test reads and writes the console while the
// program runs and after it has ended. It clears nothing: ctest runs each
// test in a process, and so a console, of its own.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wintest {

using std::chrono::milliseconds;

// Generous: the tests wait for things to happen, never for them to be quick.
inline constexpr milliseconds kDefaultTimeout{10000};

// The console's window, and its buffer when that is larger: by default the
// buffer is the window, with no lines kept above or below it.
struct ConsoleSize {
  SHORT columns = 80;
  SHORT rows = 25;
  SHORT bufferColumns = 0;  // 0: the window's
  SHORT bufferRows = 0;     // 0: the window's
  // Where the window stands in the buffer once screenBefore is written, as
  // a user's console window stands at the end of what was written so far.
  SHORT windowTop = 0;
};

struct LaunchOptions {
  std::filesystem::path program;
  std::vector<std::wstring> arguments;
  std::filesystem::path workingDirectory;  // empty: the test's own
  ConsoleSize size;
  // When set, the program's standard output is this file, created or
  // emptied; otherwise it is the console, with standard input and error.
  std::filesystem::path standardOutputPath;
  // Shown in the console before the program starts, in `attributesBefore`
  // when set: a screen in use, as a program is started from one.
  std::wstring screenBefore;
  std::optional<WORD> attributesBefore;
};

// One press of a key: typed as a key-down record and a key-up record.
struct KeyPress {
  WORD virtualKey = 0;
  WORD scanCode = 0;
  wchar_t character = 0;  // 0 for a key without a character
  DWORD controlKeys = 0;  // SHIFT_PRESSED, LEFT_CTRL_PRESSED, ...
  WORD repeatCount = 1;
};

// The key record of a press, down or up.
INPUT_RECORD keyRecord(const KeyPress& key, bool down);

struct ConsoleModes {
  DWORD input = 0;
  DWORD output = 0;
  friend bool operator==(const ConsoleModes&, const ConsoleModes&) = default;
};

class ConsoleSession {
 public:
  // Starts the program; on failure returns nothing and says why in `error`.
  static std::unique_ptr<ConsoleSession> start(const LaunchOptions& options, std::string& error);
  ~ConsoleSession();  // ends a program still running, and leaves its console
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // --- input: each call is one write of the records to the input buffer,
  // so keys typed in one call are all waiting when the program next reads.
  void type(const std::vector<KeyPress>& keys);
  void typeRecords(const std::vector<INPUT_RECORD>& records);
  DWORD pendingInputEvents() const;
  // Takes every record left in the input buffer, as the next program to
  // read the console would.
  std::vector<INPUT_RECORD> takeInput();
  // Makes the screen (buffer and window) narrower, as a user would: a
  // program reading window input gets a buffer-size event. Throws on failure.
  void narrowTo(SHORT columns);

  // --- the screen
  std::wstring row(int index) const;  // the whole row, trailing blanks included
  std::vector<std::wstring> rows() const;
  std::vector<WORD> rowAttributes(int index) const;  // the whole row's colours
  COORD cursor() const;
  WORD attributeAt(COORD cell) const;
  WORD textAttributes() const;  // the colours the console writes in now
  ConsoleModes modes() const;
  ConsoleModes modesAtStart() const { return modesAtStart_; }

  CONSOLE_SCREEN_BUFFER_INFO bufferInfo() const;  // the window, the buffer, the cursor

  // --- waiting
  // Until the program has taken every typed key and its main thread waits
  // for input with no time limit (see threadWaitsForever), or it has ended.
  // It then sends no more output until it is given input.
  bool waitUntilWaiting(milliseconds timeout = kDefaultTimeout);
  // Until some row holds `text`.
  bool waitForText(std::wstring_view text, milliseconds timeout = kDefaultTimeout);
  // The exit status, or nothing if the program is still running at the timeout.
  std::optional<DWORD> waitForExit(milliseconds timeout = kDefaultTimeout);

 private:
  ConsoleSession() = default;
  std::string makeConsole(ConsoleSize size);
  std::string showBefore(const LaunchOptions& options);
  std::string placeWindow(ConsoleSize size);

  PROCESS_INFORMATION process_{};
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  ConsoleModes modesAtStart_;
};

// Whether `thread` of `process` waits, or is about to wait, for objects with
// no time limit: it is suspended for a moment, and its context read. The
// program waits for input in WaitForMultipleObjects with INFINITE, which is
// NtWaitForMultipleObjects with no timeout: the thread is then in that call's
// entry in ntdll (the same code at the same place as in the tests' own ntdll,
// which is checked), and the call's fifth argument, on the stack above the
// return address and the four registers' home space, is null. Windows and
// wine both give a thread blocked in a system call the context it made the
// call with. (The program makes no other wait of that kind: its console
// writes and reads wait, if at all, on one object.)
bool threadWaitsForever(HANDLE process, HANDLE thread);

// Runs `runTests` in a new console with no window: when this process is not
// yet the copy made for that, it starts that copy, with its standard handles,
// and returns the copy's exit status. For the tests' main().
int runInOwnConsole(int (*runTests)());

// UTF-8 for test messages.
std::string narrow(std::wstring_view text);

}  // namespace wintest
