// The PC keyboard's code tables: scan codes of keys without a character and
// of Alt with a key, and the codes Ctrl makes of characters.
#include "console/pc_keys.h"

#include <array>
#include <cstddef>

#include "console/cp437.h"

namespace console {
namespace {

constexpr std::uint8_t kNoCharacter = '?';  // a typed character the PC set lacks

// One entry of the PC's tables: a character, or (character 0) a scan code
// that comes after a 0.
struct PcCode {
  std::uint8_t character;
  std::uint8_t scan;
};
constexpr PcCode scan(std::uint8_t code) { return {0, code}; }
constexpr PcCode character(std::uint8_t code) { return {code, 0}; }

struct PcKeyRow {
  PcCode plain;
  PcCode shift;
  PcCode ctrl;
  PcCode alt;
};

// Indexed by PcKey. Shift leaves the cursor keys as they are, the keypad's
// centre key among them. Ctrl gives that key a code of its own; Alt, with
// which the PC makes a character of the keypad's digits, leaves it as it is.
// clang-format off
constexpr std::array<PcKeyRow, kPcKeyCount> kKeyRows = {{
    {scan(72), scan(72), scan(141), scan(152)},        // up
    {scan(80), scan(80), scan(145), scan(160)},        // down
    {scan(75), scan(75), scan(115), scan(155)},        // left
    {scan(77), scan(77), scan(116), scan(157)},        // right
    {scan(71), scan(71), scan(119), scan(151)},        // home
    {scan(79), scan(79), scan(117), scan(159)},        // end
    {scan(73), scan(73), scan(132), scan(153)},        // page up
    {scan(81), scan(81), scan(118), scan(161)},        // page down
    {scan(82), scan(82), scan(146), scan(162)},        // insert
    {scan(83), scan(83), scan(147), scan(163)},        // delete
    {scan(76), scan(76), scan(143), scan(76)},         // keypad centre
    {scan(59), scan(84), scan(94), scan(104)},         // F1
    {scan(60), scan(85), scan(95), scan(105)},         // F2
    {scan(61), scan(86), scan(96), scan(106)},         // F3
    {scan(62), scan(87), scan(97), scan(107)},         // F4
    {scan(63), scan(88), scan(98), scan(108)},         // F5
    {scan(64), scan(89), scan(99), scan(109)},         // F6
    {scan(65), scan(90), scan(100), scan(110)},        // F7
    {scan(66), scan(91), scan(101), scan(111)},        // F8
    {scan(67), scan(92), scan(102), scan(112)},        // F9
    {scan(68), scan(93), scan(103), scan(113)},        // F10
    {scan(133), scan(135), scan(137), scan(139)},      // F11
    {scan(134), scan(136), scan(138), scan(140)},      // F12
    {character(9), scan(15), scan(148), scan(165)},    // tab
    {character(13), character(13), character(10), scan(28)},   // enter
    {character(13), character(13), character(10), scan(166)},  // keypad enter
    {character(8), character(8), character(127), scan(14)},    // backspace
    {character(27), character(27), character(27), scan(1)},    // escape
}};
// clang-format on

// Every key has its row, and every column of it a code: one left out would
// read as 0, 0, which no key gives.
constexpr bool isCode(PcCode code) { return code.character != 0 || code.scan != 0; }
constexpr bool everyKeyHasItsCodes() {
  for (const PcKeyRow& row : kKeyRows) {
    if (!isCode(row.plain) || !isCode(row.shift) || !isCode(row.ctrl) || !isCode(row.alt))
      return false;
  }
  return true;
}
static_assert(everyKeyHasItsCodes());

// A key beside the letters, the two characters it types and its Alt code.
struct PunctuationKey {
  char plain;
  char shifted;
  std::uint8_t altScan;
};

// clang-format off
constexpr PunctuationKey kPunctuationKeys[] = {
    {'1', '!', 120}, {'2', '@', 121}, {'3', '#', 122}, {'4', '$', 123}, {'5', '%', 124},
    {'6', '^', 125}, {'7', '&', 126}, {'8', '*', 127}, {'9', '(', 128}, {'0', ')', 129},
    {'-', '_', 130}, {'=', '+', 131}, {'[', '{', 26},  {']', '}', 27},  {';', ':', 39},
    {'\'', '"', 40}, {'`', '~', 41},  {'\\', '|', 43}, {',', '<', 51},  {'.', '>', 52},
    {'/', '?', 53},
};
// clang-format on

// Alt with a key gives the scan code of its place on the US layout. The PC
// ignores Shift with Alt, so both characters of a key give its code: Alt
// with `!` is Alt with 1. A control character is Ctrl with the key that
// makes it, and Alt wins over Ctrl. Space has none: Alt+Space gives the
// space itself, 3920h.
constexpr std::array<std::uint8_t, 128> buildAltScanCodes() {
  std::array<std::uint8_t, 128> codes{};
  constexpr std::array<const char*, 3> letterRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::array<std::uint8_t, 3> rowStarts = {16, 30, 44};
  for (std::size_t row = 0; row < letterRows.size(); ++row) {
    const char* letters = letterRows[row];
    for (std::uint8_t i = 0; letters[i] != '\0'; ++i) {
      const auto lower = static_cast<std::uint8_t>(letters[i]);
      const auto code = static_cast<std::uint8_t>(rowStarts[row] + i);
      codes[lower] = code;
      codes[lower - 'a' + 'A'] = code;
      codes[lower - 'a' + 1] = code;  // Ctrl with the letter
    }
  }
  for (const PunctuationKey& key : kPunctuationKeys) {
    codes[static_cast<std::uint8_t>(key.plain)] = key.altScan;
    codes[static_cast<std::uint8_t>(key.shifted)] = key.altScan;
  }
  // The other control characters, by the key Ctrl makes them with.
  codes[0] = codes['2'];
  codes[27] = codes['['];
  codes[28] = codes['\\'];
  codes[29] = codes[']'];
  codes[30] = codes['6'];
  codes[31] = codes['-'];
  codes[127] = 14;  // Ctrl+Backspace's
  return codes;
}

constexpr std::array<std::uint8_t, 128> kAltScanCodes = buildAltScanCodes();

// The scan code Alt with the key typing `typed` gives, or 0 where no key of
// the US layout types it.
std::uint8_t altScanCode(char32_t typed) {
  return typed < kAltScanCodes.size() ? kAltScanCodes[typed] : 0;
}

// A character as the PC's set has it, or `?` where the set lacks it. NUL,
// which only Ctrl+2 types, gives that key's codes.
PcCode plainCode(char32_t typed) {
  if (typed == 0) return scan(3);
  return character(cp437FromCodePoint(typed).value_or(kNoCharacter));
}

KeyCodes codesOf(PcCode code) {
  if (code.character != 0) return {code.character, 0, false};
  return {0, code.scan, true};
}

// Ctrl with a character key: the control codes the PC makes; other keys keep
// their character, as terminals send them.
PcCode ctrlCode(char32_t typed) {
  if ((typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z')) {
    return character(static_cast<std::uint8_t>(typed & 0x1Fu));
  }
  switch (typed) {
    case '2':
    case '@': return scan(3);
    case '[': return character(27);
    case '\\': return character(28);
    case ']': return character(29);
    case '6':
    case '^': return character(30);
    case '-':
    case '_': return character(31);
    default: break;
  }
  return plainCode(typed);
}

// Alt with a character that no key of the US layout types (é, a box-drawing
// character) gives the character itself, as Alt+Space does on the PC.
PcCode altCode(char32_t typed) {
  if (const std::uint8_t code = altScanCode(typed); code != 0) return scan(code);
  return plainCode(typed);
}

PcCode characterCode(char32_t typed, Modifiers modifiers) {
  if (modifiers & kAlt) return altCode(typed);
  if (modifiers & kCtrl) return ctrlCode(typed);
  return plainCode(typed);
}

PcCode keyCode(PcKey key, Modifiers modifiers) {
  const PcKeyRow& row = kKeyRows[static_cast<std::size_t>(key)];
  if (modifiers & kAlt) return row.alt;
  if (modifiers & kCtrl) return row.ctrl;
  if (modifiers & kShift) return row.shift;
  return row.plain;
}

}  // namespace

KeyCodes pcCodes(const PcKeyPress& press) {
  switch (press.kind) {
    case PcKeyPress::Kind::key: return codesOf(keyCode(press.key, press.modifiers));
    case PcKeyPress::Kind::character:
      return codesOf(characterCode(press.character, press.modifiers));
    case PcKeyPress::Kind::unknown: break;
  }
  return codesOf(character(kNoCharacter));
}

}  // namespace console
