#include "console/posix/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "console/key_decoder.h"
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
constexpr std::size_t kReadChunk = 4096;
// While keys typed ahead carry the listing on with no pause, the terminal is
// offered the output each time this much more is waiting: it takes what it
// has room for, and the next blocks are built while it draws those.
constexpr std::size_t kOutputPiece = std::size_t{8} * 1024;
// A terminal slower than the listing: once this much waits, the listing
// waits for the terminal to take it all. It bounds the memory.
constexpr std::size_t kOutputCap = std::size_t{64} * 1024;

}  // namespace

Console::Console() {
  // One line past the cap at most, in the writer's worst case; and a read
  // on top of the start of a key press kept from the last one.
  output_.reserve(kOutputCap + kOutputPiece);
  offerAt_ = kOutputPiece;
  input_.reserve(2 * kReadChunk);
}

ConsoleStatus Console::start(const char* path) { return begin(terminal_.open(path)); }

ConsoleStatus Console::start(int fd) { return begin(terminal_.adopt(fd)); }

ConsoleStatus Console::begin(int terminalError) {
  if (terminalError != 0) return ConsoleStatus::failure(terminalError);
  started_ = true;
  if (int error = installSignalHandlers(terminal_.fd(), terminal_.saved()); error != 0) {
    return ConsoleStatus::failure(error);
  }
  if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  writer_.setColumns(terminal_.columns());
  return ConsoleStatus::success();
}

ConsoleStatus Console::clearScreen() {
  output_.append(kClearScreen);
  writer_.home();
  return flush();
}

ConsoleStatus Console::writeLine(std::string_view text) {
  if (ConsoleStatus status = actOnSignals(false); !status.ok()) return status;
  writer_.writeLine(text, output_);
  std::size_t waiting = output_.size() - outputSent_;
  if (waiting >= kOutputCap) return flush();
  if (waiting >= offerAt_) return offerOutput();
  return ConsoleStatus::success();
}

ConsoleStatus Console::offerOutput() {
  if (ConsoleStatus status = send(0); !status.ok()) {
    dropOutput();
    return status;
  }
  if (outputSent_ == output_.size()) {
    dropOutput();
    return ConsoleStatus::success();
  }
  // Keep what is left at the front, so the buffer never grows past its room.
  output_.erase(0, outputSent_);
  outputSent_ = 0;
  offerAt_ = output_.size() + kOutputPiece;
  return ConsoleStatus::success();
}

ConsoleStatus Console::readKey(std::uint8_t& code) {
  for (;;) {
    if (ConsoleStatus status = actOnSignals(false); !status.ok()) return status;
    if (heldCode_) {
      code = *heldCode_;
      heldCode_.reset();
      return ConsoleStatus::success();
    }
    if (takeDecodedKey(true, code)) return ConsoleStatus::success();
    bool partialKey = inputStart_ < input_.size();
    bool timedOut = false;
    if (ConsoleStatus status = waitForInput(partialKey ? kEscapeWaitMs : -1, timedOut);
        !status.ok()) {
      return status;
    }
    if (timedOut && takeDecodedKey(false, code)) return ConsoleStatus::success();
  }
}

std::size_t Console::pausesReady(std::size_t limit) const {
  std::size_t ready = heldCode_ ? 1 : 0;
  std::span<const std::uint8_t> pending(input_.data() + inputStart_, input_.size() - inputStart_);
  while (ready < limit) {
    KeyDecodeResult result = decodeKey(pending, true);
    if (result.kind == KeyDecodeResult::Kind::needMore) break;
    if (result.kind == KeyDecodeResult::Kind::key) ready += result.codes.hasSecond ? 2 : 1;
    pending = pending.subspan(result.consumed);
  }
  return std::min(ready, limit);
}

ConsoleStatus Console::flush() {
  ConsoleStatus status = send(-1);
  dropOutput();
  return status;
}

ConsoleStatus Console::release() {
  if (!started_) return ConsoleStatus::success();
  started_ = false;
  // The settings go back first, while an ending signal still restores them
  // too; then the handlers go, so none of them acts on the descriptor once
  // it is closed or reused.
  int error = terminal_.restore();
  removeSignalHandlers();
  int closeError = terminal_.close();
  if (error == 0) error = closeError;
  return error == 0 ? ConsoleStatus::success() : ConsoleStatus::failure(error);
}

