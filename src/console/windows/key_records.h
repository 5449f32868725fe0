// Turns the Windows console's key records into PC key codes.
#pragma once

#include <windows.h>

#include <optional>

#include "console/pc_keys.h"

namespace console {

// One key press as the console's key records give it: a key and its codes,
// or the break key, which has no codes.
struct TakenKey {
  KeyCodes codes;
  bool breakKey = false;

  static constexpr TakenKey ofCodes(KeyCodes codes) { return {codes, false}; }
  static constexpr TakenKey breakPress() { return {{}, true}; }
};

// Whether `virtualKey` is a dead key on the keyboard layout in use: one that
// types nothing itself, and makes a character with the next key.
using DeadKeyTest = bool (*)(WORD virtualKey);
// The layout's own answer (MapVirtualKeyW marks a dead key's character with
// its top bit); no key is dead where Windows cannot say. In a console it is
// the answer of the layout the console started with, whatever layout the
// user has switched to since.
bool isDeadKeyOnLayout(WORD virtualKey);

// One press of the key in `record` (its repeat count aside): the break key
// for the Ctrl-C key and for Ctrl-Break's own (VK_CANCEL), the codes of any
// other, or nothing for a record that is no press on the PC: a key let go,
// a modifier or lock key alone, a dead key, a keypad digit typed with Alt
// held (the character comes with Alt's release), or the first half of a
// character outside the Basic Multilingual Plane. A punctuation key
// (VK_OEM_*) whose record has no character is dead unless Ctrl or Alt is
// held (AltGr counts as neither); with them held, `isDeadKey` decides.
std::optional<TakenKey> keyRecordPress(const KEY_EVENT_RECORD& record,
                                       DeadKeyTest isDeadKey = isDeadKeyOnLayout);

}  // namespace console
