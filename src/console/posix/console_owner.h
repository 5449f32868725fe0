// The console owner on POSIX: the PC console's screen and keyboard over the
// controlling terminal (/dev/tty), never standard input or output.
//
// Output is kept in one buffer and written out when the console is about to
// wait for a key, at the end, at the break key and before a failure is
// reported. While keys typed ahead carry the listing on, the terminal is
// offered what waits each time kOutputPiece more is built: it takes what it
// has room for without the listing waiting, so building and drawing overlap;
// only once kOutputCap waits does the listing wait for it. A terminal that
// stops taking output is waited for with the signals in view, so the break
// key and Ctrl-Z still act.
//
// Input is decoded into key presses as it is read; a key press whose bytes
// have not all come yet waits for them in the input buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console_status.h"
#include "console/dos_writer.h"
#include "console/key_queue.h"
#include "console/pc_keys.h"
#include "console/posix/terminal.h"

namespace console {

class TerminalOwner {
 public:
  TerminalOwner() = default;
  TerminalOwner(const TerminalOwner&) = delete;
  TerminalOwner& operator=(const TerminalOwner&) = delete;
  // A last resort, for a way out that did not release: its result is ignored.
  ~TerminalOwner() { static_cast<void>(release()); }

  // Opens the terminal at `path` (or takes over `fd`, an open terminal),
  // saves its settings, takes the signals and enters raw mode.
  ConsoleStatus start(const char* path = kControllingTerminal);
  ConsoleStatus start(int fd);
  ConsoleStatus clearScreen();
  ConsoleStatus writeLine(std::string_view text);
  ConsoleStatus sendOutput();
  ConsoleStatus takeNoted();
  bool takeKey(KeyCodes& codes);
  bool inputAtHand();
  ConsoleStatus waitForInput();
  ConsoleStatus endWithBreak();
  std::size_t keysAtHand(std::size_t limit) const { return keys_.pausesEnded(limit); }
  // Puts the terminal's settings and the signals back and closes the
  // terminal; fails when the settings cannot be put back (or the terminal
  // not closed).
  ConsoleStatus release();

  // While keys typed ahead carry the listing on, the terminal is offered the
  // output each time this much more is waiting.
  static constexpr std::size_t kOutputPiece = std::size_t{8} * 1024;
  // A terminal slower than the listing: once this much waits, the listing
  // waits for the terminal to take it all.
  static constexpr std::size_t kOutputCap = std::size_t{64} * 1024;

 private:
  // What a write does when the terminal takes nothing for the moment.
  enum class WhenStalled {
    waitWithSignalsInView,  // wait as long as it takes, acting on the signals
    leaveTheRest,           // go on; the rest waits for the next write
    giveUpAfterBreakWait,   // wait kBreakOutputWaitMs at most, then fail
  };

  ConsoleStatus begin(int terminalError);
  ConsoleStatus actOnSignals(bool writeBlocked);
  ConsoleStatus actOnBreak(bool writeBlocked);
  ConsoleStatus suspend();
  ConsoleStatus writeOut(WhenStalled whenStalled);
  ConsoleStatus offerOutput();
  ConsoleStatus waitUntilWritable();
  ConsoleStatus waitWritableForBreak();
  void dropOutput();
  void append(std::string_view bytes);
  void decodeInput(bool moreMayFollow);
  ConsoleStatus readInput();

  Terminal terminal_;
  DosWriter writer_;
  // Room for the cap, a longest piece of a line past it and the break key's "^C".
  std::array<char, kOutputCap + DosWriter::mostBytesFor(255) + DosWriter::mostBytesFor(2)> output_;
  std::size_t outputEnd_ = 0;           // one past the last byte built
  std::size_t outputSent_ = 0;          // the part of output_ the terminal has taken
  std::size_t offerAt_ = kOutputPiece;  // how much waiting output makes the next offer
  static constexpr std::size_t kReadChunk = 4096;
  // A read, on top of the start of a key press kept from the last one.
  std::array<std::uint8_t, 2 * kReadChunk> input_;
  std::size_t inputStart_ = 0;  // the first byte not yet decoded
  std::size_t inputEnd_ = 0;
  KeyQueue<256> keys_;
  bool started_ = false;
};

using PlatformConsoleOwner = TerminalOwner;

}  // namespace console
