// The codes the PC's keyboard gives for a key press.
//
// Whatever reads the keyboard (a terminal's byte sequences, or a console's
// key records) names the key and the modifiers held with it; these tables
// turn that into what the PC would have put in its keyboard buffer: one code
// for a key with a character, or 0 and a scan code for a key without one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// What one key press yields: one code for a key with a character, or 0 and
// the key's PC scan code for a key without one (cursor keys, function keys,
// Alt+letter, ...).
struct KeyCodes {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  bool hasSecond = false;

  friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

// Shift, Alt and Ctrl as bits, in the order xterm numbers them (its modifier
// parameter is one more than these bits).
using Modifiers = unsigned;
inline constexpr Modifiers kShift = 1;
inline constexpr Modifiers kAlt = 2;
inline constexpr Modifiers kCtrl = 4;

// The keys whose codes a character cannot tell: those without a character,
// and those with one whose Shift, Ctrl or Alt forms give other codes.
// clang-format off
enum class PcKey : std::uint8_t {
  up, down, left, right, home, end, pageUp, pageDown, insert, del,
  keypadCentre,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  tab, enter, keypadEnter, backspace,
  escape,  // the last: a key added after it moves kPcKeyCount
};
// clang-format on

// How many keys there are, and so how many rows the PC's code table has.
inline constexpr std::size_t kPcKeyCount = static_cast<std::size_t>(PcKey::escape) + 1;

// One key press as a keyboard reports it: a key of the table above, a key
// that types `character`, or a key the PC has no code for (a sequence not
// known, F13, a media key).
struct PcKeyPress {
  enum class Kind : std::uint8_t { unknown, key, character };
  Kind kind = Kind::unknown;
  PcKey key = PcKey::up;
  char32_t character = 0;  // Unicode; the character as typed, Shift and Caps Lock applied
  Modifiers modifiers = 0;

  static constexpr PcKeyPress ofKey(PcKey key, Modifiers modifiers = 0) {
    return {Kind::key, key, 0, modifiers};
  }
  static constexpr PcKeyPress ofCharacter(char32_t character, Modifiers modifiers = 0) {
    return {Kind::character, PcKey::up, character, modifiers};
  }
  static constexpr PcKeyPress unknownKey() { return {}; }
};

// Whether a key press is the break key: Ctrl with the C key. Shift changes
// nothing, and Alt makes it Alt+C, as on the PC. It is told from the key and
// its modifiers, never from the code it gives: a character whose PC code is
// 3 (U+2665, the heart) is an ordinary key.
constexpr bool isBreakPress(const PcKeyPress& press) {
  return press.kind == PcKeyPress::Kind::character &&
         (press.character == 'c' || press.character == 'C') && (press.modifiers & kCtrl) != 0 &&
         (press.modifiers & kAlt) == 0;
}

// The codes of a key press. The PC reports one modifier: Alt wins over Ctrl,
// Ctrl over Shift. Alt with a character gives the scan code of the key that
// types it on the US layout, shifted or not, and where no key types it (é,
// a box-drawing character) the character itself, as Alt+Space gives the
// space. A key the PC has no code for gives `?`, as a character the PC set
// lacks does, and so ends one pause. No press gives 0 and 0: on the PC that
// word is what the BIOS leaves after Ctrl-Break, which is no key.
KeyCodes pcCodes(const PcKeyPress& press);

}  // namespace console
