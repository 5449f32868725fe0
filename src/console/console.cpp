#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <span>
#include <unistd.h>

#include "console/key_decoder.h"
#include "console/signals.h"

namespace console {
namespace {

constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
// How long the rest of an escape sequence may take before a lone ESC counts
// as the Escape key.
constexpr int kEscapeWaitMs = 50;
constexpr std::size_t kReadChunk = 4096;
// Output goes out once this much is waiting, even when no pause waits (keys
// typed ahead): the terminal then draws one piece while the next is built,
// and memory stays bounded. Larger pieces only make the two take turns.
constexpr std::size_t kOutputLimit = std::size_t{8} * 1024;

}  // namespace

ConsoleStatus Console::start() {
  if (int error = terminal_.open(); error != 0) return ConsoleStatus::failure(error);
  started_ = true;
  if (int error = installSignalHandlers(terminal_.fd(), terminal_.saved()); error != 0) {
    return ConsoleStatus::failure(error);
  }
  if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  writer_.setColumns(terminal_.columns());
  // One line past the limit at most, in the writer's worst case.
  output_.reserve(2 * kOutputLimit);
  input_.reserve(kReadChunk);
  return ConsoleStatus::success();
}

ConsoleStatus Console::clearScreen() {
  output_.append(kClearScreen);
  writer_.home();
  return flush();
}

ConsoleStatus Console::writeLine(std::string_view text) {
  if (ConsoleStatus status = actOnSignals(); !status.ok()) return status;
  writer_.writeLine(text, output_);
  if (output_.size() >= kOutputLimit) return flush();
  return ConsoleStatus::success();
}

ConsoleStatus Console::readKey(std::uint8_t& code) {
  for (;;) {
    if (ConsoleStatus status = actOnSignals(); !status.ok()) return status;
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
  std::size_t done = 0;
  while (done < output_.size()) {
    ssize_t written = ::write(terminal_.fd(), output_.data() + done, output_.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      output_.clear();
      return ConsoleStatus::failure(error);
    }
    if (written == 0) {
      // A terminal that takes nothing has gone away; asking again would spin.
      output_.clear();
      return ConsoleStatus::failure(EIO);
    }
    done += static_cast<std::size_t>(written);
  }
  output_.clear();
  return ConsoleStatus::success();
}

void Console::release() {
  if (!started_) return;
  started_ = false;
  terminal_.close();
  removeSignalHandlers();
}

ConsoleStatus Console::actOnSignals() {
  NotedSignals noted = takeNotedSignals();
  if (noted.resized) writer_.setColumns(terminal_.columns());
  if (noted.breakKey) return actOnBreak();
  if (noted.suspend) return suspend();
  if (noted.resumed) {
    // Continued after a stop we did not ask for (kill -STOP): whoever ran in
    // between may have changed the modes.
    if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  }
  return ConsoleStatus::success();
}

ConsoleStatus Console::actOnBreak() {
  // Keys typed ahead die with the run, as in the PC's keyboard buffer.
  ::tcflush(terminal_.fd(), TCIFLUSH);
  input_.clear();
  inputStart_ = 0;
  heldCode_.reset();
  writer_.writeLine("^C", output_);
  flush();
  return ConsoleStatus::breakPressed();
}

ConsoleStatus Console::suspend() {
  if (ConsoleStatus status = flush(); !status.ok()) return status;
  if (int error = terminal_.restore(); error != 0) return ConsoleStatus::failure(error);
  stopAsSuspended();
  if (int error = terminal_.enterRawMode(); error != 0) return ConsoleStatus::failure(error);
  writer_.setColumns(terminal_.columns());
  // The SIGCONT that woke us, and a resize while stopped, are handled here;
  // a break key sent while stopped is acted on now.
  if (takeNotedSignals().breakKey) return actOnBreak();
  return ConsoleStatus::success();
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
  if (!output_.empty()) {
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

}  // namespace console
