// The one owner of the terminal: the PC console's screen and keyboard over
// the controlling terminal (/dev/tty), never standard input or output.
//
// Output is kept in one buffer and written out with one system call when the
// console is about to wait for a key, once 8 KiB are waiting, at the end, at
// the break key and before a failure is reported: keys typed ahead carry the
// listing on without a write per block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_writer.h"
#include "console/terminal.h"

namespace console {

// How a console operation ended.
struct ConsoleStatus {
  enum class Kind { ok, breakKey, failed };
  Kind kind = Kind::ok;
  int errorNumber = 0;  // the errno, when failed

  static ConsoleStatus success() { return {}; }
  static ConsoleStatus failure(int error) { return {Kind::failed, error}; }
  static ConsoleStatus breakPressed() { return {Kind::breakKey, 0}; }
  bool ok() const { return kind == Kind::ok; }
};

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() { release(); }

  // Opens the terminal, saves its settings, takes the signals and enters raw mode.
  ConsoleStatus start();
  // Blanks the screen in its current colours, cursor top left.
  ConsoleStatus clearScreen();
  // Writes `text` at the cursor, then a carriage return and a line feed.
  ConsoleStatus writeLine(std::string_view text);
  // Waits for a key and yields one code; a key without a character yields 0,
  // and its scan code at the next call.
  ConsoleStatus readKey(std::uint8_t& code);
  // How many of the next pauses, up to `limit`, will end at once with key
  // codes already at hand (typed ahead and read). No system call.
  std::size_t pausesReady(std::size_t limit) const;
  // Writes out everything written so far.
  ConsoleStatus flush();
  // Puts the terminal's settings and the signals back. Called on every way out.
  void release();

 private:
  ConsoleStatus actOnSignals();
  ConsoleStatus actOnBreak();
  ConsoleStatus suspend();
  bool takeDecodedKey(bool moreMayFollow, std::uint8_t& code);
  ConsoleStatus waitForInput(int timeoutMs, bool& timedOut);
  ConsoleStatus readInput();

  Terminal terminal_;
  DosWriter writer_;
  std::string output_;
  std::vector<std::uint8_t> input_;
  std::size_t inputStart_ = 0;
  std::optional<std::uint8_t> heldCode_;
  bool started_ = false;
};

}  // namespace console
