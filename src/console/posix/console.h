// The one owner of the terminal on POSIX: the PC console's screen and
// keyboard over the controlling terminal (/dev/tty), never standard input or
// output.
//
// Output is kept in one buffer and written out when the console is about to
// wait for a key, at the end, at the break key and before a failure is
// reported. While keys typed ahead carry the listing on, the terminal is
// offered what waits each time 8 KiB more is built: it takes what it has room
// for without the listing waiting, so building and drawing overlap; only once
// 64 KiB wait does the listing wait for it. A terminal that stops taking
// output is waited for with the signals in view, so the break key and Ctrl-Z
// still act.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_status.h"
#include "console/dos_writer.h"
#include "console/posix/terminal.h"

namespace console {

class Console {
 public:
  // Takes all the memory the console needs, before any terminal is touched.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  // A last resort, for a way out that did not release: the result has no
  // one left to go to.
  ~Console() { static_cast<void>(release()); }

  // Opens the terminal at `path` (or takes over `fd`, an open terminal),
  // saves its settings, takes the signals and enters raw mode.
  ConsoleStatus start(const char* path = kControllingTerminal);
  ConsoleStatus start(int fd);
  // Blanks the screen in its current colours, cursor top left.
  ConsoleStatus clearScreen();
  // Writes `text` at the cursor, then a carriage return and a line feed.
  ConsoleStatus writeLine(std::string_view text);
  // Waits for a key and yields one code; a key without a character yields 0,
  // and its scan code at the next call.
  ConsoleStatus readKey(std::uint8_t& code);
  // How many of the next pauses, up to `limit`, will end at once with key
  // codes already at hand (typed ahead and read). No system call.
  [[nodiscard]] std::size_t pausesReady(std::size_t limit) const;
  // Writes out everything written so far.
  ConsoleStatus flush();
  // Puts the terminal's settings and the signals back and closes the
  // terminal. Called on every way out; fails when the settings cannot be put
  // back (or the terminal not closed).
  ConsoleStatus release();

 private:
  ConsoleStatus begin(int terminalError);
  ConsoleStatus actOnSignals(bool writeBlocked);
  ConsoleStatus actOnBreak(bool writeBlocked);
  ConsoleStatus suspend();
  ConsoleStatus send(int stallMs);
  ConsoleStatus offerOutput();
  ConsoleStatus waitUntilWritable();
  ConsoleStatus waitWritableWithin(int stallMs);
  void dropOutput();
  bool takeDecodedKey(bool moreMayFollow, std::uint8_t& code);
  ConsoleStatus waitForInput(int timeoutMs, bool& timedOut);
  ConsoleStatus readInput();

  Terminal terminal_;
  DosWriter writer_;
  std::string output_;
  std::size_t outputSent_ = 0;  // the part of output_ the terminal has taken
  std::size_t offerAt_ = 0;     // how much waiting output makes the next offer
  std::vector<std::uint8_t> input_;
  std::size_t inputStart_ = 0;
  std::optional<std::uint8_t> heldCode_;
  bool started_ = false;
};

// For a way out that cannot release the console (std::terminate): puts the
// terminal's saved settings back at once, if a console has the terminal raw.
void restoreTerminalNow();

}  // namespace console
