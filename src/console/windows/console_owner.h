// The console owner on Windows: the PC console's screen and
// keyboard over the process's console (CONOUT$ and CONIN$), never standard
// input or output.
//
// The modes: input with no line editing, no echo and no processed input, so
// that Ctrl-C comes as the key record it is, in order with the keys typed
// around it (the PC's break check sees it when it reaches the head of the
// keyboard buffer); Ctrl-Break still comes as a control event (see
// ctrl_events.h), and its own key records, where a console gives them, are
// read as Ctrl-C's are; buffer-size events as input. Output with the
// console's own handling of the bell, backspace, carriage return and line
// feed, and neither its wrap at the last column nor virtual-terminal
// processing: the writer ends a full row itself, at once, as the PC does
// (the wrap of virtual-terminal processing waits for the next glyph).
//
// The screen is the console's window, not its buffer: a default console
// keeps thousands of rows of history above and below it. The listing clears
// the window's rows, starts at its top row, is as wide as the window, and
// scrolls the window's rows itself when a line feed comes on its last row,
// so that the history above stays where it is and the window does not move.
// Where the window is the whole buffer (Windows Terminal's console), the
// console's own scroll does that.
//
// Output is kept in one batch (output_batch.h) and written out when the
// console is about to wait for a key, once kOutputLimit characters are
// waiting, at the end, at the break key and before a failure is reported.
//
// Key records are read no further than the pauses to come can use, so that
// the keys typed past the last pause stay in the console's input for the
// program that reads it next.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "console/console_status.h"
#include "console/pc_cursor.h"
#include "console/pc_keys.h"
#include "console/windows/key_records.h"
#include "console/windows/output_batch.h"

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

  // The operations of console/console.h; only what is Windows' own is said here.

  // Opens the console, saves its modes, takes the control events and sets
  // the modes.
  ConsoleStatus start();
  // The window's rows, in the colours at the cursor, without blinking; the
  // text written from then on takes them too.
  ConsoleStatus clearScreen();
  ConsoleStatus writeLine(std::string_view text);
  ConsoleStatus flush();
  // Acts on Ctrl-Break, on a Ctrl-C that is the next key typed, and on a
  // new size of the screen.
  ConsoleStatus takeNoted();
  void setPausesToCome(std::uint64_t count) { pausesToCome_ = count; }
  bool takeKey(KeyCodes& codes);
  ConsoleStatus waitForInput();
  std::size_t keysAtHand(std::size_t limit) const;
  // Writes out what is kept, puts the modes and the colours back and closes
  // the console. The control handler stays until the process exits.
  ConsoleStatus release();

 private:
  // The screen: the window's rows, across the buffer's width.
  struct Screen {
    SHORT top = 0;
    SHORT rows = 1;
    SHORT bufferColumns = 1;
    bool scrollsItself = true;  // the window is the whole buffer: the console scrolls it
  };

  ConsoleStatus openAndSave();
  void takeScreen(const CONSOLE_SCREEN_BUFFER_INFO& info);
  ConsoleStatus takeNewSize();
  ConsoleStatus blankRows(SHORT first, SHORT count);
  ConsoleStatus write(std::string_view text);
  ConsoleStatus lineEnd();
  ConsoleStatus lineFeed(SHORT column);
  ConsoleStatus writeAll(const wchar_t* text, std::size_t count);
  ConsoleStatus putCursor(SHORT column, SHORT screenRow);
  ConsoleStatus keepColumnAfterLineFeed(SHORT column);
  ConsoleStatus scrollRows(SHORT rows, SHORT column);
  bool nextPressAtHand();
  bool breakKeyIsNext();
  bool inputAtHand();
  ConsoleStatus readRecords();
  void takeRecord(const INPUT_RECORD& record);
  ConsoleStatus endWithBreak();

  static constexpr std::size_t kRecordChunk = 128;
  // Output is flushed once this many characters wait.
  static constexpr std::size_t kOutputLimit = std::size_t{8} * 1024;
  // Fixups waiting in the output at most; more flush it.
  static constexpr std::size_t kMostFixups = 256;

  SavedConsole saved_;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  Screen area_;
  WORD colours_ = 0;  // the text's, and a scrolled-in row's
  PcCursor cursor_;
  SHORT row_ = 0;  // the cursor's row on the screen, 0 at the window's top
  // The limit, a longest line past it (each byte a glyph and a row's line
  // end), and the break key's "^C".
  OutputBatch<kOutputLimit + 3 * 255 + 2 + 8, kMostFixups> output_;
  std::array<INPUT_RECORD, kRecordChunk> records_{};
  std::size_t recordStart_ = 0;
  std::size_t recordEnd_ = 0;
  TakenKey press_;            // the press of the key record being taken
  unsigned pressesLeft_ = 0;  // its repeat count, less the presses taken
  // The pauses still to come, less the codes of the keys already given out.
  std::uint64_t pausesToCome_ = std::numeric_limits<std::uint64_t>::max();
  bool newSize_ = false;  // a buffer-size event, not yet acted on
  bool started_ = false;
};

}  // namespace console