// `writeBlocked`: the terminal has stopped taking the output waiting for it.
ConsoleStatus Console::actOnSignals(bool writeBlocked) {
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

ConsoleStatus Console::actOnBreak(bool writeBlocked) {
  // Keys typed ahead die with the run, as in the PC's keyboard buffer.
  static_cast<void>(::tcflush(terminal_.fd(), TCIFLUSH));
  input_.clear();
  inputStart_ = 0;
  heldCode_.reset();
  // What the listing wrote goes out before the "^C", unless the terminal
  // takes no output: then it is dropped, with what the terminal still holds,
  // and the "^C" is shown only if the terminal takes it within a short time.
  if (!writeBlocked) {
    writer_.writeLine("^C", output_);
    if (send(kBreakOutputWaitMs).ok()) return ConsoleStatus::breakPressed();
  }
  dropOutput();
  static_cast<void>(::tcflush(terminal_.fd(), TCOFLUSH));
  output_.append(kBreakEcho);
  static_cast<void>(send(kBreakOutputWaitMs));
  dropOutput();
  return ConsoleStatus::breakPressed();
}

ConsoleStatus Console::suspend() {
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

// The terminal takes no output for now: waits until it does, acting on the
// signals noted meanwhile.
ConsoleStatus Console::waitUntilWritable() {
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

// Writes out what is waiting. When the terminal takes nothing for now, waits
// for it with the signals in view (`stallMs` < 0), leaves the rest waiting
// (`stallMs` 0), or gives up with ETIMEDOUT once it has taken nothing for
// `stallMs`.
ConsoleStatus Console::send(int stallMs) {
  while (outputSent_ < output_.size()) {
    ssize_t written =
        terminal_.writeSome(output_.data() + outputSent_, output_.size() - outputSent_);
    if (written > 0) {
      outputSent_ += static_cast<std::size_t>(written);
      continue;
    }
    int error = written == 0 ? EIO : errno;
    if (error == EINTR) continue;
    // A terminal that takes nothing has gone away; asking again would spin.
    if (error != EAGAIN) return ConsoleStatus::failure(error);
    if (stallMs == 0) break;
    ConsoleStatus status = stallMs < 0 ? waitUntilWritable() : waitWritableWithin(stallMs);
    if (!status.ok()) return status;
  }
  return ConsoleStatus::success();
}

ConsoleStatus Console::waitWritableWithin(int stallMs) {
  pollfd writable{terminal_.fd(), POLLOUT, 0};
  int ready = ::poll(&writable, 1, stallMs);
  if (ready == 0) return ConsoleStatus::failure(ETIMEDOUT);
  if (ready < 0 && errno != EINTR) return ConsoleStatus::failure(errno);
  return ConsoleStatus::success();
}

void Console::dropOutput() {
  output_.clear();
  outputSent_ = 0;
  offerAt_ = kOutputPiece;
}

bool Console::takeDecodedKey(bool moreMayFollow, std::uint8_t& code) {
  KeyDecodeResult result;
  do {  // reports that are no key press (a key let go, a modifier alone) are skipped
    std::span<const std::uint8_t> pending(input_.data() + inputStart_, input_.size() - inputStart_);
    result = decodeKey(pending, moreMayFollow);
    if (result.kind == KeyDecodeResult::Kind::needMore) return false;
    inputStart_ += result.consumed;
    if (inputStart_ == input_.size()) {
      input_.clear();
      inputStart_ = 0;
    }
  } while (result.kind == KeyDecodeResult::Kind::notKey);
  code = result.codes.first;
  if (result.codes.hasSecond) heldCode_ = result.codes.second;
  return true;
}

ConsoleStatus Console::waitForInput(int timeoutMs, bool& timedOut) {
  pollfd fds[2] = {{terminal_.fd(), POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
  int ready = 0;
  if (outputSent_ < output_.size()) {
    // What was written must be on the screen before the program waits. When
    // keys are already typed ahead nothing waits, and the blocks they pass
    // go out together in one write.
    ready = ::poll(fds, 2, 0);
    if (ready == 0) {
      if (ConsoleStatus status = flush(); !status.ok()) return status;
    }
  }
  if (ready == 0) ready = ::poll(fds, 2, timeoutMs);
  if (ready < 0) {
    return errno == EINTR ? ConsoleStatus::success() : ConsoleStatus::failure(errno);
  }
  timedOut = ready == 0;
  // A noted signal is acted on first, at the top of the read loop.
  if (fds[1].revents != 0) {
    drainSignalWakeFd();
    return ConsoleStatus::success();
  }
  if (fds[0].revents != 0) return readInput();
  return ConsoleStatus::success();
}

ConsoleStatus Console::readInput() {
  if (inputStart_ > 0) {
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(inputStart_));
    inputStart_ = 0;
  }
  std::size_t kept = input_.size();
  input_.resize(kept + kReadChunk);
  ssize_t got = ::read(terminal_.fd(), input_.data() + kept, kReadChunk);
  int error = errno;
  input_.resize(kept + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got > 0) return ConsoleStatus::success();
  // End of file on a terminal is a hang-up: the terminal has gone away.
  if (got == 0) return ConsoleStatus::failure(EIO);
  if (error == EINTR || error == EAGAIN) return ConsoleStatus::success();
  return ConsoleStatus::failure(error);
}

void restoreTerminalNow() { restoreSavedModesNow(); }

}  // namespace console
