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
  KeyWord head = 0;
  if (vectors_.takeNoted() || (keyboard_.peek(head) && isControlC(head))) return endWithBreak();
  return ConsoleStatus::success();
}

bool DosConsoleOwner::takeKey(TakenKey& key) {
  for (;;) {
    KeyWord word = 0;
    if (hasWaitedFor_) {
      word = waitedFor_;
      hasWaitedFor_ = false;
    } else if (keyboard_.peek(word)) {
      word = keyboard_.take();
    } else {
      return false;
    }
    if (isControlC(word)) {
      key = TakenKey::breakPress();
      return true;
    }
    KeyCodes codes;
    if (keyWordCodes(word, codes)) {
      key = TakenKey::ofCodes(codes);
      return true;
    }
  }
}

bool DosConsoleOwner::inputAtHand() {
  KeyWord head = 0;
  return hasWaitedFor_ || keyboard_.peek(head);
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
