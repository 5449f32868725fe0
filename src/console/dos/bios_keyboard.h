// The keyboard as the BIOS keeps it, read through int 16h only: that is
// where typed-ahead keys wait, in the order typed, and where a TSR (or a
// test's runner) that supplies keys puts them.
//
// With an enhanced keyboard the enhanced functions (AH=10h and 11h) are
// used: they also give F11, F12 and the keys the 84-key keyboard lacked,
// which AH=00h drops. They mark the grey cursor keys with AL=E0h instead of
// 00h; both mean a key without a character.
#pragma once

#include <cstdint>

#include "console/pc_keys.h"

namespace console {

// A key word from the BIOS: the scan code in the high byte, the character
// in the low one.
using KeyWord = std::uint16_t;

// The codes of a key word: one for a key with a character, 0 and the scan
// code for one without. False for the word 0000h that the BIOS puts in the
// buffer after Ctrl-Break, which is no key press.
bool keyWordCodes(KeyWord word, KeyCodes& codes);

// Whether the word is Ctrl-C: the character 3 under a key's scan code (the
// physical key's, so on any layout). Alt with 3 on the keypad gives the
// character 3 with no scan code: the heart, an ordinary key.
constexpr bool isControlC(KeyWord word) { return (word & 0xFFu) == 3 && (word >> 8) != 0; }

class BiosKeyboard {
 public:
  // Chooses the enhanced functions when the BIOS reports an enhanced keyboard.
  void begin();
  // The word at the head of the buffer, left there; false when it is empty.
  bool peek(KeyWord& word) const;
  // Takes the word at the head of the buffer, waiting for one if need be.
  KeyWord take() const;
  // Empties the buffer.
  void discardAll() const;

 private:
  std::uint8_t readFunction_ = 0x00;  // 10h with an enhanced keyboard; peeking is one more
};

}  // namespace console
