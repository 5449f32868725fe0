// The one owner of the console on Windows: the PC console's screen and
// keyboard over the process's console (CONOUT$ and CONIN$), never standard
// input or output.
//
// The modes: input with no line editing and no echo, Ctrl-C and Ctrl-Break
// as control events (see ctrl_events.h), buffer-size events as input;
// output with the console's own handling of the bell, backspace, carriage
// return and line feed, and neither its wrap at the last column nor
// virtual-terminal processing: the writer ends a full row itself, at once,
// as the PC does (the wrap of virtual-terminal processing waits for the next
// glyph).
//
// Output is kept in one buffer and written out when the console is about to
// wait for a key, once 8 K characters are waiting, at the end, at the break
// key and before a failure is reported.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class Console {
 public:
  // Takes all the memory the console needs, before the console is touched.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  // A last resort, for a way out that did not release: the result has no
  // one left to go to.
  ~Console() { static_cast<void>(release()); }

  // The operations of console/console.h, as the POSIX console has them;
  // only what differs is said here.

  // Opens the console, saves its modes, takes the control events and sets
  // the modes.
  ConsoleStatus start();
  // In the colours at the cursor, without blinking; the text written from
  // then on takes them too.
  ConsoleStatus clearScreen();
  ConsoleStatus writeLine(std::string_view text);
  ConsoleStatus readKey(std::uint8_t& code);
  [[nodiscard]] std::size_t pausesReady(std::size_t limit) const;
  ConsoleStatus flush();
  // Puts the modes, the colours and the control handler back and closes the
  // console.
  ConsoleStatus release();

 private:
  ConsoleStatus openAndSave();
  ConsoleStatus actOnBreak();
  ConsoleStatus write(std::string_view text);
  ConsoleStatus send();
  ConsoleStatus writeAll(const wchar_t* text, std::size_t count);
  ConsoleStatus keepColumnAfterLineFeed(SHORT column);
  bool takeCode(std::uint8_t& code);
  void takeRecord(const INPUT_RECORD& record);
  ConsoleStatus waitAndReadInput();

  static constexpr std::size_t kRecordChunk = 128;

  SavedConsole saved_;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  DosCursor cursor_;
  std::wstring output_;
  // Where a line feed in output_ must be followed by putting the cursor
  // back in its column: the console's line feed also returns to the edge.
  struct LineFeed {
    std::size_t end;  // just past the line feed in output_
    SHORT column;
  };
  std::vector<LineFeed> lineFeeds_;
  std::array<INPUT_RECORD, kRecordChunk> records_{};
  std::size_t recordStart_ = 0;
  std::size_t recordEnd_ = 0;
  KeyCodes press_;            // the codes of the key record being taken
  unsigned pressesLeft_ = 0;  // its repeat count, less the presses taken
  std::optional<std::uint8_t> heldCode_;
  bool started_ = false;
};

// For a way out that cannot release the console (std::terminate): puts the
// console's saved modes back at once, if a console has changed them.
void restoreTerminalNow();

}  // namespace console
