#include "console/posix/console_owner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "console/key_decoder.h"
#include "console/posix/signals.h"
#include "system/posix/held_signals.h"
#include "system/posix/retry.h"

namespace console {
namespace {

constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kBreakEcho = "^C\r\n";
// How long the rest of an escape sequence may take before a lone ESC counts
// as the Escape key.
constexpr int kEscapeWaitMs = 50;
// How long the terminal may take no output at the break key before what is
// left is dropped: the user asked to get out, not to wait for it.
constexpr int kBreakOutputWaitMs = 200;
// How long it may take none once the run's end is chosen, with the signals
// held: as long as the failure report's standard output is given.
constexpr int kEndOutputWaitMs = 5000;

}  // namespace

KeyQueue<PosixConsoleOwner::kHeldKeys> PosixConsoleOwner::keys_;

ConsoleStatus PosixConsoleOwner::start() { return begin(terminal_.open(kControllingTerminal)); }

ConsoleStatus PosixConsoleOwner::startForTesting(const char* path) {
  return begin(terminal_.open(path));
}

ConsoleStatus PosixConsoleOwner::startForTesting(int fd) { return begin(terminal_.adopt(fd)); }

ConsoleStatus PosixConsoleOwner::begin(int terminalError) {
  if (terminalError != 0) return ConsoleStatus::failure(terminalError);
  started_ = true;
  keys_.clear();
  if (int error = installSignalHandlers(terminal_.fd(), terminal_.saved()); error != 0) {
    return ConsoleStatus::failure(error);
  }
  if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  writer_.setColumns(terminal_.columns());
  return ConsoleStatus::success();
}

ConsoleStatus PosixConsoleOwner::clearScreen() {
  output_.append(kClearScreen);
  writer_.home();
  return flush();
}

ConsoleStatus PosixConsoleOwner::writeLineInPieces(std::string_view text) {
  // A line longer than the listing's 255 bytes is built in pieces, each once
  // there is room for it.
  for (;;) {
    std::string_view piece = text.substr(0, kLongestPiece);
    if (ConsoleStatus status = makeRoomFor(piece.size()); !status.ok()) return status;
    text.remove_prefix(piece.size());
    char* place = output_.buildPlace();
    output_.keepBuilt(place,
                      text.empty() ? writer_.writeLine(piece, place) : writer_.write(piece, place));
    if (text.empty()) break;
  }
  return output_.waiting() >= offerAt_ ? offer() : ConsoleStatus::success();
}

// At the cap, the terminal is slower than the listing: it is given the time
// to take a piece, and the listing builds on while it draws the rest.
ConsoleStatus PosixConsoleOwner::makeRoomFor(std::size_t textBytes) {
  if (output_.waiting() + PcTerminalWriter::mostBytesFor(textBytes) <= kOutputCap) {
    return ConsoleStatus::success();
  }
  ConsoleStatus status = writeOut(WhenStalled::waitWithSignalsInView, kOutputCap - kOutputPiece);
  if (!status.ok()) dropOutput();
  offerAt_ = output_.waiting() + kOutputPiece;
  return status;
}

// The terminal takes what it has room for now, and the listing goes on
// building: a flush that never waits.
ConsoleStatus PosixConsoleOwner::offer() {
  if (ConsoleStatus status = writeOut(WhenStalled::leaveTheRest); !status.ok()) {
    dropOutput();
    return status;
  }
  offerAt_ = output_.waiting() + kOutputPiece;
  // The keyboard is looked at as each piece goes out: the terminal may hand
  // over a burst of keys in parts, and a break key in a part that came after
  // the last read is seen within a piece, not once the keys in hand are
  // used up. A failure is met again by the next wait.
  if (readRoom() > 0) static_cast<void>(readInput());
  return ConsoleStatus::success();
}

ConsoleStatus PosixConsoleOwner::flush() {
  ConsoleStatus status = writeOut(WhenStalled::waitWithSignalsInView);
  dropOutput();
  return status;
}

bool PosixConsoleOwner::takeKey(KeyCodes& codes) {
  readWhatWaits();
  if (anySignalNoted() || !keys_.pop(codes)) return false;
  const std::uint64_t pauses = codes.hasSecond ? 2 : 1;
  pausesToCome_ -= std::min(pausesToCome_, pauses);
  return true;
}

// While the last read took all it was given, more may wait: it is read now,
// not once the keys in hand are used up, so that a break key typed behind
// them is seen at once. Reads that find nothing end it; a failure is met
// again by the next wait.
void PosixConsoleOwner::readWhatWaits() {
  while (lastReadFilled_ && !anySignalNoted() && readRoom() > 0) {
    if (!readInput().ok()) lastReadFilled_ = false;
  }
}

bool PosixConsoleOwner::inputAtHand() {
  // A read that took less than it asked for found the terminal's input empty:
  // at a pause that is so, and the look would cost a system call for nothing.
  // Input that came since is taken after the output has gone out.
  if (!lastReadFilled_) return false;
  pollfd fds[2] = {{terminal_.fd(), POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
  return ::poll(fds, 2, 0) > 0;
}

ConsoleStatus PosixConsoleOwner::waitForInput() {
  if (anySignalNoted()) return ConsoleStatus::success();
  // What was written must be on the screen before the program waits. While
  // keys typed ahead are still coming nothing waits, and the blocks they
  // pass go out together.
  if (!inputAtHand()) {
    if (ConsoleStatus flushed = flush(); !flushed.ok()) return flushed;
    // A wait for the terminal to take the output takes the keys typed
    // meanwhile, and notes the signals.
    if (anySignalNoted() || !keys_.empty()) return ConsoleStatus::success();
  }
  // Bytes left undecoded here are the start of a key press: the rest may
  // still come, for a short while.
  bool partialKey = inputStart_ < inputEnd_;
  // With nothing more to take, only a signal is waited for.
  const short wanted = readRoom() > 0 ? POLLIN : 0;
  pollfd fds[2] = {{terminal_.fd(), wanted, 0}, {signalWakeFd(), POLLIN, 0}};
  int ready = ::poll(fds, 2, partialKey ? kEscapeWaitMs : -1);
  if (ready < 0) {
    return errno == EINTR ? ConsoleStatus::success() : ConsoleStatus::failure(errno);
  }
  if (ready == 0) {
    decodeInput(false);
    return ConsoleStatus::success();
  }
  // A noted signal is acted on first, at the next takeNoted.
  if (fds[1].revents != 0) {
    drainSignalWakeFd();
    return ConsoleStatus::success();
  }
  if (fds[0].revents != 0) return readInput();
  return ConsoleStatus::success();
}

// How many bytes the next read may take: so few that every one of them is
// needed by the pauses to come that the keys in hand do not end, which keeps
// the keys typed past the last pause in the terminal for the shell. Before
// each byte of a read of n, at most n - 1 key presses have been completed,
// the one begun in an earlier read included, and a press ends two pauses at
// most: n of half the pauses wanted are all needed. Near the end of a
// listing that makes reads short; in the middle of one they are whole.
std::size_t PosixConsoleOwner::readRoom() const {
  const std::size_t inHand = keys_.pausesEnded(kHeldKeys * 2);
  if (pausesToCome_ <= inHand) return 0;
  const std::uint64_t wanted = pausesToCome_ - inHand;
  const std::size_t room = std::min(kReadChunk, input_.size() - (inputEnd_ - inputStart_));
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(room, std::max<std::uint64_t>(1, wanted / 2)));
}

ConsoleStatus PosixConsoleOwner::readInput() {
  std::copy(input_.begin() + static_cast<std::ptrdiff_t>(inputStart_),
            input_.begin() + static_cast<std::ptrdiff_t>(inputEnd_), input_.begin());
  inputEnd_ -= inputStart_;
  inputStart_ = 0;
  const std::size_t room = readRoom();
  if (room == 0) return ConsoleStatus::success();
  ssize_t got = ::read(terminal_.fd(), input_.data() + inputEnd_, room);
  lastReadFilled_ = got == static_cast<ssize_t>(room);
  if (got > 0) {
    inputEnd_ += static_cast<std::size_t>(got);
    decodeInput(true);
    return ConsoleStatus::success();
  }
  // End of file on a terminal is a hang-up: the terminal has gone away.
  if (got == 0) return ConsoleStatus::failure(EIO);
  if (errno == EINTR || errno == EAGAIN) return ConsoleStatus::success();
  return ConsoleStatus::failure(errno);
}

// Decodes every whole key press read. The keys beyond those held are
// dropped, as the PC's full keyboard buffer drops them; the break key never
// is, and what follows it is discarded at the break.
void PosixConsoleOwner::decodeInput(bool moreMayFollow) {
  while (inputStart_ < inputEnd_) {
    std::span<const std::uint8_t> pending(input_.data() + inputStart_, inputEnd_ - inputStart_);
    KeyDecodeResult result = decodeKey(pending, moreMayFollow);
    if (result.kind == KeyDecodeResult::Kind::needMore) break;
    inputStart_ += result.consumed;
    if (result.kind == KeyDecodeResult::Kind::breakKey) {
      noteBreakKey();
      inputStart_ = inputEnd_;
      break;
    }
    // Reports that are no key press (a key let go, a modifier alone) are skipped.
    if (result.kind == KeyDecodeResult::Kind::key && !keys_.full()) keys_.push(result.codes);
  }
  if (inputStart_ == inputEnd_) inputStart_ = inputEnd_ = 0;
}

ConsoleStatus PosixConsoleOwner::release() {
  // The run ends now, with the status it has chosen: no signal may end it
  // another way, from the first failure on, the console set up or not.
  sys::holdSignals();
  if (!started_) return ConsoleStatus::success();
  started_ = false;
  // What the listing wrote goes out first, where the report will follow it;
  // a terminal that takes none of it for a while does not hold up the end.
  static_cast<void>(writeOut(WhenStalled::giveUpAfterEndWait));
  dropOutput();
  // Then the settings go back, and the handlers go, so none of them acts on
  // the descriptor once it is closed or reused.
  int error = terminal_.restore();
  removeSignalHandlers();
  int closeError = terminal_.close();
  if (error == 0) error = closeError;
  return error == 0 ? ConsoleStatus::success() : ConsoleStatus::failure(error);
}

// `writeBlocked`: the terminal has stopped taking the output waiting for it.
ConsoleStatus PosixConsoleOwner::actOnSignals(bool writeBlocked) {
  NotedSignals noted = takeNotedSignals();
  if (noted.resized) writer_.setColumns(terminal_.columns());
  if (noted.breakKey) return actOnBreak(writeBlocked);
  if (noted.suspend) return suspend();
  if (noted.resumed) {
    // Continued after a stop we did not ask for (kill -STOP): whoever ran in
    // between may have changed the modes.
    if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  }
  return ConsoleStatus::success();
}

ConsoleStatus PosixConsoleOwner::actOnBreak(bool writeBlocked) {
  // The run ends with the break key's status: a second Ctrl-C, or any other
  // signal, must not change it.
  sys::holdSignals();
  // Keys typed ahead die with the run, as in the PC's keyboard buffer.
  static_cast<void>(::tcflush(terminal_.fd(), TCIFLUSH));
  inputStart_ = inputEnd_ = 0;
  keys_.clear();
  // What the listing wrote goes out before the "^C", unless the terminal
  // takes no output: then it is dropped, with what the terminal still holds,
  // and the "^C" is shown only if the terminal takes it within a short time.
  if (!writeBlocked) {
    char* place = output_.buildPlace();
    output_.keepBuilt(place, writer_.writeLine("^C", place));
    if (writeOut(WhenStalled::giveUpAfterBreakWait).ok()) {
      dropOutput();
      return ConsoleStatus::breakPressed();
    }
  }
  dropOutput();
  static_cast<void>(::tcflush(terminal_.fd(), TCOFLUSH));
  output_.append(kBreakEcho);
  static_cast<void>(writeOut(WhenStalled::giveUpAfterBreakWait));
  dropOutput();
  return ConsoleStatus::breakPressed();
}

ConsoleStatus PosixConsoleOwner::suspend() {
  // Output still waiting goes out after the resume: a terminal that takes
  // none must not keep the process from stopping.
  if (int error = terminal_.restore(); error != 0) return ConsoleStatus::failure(error);
  if (int error = stopAsSuspended(); error != 0) return ConsoleStatus::failure(error);
  if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  writer_.setColumns(terminal_.columns());
  // The SIGCONT that woke us, and a resize while stopped, are handled here;
  // a break key sent while stopped is acted on now.
  if (takeNotedSignals().breakKey) return actOnBreak(false);
  return ConsoleStatus::success();
}

// Writes out what is waiting, until no more than `leaveWaiting` is left;
// when the terminal takes nothing for now, does as `whenStalled` says.
ConsoleStatus PosixConsoleOwner::writeOut(WhenStalled whenStalled, std::size_t leaveWaiting) {
  while (output_.waiting() > leaveWaiting) {
    std::size_t part = output_.nextPartSize();
    ssize_t written =
        sys::retryInterrupted([&] { return terminal_.writeSome(output_.nextPart(), part); });
    if (written > 0) {
      output_.take(static_cast<std::size_t>(written));
      // A terminal that took less than it was given has no room for now:
      // asking again at once would only be told so.
      if (static_cast<std::size_t>(written) == part || output_.waiting() <= leaveWaiting) continue;
    } else {
      int error = written == 0 ? EIO : errno;
      // A terminal that takes nothing has gone away; asking again would spin.
      if (error != EAGAIN) return ConsoleStatus::failure(error);
    }
    ConsoleStatus status = ConsoleStatus::success();
    switch (whenStalled) {
      case WhenStalled::leaveTheRest: return ConsoleStatus::success();
      case WhenStalled::waitWithSignalsInView: status = waitUntilWritable(); break;
      case WhenStalled::giveUpAfterBreakWait:
        status = waitWritableWithin(kBreakOutputWaitMs);
        break;
      case WhenStalled::giveUpAfterEndWait: status = waitWritableWithin(kEndOutputWaitMs); break;
    }
    if (!status.ok()) return status;
  }
  return ConsoleStatus::success();
}

// The terminal takes no output for now: waits until it does, acting on the
// signals noted meanwhile, and taking the keys typed meanwhile, so that a
// break key sent as a key sequence is seen too.
ConsoleStatus PosixConsoleOwner::waitUntilWritable() {
  const short events = static_cast<short>(POLLOUT | (readRoom() > 0 ? POLLIN : 0));
  pollfd fds[2] = {{terminal_.fd(), events, 0}, {signalWakeFd(), POLLIN, 0}};
  if (::poll(fds, 2, -1) < 0) {
    return errno == EINTR ? ConsoleStatus::success() : ConsoleStatus::failure(errno);
  }
  if ((fds[0].revents & POLLIN) != 0) {
    if (ConsoleStatus read = readInput(); !read.ok()) return read;
  }
  if (fds[1].revents != 0) drainSignalWakeFd();
  if (anySignalNoted()) return actOnSignals(true);
  // Writable, or an error the next write reports.
  return ConsoleStatus::success();
}

// The run is ending: the terminal has `milliseconds` to take output again.
ConsoleStatus PosixConsoleOwner::waitWritableWithin(int milliseconds) {
  pollfd writable{terminal_.fd(), POLLOUT, 0};
  int ready = ::poll(&writable, 1, milliseconds);
  if (ready == 0) return ConsoleStatus::failure(ETIMEDOUT);
  if (ready < 0 && errno != EINTR) return ConsoleStatus::failure(errno);
  return ConsoleStatus::success();
}

void PosixConsoleOwner::dropOutput() {
  output_.drop();
  offerAt_ = kOutputPiece;
}

}  // namespace console
