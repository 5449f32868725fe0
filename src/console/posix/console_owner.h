// The console owner on POSIX: the PC console's screen and keyboard over the
// controlling terminal (/dev/tty), never standard input or output.
//
// Output is kept in a ring (output_ring.h) and written out when the console
// is about to wait for a key, at the end, at the break key and before a
// failure is reported.
// While keys typed ahead carry the listing on, the terminal is offered what
// waits each time kOutputPiece more is built: it takes what it has room for
// without the listing waiting, so building and drawing overlap. Once kOutputCap
// waits, the listing waits for the terminal only until it has taken a piece,
// and builds on: the terminal always has output in hand, and the listing is
// never far ahead. A terminal that stops taking output is waited for with
// the signals and the keyboard in view, so the break key and Ctrl-Z still act.
//
// Input is decoded into key presses as it is read, all of it: a key press
// whose bytes have not all come yet waits for them in the input buffer, and
// the keys beyond the kHeldKeys in hand are dropped, as the PC's full
// keyboard buffer drops them. The terminal is read no further than the
// pauses to come can use, so keys typed past the last pause stay in its
// queue for the shell; while reads find more waiting, they go on without a
// wait, so a break key typed behind many keys is seen at once. The break
// key is SIGINT, which the terminal makes of Ctrl-C, and Ctrl+C sent as a
// key sequence (the CSI u form, modifyOtherKeys): that is noted as SIGINT
// is, and both are acted on in one place, actOnSignals.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "console/console_status.h"
#include "console/key_queue.h"
#include "console/pc_keys.h"
#include "console/pc_terminal_writer.h"
#include "console/posix/output_ring.h"
#include "console/posix/signals.h"
#include "console/posix/terminal.h"

namespace console {

class PosixConsoleOwner {
 public:
  PosixConsoleOwner() = default;
  PosixConsoleOwner(const PosixConsoleOwner&) = delete;
  PosixConsoleOwner& operator=(const PosixConsoleOwner&) = delete;

  // Opens the controlling terminal, saves its settings, takes the signals
  // and enters raw mode.
  ConsoleStatus start();
  // Test seams: the same start on the terminal at `path`, or on `fd`, an
  // open terminal that is taken over.
  ConsoleStatus startForTesting(const char* path);
  ConsoleStatus startForTesting(int fd);
  ConsoleStatus clearScreen();
  // The listing's lines are built where they are written, in one go; a
  // longer one, or one that meets the cap, takes the way in pieces.
  ConsoleStatus writeLine(std::string_view text) {
    if (text.size() > kLongestPiece ||
        output_.waiting() + PcTerminalWriter::mostBytesFor(text.size()) > kOutputCap) {
      return writeLineInPieces(text);
    }
    char* place = output_.buildPlace();
    output_.keepBuilt(place, writer_.writeLine(text, place));
    return output_.waiting() >= offerAt_ ? offer() : ConsoleStatus::success();
  }
  ConsoleStatus flush();
  // Asked before every line and key: when nothing was noted, one load.
  ConsoleStatus takeNoted() {
    return anySignalNoted() ? actOnSignals(false) : ConsoleStatus::success();
  }
  void setPausesToCome(std::uint64_t count) { pausesToCome_ = count; }
  bool takeKey(KeyCodes& codes);
  ConsoleStatus waitForInput();
  std::size_t keysAtHand(std::size_t limit) const { return keys_.pausesEnded(limit); }
  // Holds the signals, writes out what is kept while the terminal takes some
  // of it within kEndOutputWaitMs, puts the terminal's settings and the
  // signals back and closes the terminal; fails when the settings cannot be
  // put back (or the terminal not closed).
  ConsoleStatus release();

  // While keys typed ahead carry the listing on, the terminal is offered the
  // output each time this much more is waiting.
  static constexpr std::size_t kOutputPiece = std::size_t{8} * 1024;
  // A terminal slower than the listing: no more than this waits; at it the
  // listing waits until the terminal has taken a piece.
  static constexpr std::size_t kOutputCap = std::size_t{64} * 1024;
  // The keys typed ahead the console holds: as many as a vote file of 32,767
  // records, the most the PC's listing took, has pauses.
  static constexpr std::size_t kHeldKeys = 32768;

 private:
  // What a write does when the terminal takes nothing for the moment.
  enum class WhenStalled {
    waitWithSignalsInView,  // wait as long as it takes, acting on the signals
    leaveTheRest,           // go on; the rest waits for the next write
    giveUpAfterBreakWait,   // wait kBreakOutputWaitMs at most, then fail
    giveUpAfterEndWait,     // wait kEndOutputWaitMs at most, then fail
  };

  ConsoleStatus begin(int terminalError);
  ConsoleStatus actOnSignals(bool writeBlocked);
  ConsoleStatus actOnBreak(bool writeBlocked);
  ConsoleStatus suspend();
  ConsoleStatus writeOut(WhenStalled whenStalled, std::size_t leaveWaiting = 0);
  ConsoleStatus writeLineInPieces(std::string_view text);
  ConsoleStatus makeRoomFor(std::size_t textBytes);
  ConsoleStatus offer();
  ConsoleStatus waitUntilWritable();
  ConsoleStatus waitWritableWithin(int milliseconds);
  void dropOutput();
  bool inputAtHand();
  std::size_t readRoom() const;
  void readWhatWaits();
  ConsoleStatus readInput();
  void decodeInput(bool moreMayFollow);

  Terminal terminal_;
  PcTerminalWriter writer_;
  // The longest piece of a line built at once, and the room always kept for
  // the break key's "^C" after the waiting output.
  static constexpr std::size_t kLongestPiece = 255;
  static constexpr std::size_t kBreakEchoRoom = PcTerminalWriter::mostBytesFor(2);
  // The ring holds the cap and the break key's "^C"; after it, room for a
  // longest piece begun just before its end.
  OutputRing<kOutputCap + kBreakEchoRoom, PcTerminalWriter::mostBytesFor(kLongestPiece)> output_;
  std::size_t offerAt_ = kOutputPiece;  // how much waiting output makes the next offer
  static constexpr std::size_t kReadChunk = 4096;
  // A read, on top of the start of a key press kept from the last one.
  std::array<std::uint8_t, 2 * kReadChunk> input_;
  std::size_t inputStart_ = 0;  // the first byte not yet decoded
  std::size_t inputEnd_ = 0;
  bool lastReadFilled_ = false;  // the last read took all the room it was given
  // In static storage, taken at exec: too large for the run's stack, and the
  // process has one controlling terminal, whose console this is.
  static KeyQueue<kHeldKeys> keys_;
  // The pauses still to come, less the codes of the keys already given out.
  std::uint64_t pausesToCome_ = std::numeric_limits<std::uint64_t>::max();
  bool started_ = false;
};

}  // namespace console
