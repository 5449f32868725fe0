#include "console/posix/console_owner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "console/key_decoder.h"
#include "console/posix/retry.h"
#include "console/posix/signals.h"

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

}  // namespace

ConsoleStatus PosixConsoleOwner::start() { return begin(terminal_.open(kControllingTerminal)); }

ConsoleStatus PosixConsoleOwner::startForTesting(const char* path) {
  return begin(terminal_.open(path));
}

ConsoleStatus PosixConsoleOwner::startForTesting(int fd) { return begin(terminal_.adopt(fd)); }

ConsoleStatus PosixConsoleOwner::begin(int terminalError) {
  if (terminalError != 0) return ConsoleStatus::failure(terminalError);
  started_ = true;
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
  ConsoleStatus status = flush(WhenStalled::waitWithSignalsInView, kOutputCap - kOutputPiece);
  if (!status.ok()) dropOutput();
  offerAt_ = output_.waiting() + kOutputPiece;
  return status;
}

// The terminal takes what it has room for now, and the listing goes on
// building: a flush that never waits.
ConsoleStatus PosixConsoleOwner::offer() {
  if (ConsoleStatus status = flush(WhenStalled::leaveTheRest); !status.ok()) {
    dropOutput();
    return status;
  }
  offerAt_ = output_.waiting() + kOutputPiece;
  return ConsoleStatus::success();
}

ConsoleStatus PosixConsoleOwner::flush() {
  ConsoleStatus status = flush(WhenStalled::waitWithSignalsInView);
  dropOutput();
  return status;
}

bool PosixConsoleOwner::takeKey(TakenKey& key) {
  if (keys_.empty()) decodeInput(true);
  // Ctrl+C read as a key is the break key as SIGINT is: the keys typed
  // before it go with the rest.
  if (breakKeyRead_) {
    key = TakenKey::breakPress();
    return true;
  }
  KeyCodes codes;
  if (!keys_.pop(codes)) return false;
  key = TakenKey::ofCodes(codes);
  return true;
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
  // Bytes left undecoded here are the start of a key press: the rest may
  // still come, for a short while.
  bool partialKey = inputStart_ < inputEnd_;
  pollfd fds[2] = {{terminal_.fd(), POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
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

ConsoleStatus PosixConsoleOwner::readInput() {
  std::copy(input_.begin() + static_cast<std::ptrdiff_t>(inputStart_),
            input_.begin() + static_cast<std::ptrdiff_t>(inputEnd_), input_.begin());
  inputEnd_ -= inputStart_;
  inputStart_ = 0;
  std::size_t room = std::min(kReadChunk, input_.size() - inputEnd_);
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

void PosixConsoleOwner::decodeInput(bool moreMayFollow) {
  while (!keys_.full() && inputStart_ < inputEnd_) {
    std::span<const std::uint8_t> pending(input_.data() + inputStart_, inputEnd_ - inputStart_);
    KeyDecodeResult result = decodeKey(pending, moreMayFollow);
    if (result.kind == KeyDecodeResult::Kind::needMore) break;
    inputStart_ += result.consumed;
    if (result.kind == KeyDecodeResult::Kind::breakKey) {
      // What follows it is discarded at the break key.
      breakKeyRead_ = true;
      break;
    }
    // Reports that are no key press (a key let go, a modifier alone) are skipped.
    if (result.kind == KeyDecodeResult::Kind::key) keys_.push(result.codes);
  }
  if (inputStart_ == inputEnd_) inputStart_ = inputEnd_ = 0;
}

ConsoleStatus PosixConsoleOwner::release() {
  if (!started_) return ConsoleStatus::success();
  started_ = false;
  // The run ends now, with the status it has chosen: no signal may end it
  // another way. Then the settings go back, and the handlers go, so none of
  // them acts on the descriptor once it is closed or reused.
  holdSignals();
  int error = terminal_.restore();
  removeSignalHandlers();
  int closeError = terminal_.close();
  if (error == 0) error = closeError;
  return error == 0 ? ConsoleStatus::success() : ConsoleStatus::failure(error);
}

ConsoleStatus PosixConsoleOwner::endWithBreak() { return actOnBreak(false); }

// `writeBlocked`: the terminal has stopped taking the output waiting for it.
ConsoleStatus PosixConsoleOwner::actOnSignals(bool writeBlocked) {
  NotedSignals noted = takeNotedSignals();
  if (noted.resized) writer_.setColumns(terminal_.columns());
  if (noted.breakKey || breakKeyRead_) return actOnBreak(writeBlocked);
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
  holdSignals();
  // Keys typed ahead die with the run, as in the PC's keyboard buffer.
  static_cast<void>(::tcflush(terminal_.fd(), TCIFLUSH));
  inputStart_ = inputEnd_ = 0;
  keys_.clear();
  breakKeyRead_ = false;
  // What the listing wrote goes out before the "^C", unless the terminal
  // takes no output: then it is dropped, with what the terminal still holds,
  // and the "^C" is shown only if the terminal takes it within a short time.
  if (!writeBlocked) {
    char* place = output_.buildPlace();
    output_.keepBuilt(place, writer_.writeLine("^C", place));
    if (flush(WhenStalled::giveUpAfterBreakWait).ok()) {
      dropOutput();
      return ConsoleStatus::breakPressed();
    }
  }
  dropOutput();
  static_cast<void>(::tcflush(terminal_.fd(), TCOFLUSH));
  output_.append(kBreakEcho);
  static_cast<void>(flush(WhenStalled::giveUpAfterBreakWait));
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
ConsoleStatus PosixConsoleOwner::flush(WhenStalled whenStalled, std::size_t leaveWaiting) {
  while (output_.waiting() > leaveWaiting) {
    std::size_t part = output_.nextPartSize();
    ssize_t written =
        retryInterrupted([&] { return terminal_.writeSome(output_.nextPart(), part); });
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
    if (whenStalled == WhenStalled::leaveTheRest) break;
    ConsoleStatus status = whenStalled == WhenStalled::waitWithSignalsInView
                               ? waitUntilWritable()
                               : waitWritableForBreak();
    if (!status.ok()) return status;
  }
  return ConsoleStatus::success();
}

// The terminal takes no output for now: waits until it does, acting on the
// signals noted meanwhile.
ConsoleStatus PosixConsoleOwner::waitUntilWritable() {
  pollfd fds[2] = {{terminal_.fd(), POLLOUT, 0}, {signalWakeFd(), POLLIN, 0}};
  if (::poll(fds, 2, -1) < 0) {
    return errno == EINTR ? ConsoleStatus::success() : ConsoleStatus::failure(errno);
  }
  if (fds[1].revents != 0) {
    drainSignalWakeFd();
    return actOnSignals(true);
  }
  // Writable, or an error the next write reports.
  return ConsoleStatus::success();
}

// At the break key: the terminal has kBreakOutputWaitMs to take output again.
ConsoleStatus PosixConsoleOwner::waitWritableForBreak() {
  pollfd writable{terminal_.fd(), POLLOUT, 0};
  int ready = ::poll(&writable, 1, kBreakOutputWaitMs);
  if (ready == 0) return ConsoleStatus::failure(ETIMEDOUT);
  if (ready < 0 && errno != EINTR) return ConsoleStatus::failure(errno);
  return ConsoleStatus::success();
}

void PosixConsoleOwner::dropOutput() {
  output_.drop();
  offerAt_ = kOutputPiece;
}

}  // namespace console
