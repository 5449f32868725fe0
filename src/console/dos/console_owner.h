// The one owner of the console under DOS: the PC's text screen in the
// BIOS's current text mode, written in video memory, and the keyboard
// through int 16h. Nothing goes through DOS's console device, and
// standard output is never touched, so `votelist > out.txt` captures none
// of the listing.
//
// The break key is Ctrl-Break (the BIOS's int 1Bh) and Ctrl-C, the
// character 3 under a key's scan code, seen when it reaches the head of the
// keyboard buffer: at a pause, or at a peek before each line. Either is
// acted on at the next operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console_status.h"
#include "console/dos/bios_keyboard.h"
#include "console/dos/break_vectors.h"
#include "console/dos/text_screen.h"
#include "console/pc_keys.h"

namespace console {

class DosConsoleOwner {
 public:
  // Reads the text mode and the keyboard's kind, and takes the vectors.
  ConsoleStatus start();
  ConsoleStatus clearScreen();
  ConsoleStatus writeLine(std::string_view text);
  // Every line is on the screen once written: nothing waits.
  ConsoleStatus flush();
  ConsoleStatus takeNoted();
  // The BIOS hands out one key at a time, taken when a pause asks for it:
  // nothing is taken ahead, and the keys typed past the last pause stay in
  // its buffer for the next program.
  void setPausesToCome(std::uint64_t) {}
  bool takeKey(KeyCodes& codes);
  // A blocking read of the BIOS's keyboard: a key, or the 0000h that
  // follows Ctrl-Break.
  ConsoleStatus waitForInput();
  [[nodiscard]] std::size_t keysAtHand(std::size_t limit) const;
  // Puts the vectors and the break check back; the screen keeps what was
  // written, with the cursor below it.
  ConsoleStatus release();

 private:
  bool breakKeyIsNext() const;
  ConsoleStatus endWithBreak();

  TextScreen screen_;
  BiosKeyboard keyboard_;
  BreakVectors vectors_;
  // The word taken by a wait, not yet given out by takeKey.
  KeyWord waitedFor_ = 0;
  bool hasWaitedFor_ = false;
};

}  // namespace console
