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

// Indexed by PcKey. Shift leaves the cursor keys as they are; the centre key
// of the keypad has one code.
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
    {scan(76), scan(76), scan(76), scan(76)},          // keypad centre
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

// Every key has its row: a row left out would read as no code at all.
constexpr bool everyKeyHasARow() {
  for (const PcKeyRow& row : kKeyRows) {
    if (row.plain.character == 0 && row.plain.scan == 0) return false;
  }
  return true;
}
static_assert(everyKeyHasARow());

// Alt with a key gives the scan code of its place, the same for either case.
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
    }
  }
  for (std::uint8_t digit = 1; digit <= 9; ++digit)
    codes['0' + digit] = static_cast<std::uint8_t>(119 + digit);
  codes['0'] = 129;
  codes['-'] = 130;
  codes['='] = 131;
  codes['['] = 26;
  codes[']'] = 27;
  codes[';'] = 39;
  codes['\''] = 40;
  codes['`'] = 41;
  codes['\\'] = 43;
  codes[','] = 51;
  codes['.'] = 52;
  codes['/'] = 53;
  return codes;
}

constexpr std::array<std::uint8_t, 128> kAltScanCodes = buildAltScanCodes();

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
  if (typed < 0x80) return character(static_cast<std::uint8_t>(typed));
  return character(cp437FromCodePoint(typed).value_or(kNoCharacter));
}

PcCode characterCode(char32_t typed, Modifiers modifiers) {
  if (modifiers & kAlt) return scan(altScanCode(typed));
  if (modifiers & kCtrl) return ctrlCode(typed);
  return character(cp437FromCodePoint(typed).value_or(kNoCharacter));
}

PcCode keyCode(PcKey key, Modifiers modifiers) {
  const PcKeyRow& row = kKeyRows[static_cast<std::size_t>(key)];
  if (modifiers & kAlt) return row.alt;
  if (modifiers & kCtrl) return row.ctrl;
  if (modifiers & kShift) return row.shift;
  return row.plain;
}

}  // namespace

std::uint8_t altScanCode(char32_t typed) {
  return typed < kAltScanCodes.size() ? kAltScanCodes[typed] : 0;
}

KeyCodes pcCodes(const PcKeyPress& press) {
  switch (press.kind) {
    case PcKeyPress::Kind::key: return codesOf(keyCode(press.key, press.modifiers));
    case PcKeyPress::Kind::character:
      return codesOf(characterCode(press.character, press.modifiers));
    case PcKeyPress::Kind::unknown: break;
  }
  return codesOf(scan(0));
}

}  // namespace console
