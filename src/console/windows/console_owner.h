// The console owner on Windows: the PC console's screen and
// keyboard over the process's console (CONOUT$ and CONIN$), never standard
// input or output.
//
// The modes: input with no line editing, no echo and no processed input, so
// that Ctrl-C comes as the key record it is, in order with the keys typed
// around it (the PC's break check sees it when it reaches the head of the
// keyboard buffer); Ctrl-Break still comes as a control event (see
// ctrl_events.h); buffer-size events as input. Output with the console's own
// handling of the bell, backspace, carriage return and line feed, and
// neither its wrap at the last column nor virtual-terminal processing: the
// writer ends a full row itself, at once, as the PC does (the wrap of
// virtual-terminal processing waits for the next glyph).
//
// Output is kept in one buffer and written out when the console is about to
// wait for a key, once kOutputLimit characters are waiting, at the end, at the break
// key and before a failure is reported.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console_status.h"
#include "console/dos_cursor.h"
#include "console/pc_keys.h"

namespace console {

// What the console changes, as it was before.
struct SavedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  WORD attributes = 0;
};

class WindowsConsoleOwner {
 public:
  WindowsConsoleOwner() = default;
  WindowsConsoleOwner(const WindowsConsoleOwner&) = delete;
  WindowsConsoleOwner& operator=(const WindowsConsoleOwner&) = delete;
  // A last resort, for a way out that did not release: its result is ignored.
  ~WindowsConsoleOwner() { static_cast<void>(release()); }

  // The operations of console/console.h; only what is Windows' own is said here.

  // Opens the console, saves its modes, takes the control events and sets
  // the modes.
  ConsoleStatus start();
  // In the colours at the cursor, without blinking; the text written from
  // then on takes them too.
  ConsoleStatus clearScreen();
  ConsoleStatus writeLine(std::string_view text);
  ConsoleStatus sendOutput();
  // Acts on Ctrl-Break, and on a Ctrl-C that is the next key typed.
  ConsoleStatus takeNoted();
  bool takeKey(KeyCodes& codes);
  bool inputAtHand();
  ConsoleStatus waitForInput();
  ConsoleStatus endWithBreak();
  std::size_t keysAtHand(std::size_t limit) const;
  // Puts the modes and the colours back and closes the console. The control
  // handler stays until the process exits.
  ConsoleStatus release();

 private:
  ConsoleStatus openAndSave();
  ConsoleStatus write(std::string_view text);
  void append(const wchar_t* text, std::size_t count);
  ConsoleStatus send();
  ConsoleStatus writeAll(const wchar_t* text, std::size_t count);
  ConsoleStatus keepColumnAfterLineFeed(SHORT column);
  bool nextPressAtHand();
  ConsoleStatus readRecords();
  void takeRecord(const INPUT_RECORD& record);

  static constexpr std::size_t kRecordChunk = 128;
  // Output is sent once this many characters wait.
  static constexpr std::size_t kOutputLimit = std::size_t{8} * 1024;
  // Line feeds that keep a column, waiting in the output at most; more send it.
  static constexpr std::size_t kMostLineFeeds = 256;

  SavedConsole saved_;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  DosCursor cursor_;
  // The limit, a longest line past it (each byte a glyph and a row's line
  // end), and the break key's "^C".
  std::array<wchar_t, kOutputLimit + 3 * 255 + 2 + 8> output_;
  std::size_t outputEnd_ = 0;
  // Where a line feed in output_ must be followed by putting the cursor
  // back in its column: the console's line feed also returns to the edge.
  struct LineFeed {
    std::size_t end;  // just past the line feed in output_
    SHORT column;
  };
  std::array<LineFeed, kMostLineFeeds> lineFeeds_;
  std::size_t lineFeedCount_ = 0;
  std::array<INPUT_RECORD, kRecordChunk> records_{};
  std::size_t recordStart_ = 0;
  std::size_t recordEnd_ = 0;
  KeyCodes press_;            // the codes of the key record being taken
  unsigned pressesLeft_ = 0;  // its repeat count, less the presses taken
  bool started_ = false;
};

using PlatformConsoleOwner = WindowsConsoleOwner;

}  // namespace console
