#include "console/dos/console_owner.h"

namespace console {

ConsoleStatus DosConsoleOwner::start() {
  screen_.begin();
  keyboard_.begin();
  vectors_.take();
  return ConsoleStatus::success();
}

ConsoleStatus DosConsoleOwner::clearScreen() {
  screen_.clear();
  return ConsoleStatus::success();
}

ConsoleStatus DosConsoleOwner::writeLine(std::string_view text) {
  screen_.write(text);
  screen_.newLine();
  screen_.showCursor();
  return ConsoleStatus::success();
}

ConsoleStatus DosConsoleOwner::flush() { return ConsoleStatus::success(); }

ConsoleStatus DosConsoleOwner::takeNoted() {
  if (vectors_.takeNoted() || breakKeyIsNext()) return endWithBreak();
  return ConsoleStatus::success();
}

// Ctrl-C is the break key once it is the next key, as DOS's own check finds
// it at the head of the keyboard buffer.
bool DosConsoleOwner::breakKeyIsNext() const {
  KeyWord head = waitedFor_;
  return (hasWaitedFor_ || keyboard_.peek(head)) && isControlC(head);
}

bool DosConsoleOwner::takeKey(KeyCodes& codes) {
  for (;;) {
    if (breakKeyIsNext()) return false;
    KeyWord word = 0;
    if (hasWaitedFor_) {
      word = waitedFor_;
      hasWaitedFor_ = false;
    } else if (keyboard_.peek(word)) {
      word = keyboard_.take();
    } else {
      return false;
    }
    if (keyWordCodes(word, codes)) return true;
  }
}

ConsoleStatus DosConsoleOwner::waitForInput() {
  if (!hasWaitedFor_) {
    waitedFor_ = keyboard_.take();
    hasWaitedFor_ = true;
  }
  return ConsoleStatus::success();
}

ConsoleStatus DosConsoleOwner::endWithBreak() {
  hasWaitedFor_ = false;
  keyboard_.discardAll();
  screen_.write("^C");
  screen_.newLine();
  screen_.showCursor();
  return ConsoleStatus::breakPressed();
}

std::size_t DosConsoleOwner::keysAtHand(std::size_t limit) const {
  KeyCodes codes;
  if (!hasWaitedFor_ || isControlC(waitedFor_) || !keyWordCodes(waitedFor_, codes)) return 0;
  std::size_t pauses = codes.hasSecond ? 2 : 1;
  return pauses < limit ? pauses : limit;
}

ConsoleStatus DosConsoleOwner::release() {
  vectors_.putBack();
  return ConsoleStatus::success();
}

}  // namespace console
