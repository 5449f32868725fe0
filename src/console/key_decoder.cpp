// Key decoding: terminal byte sequences to the codes the PC's keyboard gives.
//
// The input is cut into tokens the way ECMA-48 does it (control sequences
// with their parameters, intermediates and final byte; SS3; single bytes;
// UTF-8 characters), and tables keyed by the final byte and the first number
// name the key; pc_keys gives its codes for the modifiers held. Terminals
// disagree on what a key sends (xterm, VT220, rxvt, the Linux console,
// modifyOtherKeys, the CSI u form of kitty, foot, WezTerm and tmux), so every
// common form is read. Whatever is not recognised still counts as exactly
// one key press, which gives `?`, so a stray report or an exotic key never
// turns into a burst of letters. Each call looks at no more than one
// sequence's worth of bytes.
#include "console/key_decoder.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Kind = KeyDecodeResult::Kind;

constexpr std::uint8_t kEscape = 0x1B;
constexpr char32_t kNoCharacter = '?';  // what an invalid or cut-off character gives
// No key sends more; past this a sequence is settled so that a stream of
// garbage costs bounded work per call.
constexpr std::size_t kMaxSequence = 32;

// The front of the input: need more, or `consumed` bytes that are a key press
// (`press`) or a report that is none.
struct Token {
  Kind kind = Kind::needMore;
  std::size_t consumed = 0;
  PcKeyPress press;
};

Token needMore() { return {}; }
Token keyToken(std::size_t consumed, PcKeyPress press) { return {Kind::key, consumed, press}; }
Token characterToken(std::size_t consumed, char32_t character) {
  return keyToken(consumed, PcKeyPress::ofCharacter(character));
}
Token unknownKey(std::size_t consumed) { return keyToken(consumed, PcKeyPress::unknownKey()); }
Token notKey(std::size_t consumed) { return {Kind::notKey, consumed, {}}; }

PcKeyPress withModifiers(PcKeyPress press, Modifiers modifiers) {
  press.modifiers |= modifiers;
  return press;
}

// ---------------------------------------------------------------- UTF-8

struct Utf8Scan {
  enum class Status { complete, partial, invalid };
  Status status;
  std::size_t length;  // bytes of the character, of the partial tail, or to skip
  char32_t codePoint;
};

// Reads one UTF-8 character from the front of `bytes` (non-empty, first byte
// >= 0x80). An invalid sequence is skipped up to, not including, the first
// byte that cannot belong to it, so a following key is never swallowed.
Utf8Scan scanUtf8(Bytes bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0xC2 || lead > 0xF4) return {Utf8Scan::Status::invalid, 1, 0};
  std::size_t length = 4;
  char32_t codePoint = lead & 0x07u;
  // The second byte's range also rules out overlong forms, surrogates and
  // code points past U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead < 0xE0) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Utf8Scan::Status::partial, i, 0};
    const std::uint8_t next = bytes[i];
    if (next < low || next > high) return {Utf8Scan::Status::invalid, i, 0};
    low = 0x80;
    high = 0xBF;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  return {Utf8Scan::Status::complete, length, codePoint};
}

Token decodeUtf8Character(Bytes input, bool moreMayFollow) {
  const Utf8Scan scan = scanUtf8(input);
  switch (scan.status) {
    case Utf8Scan::Status::complete: return characterToken(scan.length, scan.codePoint);
    case Utf8Scan::Status::partial:
      return moreMayFollow ? needMore() : characterToken(scan.length, kNoCharacter);
    case Utf8Scan::Status::invalid: break;
  }
  return characterToken(scan.length, kNoCharacter);
}

// ---------------------------------------------------------------- single bytes

// The key a byte below 0x80 stands for. Control bytes are Ctrl with the key
// that makes them, so that Alt with them (ESC and the byte) is Alt with that
// key, as on the PC where Alt wins over Ctrl.
PcKeyPress pressOfByte(std::uint8_t byte) {
  switch (byte) {
    case '\t': return PcKeyPress::ofKey(PcKey::tab);
    case '\r': return PcKeyPress::ofKey(PcKey::enter);
    case 0x08:
    case 0x7F: return PcKeyPress::ofKey(PcKey::backspace);  // old and modern Backspace
    case kEscape: return PcKeyPress::ofKey(PcKey::escape);
    case 0x00: return PcKeyPress::ofCharacter('2', kCtrl);  // Ctrl-@: 0, 3 as the PC reports it
    default: break;
  }
  if (byte < 0x20) return PcKeyPress::ofCharacter(byte + 0x40u, kCtrl);
  return PcKeyPress::ofCharacter(byte);
}

// ---------------------------------------------------------------- sequences

bool isParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool isFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
bool isLowerCase(std::uint8_t b) { return b >= 'a' && b <= 'z'; }

struct Sequence {
  enum class Status { complete, incomplete, malformed, tooLong };
  Status status;
  std::size_t end;  // complete: index of the final byte; malformed: of the offending byte
  Bytes parameters;
  Bytes intermediates;
  std::uint8_t final;
};

// Splits the control sequence whose parameters begin at `start` into
// parameter bytes, intermediate bytes and the final byte.
Sequence scanSequence(Bytes input, std::size_t start, bool allowIntermediates) {
  const std::size_t limit = std::min(input.size(), kMaxSequence);
  std::size_t i = start;
  while (i < limit && isParameterByte(input[i])) ++i;
  const std::size_t parametersEnd = i;
  const Bytes parameters = input.subspan(start, parametersEnd - start);
  // rxvt ends shifted keys (`ESC [ 3 $`) with '$', an intermediate byte by
  // the rules; waiting for a final byte would swallow the next key press.
  const bool rxvtShifted = i < limit && input[i] == '$' && !parameters.empty() &&
                           std::all_of(parameters.begin(), parameters.end(), isDigit);
  if (allowIntermediates && !rxvtShifted)
    while (i < limit && isIntermediateByte(input[i])) ++i;
  const Bytes intermediates = input.subspan(parametersEnd, i - parametersEnd);
  if (i == limit) {
    const auto status =
        limit == kMaxSequence ? Sequence::Status::tooLong : Sequence::Status::incomplete;
    return {status, i, parameters, intermediates, 0};
  }
  if (!rxvtShifted && !isFinalByte(input[i]))
    return {Sequence::Status::malformed, i, parameters, intermediates, 0};
  return {Sequence::Status::complete, i, parameters, intermediates, input[i]};
}

// A modifier parameter is one more than its bits; 0 is an omitted one.
unsigned modifierBitsOf(unsigned parameter) { return parameter >= 1 ? parameter - 1 : 0; }

// The numbers of a sequence: fields split by ';', each a number with
// sub-parameters split by ':' (the CSI u form's `code:shifted` and
// `modifiers:event`). An omitted number is 0.
struct Parameters {
  static constexpr std::size_t kFields = 3;
  static constexpr std::size_t kParts = 3;
  std::array<std::array<unsigned, kParts>, kFields> values{};
  std::array<std::size_t, kFields> parts{};  // numbers in each field given
  std::size_t count = 0;                     // fields given
  bool valid = true;                         // only digits, ';' and ':', within the bounds above

  unsigned number(std::size_t field, std::size_t part = 0) const {
    return field < count ? values[field][part] : 0;
  }
  bool hasSubParameters(std::size_t field) const { return field < count && parts[field] > 1; }
  // The modifier field's bits past one: Shift 1, Alt 2, Ctrl 4, then bits
  // the PC has no key for (Super, Hyper, Meta) and the lock states.
  unsigned modifierBits() const { return modifierBitsOf(number(1)); }
  Modifiers modifiers() const { return modifierBits() & (kShift | kAlt | kCtrl); }
  bool capsLock() const { return (modifierBits() & 64u) != 0; }
  bool released() const { return number(1, 1) == 3; }  // event type 3; 1 is a press, 2 a repeat
};

// No key has a larger number: the largest Unicode code point has 7 digits.
constexpr unsigned kLargestNumber = 9999999;

Parameters parseParameters(Bytes bytes) {
  Parameters parsed;
  if (bytes.empty()) return parsed;
  parsed.count = 1;
  parsed.parts[0] = 1;
  for (const std::uint8_t b : bytes) {
    std::size_t& parts = parsed.parts[parsed.count - 1];
    const bool tooMany = (b == ';' && parsed.count == Parameters::kFields) ||
                         (b == ':' && parts == Parameters::kParts);
    if (tooMany || (b != ';' && b != ':' && !isDigit(b))) {
      parsed.valid = false;
      break;
    }
    if (b == ';') {
      parsed.parts[parsed.count++] = 1;
    } else if (b == ':') {
      ++parts;
    } else {
      unsigned& value = parsed.values[parsed.count - 1][parts - 1];
      value = std::min(value * 10 + (b - '0'), kLargestNumber);
    }
  }
  return parsed;
}

// A key a sequence names by its final byte and first number (letter finals
// take an omitted number as 1), with the modifiers the form itself implies.
struct SequenceKey {
  std::uint8_t final;
  unsigned number;
  PcKey key;
  Modifiers implied;
};

// clang-format off
constexpr SequenceKey kCsiKeys[] = {
    {'A', 1, PcKey::up, 0}, {'B', 1, PcKey::down, 0}, {'C', 1, PcKey::right, 0},
    {'D', 1, PcKey::left, 0},
    {'H', 1, PcKey::home, 0}, {'F', 1, PcKey::end, 0}, {'E', 1, PcKey::keypadCentre, 0},
    {'G', 1, PcKey::keypadCentre, 0},  // VT220's keypad 5
    {'P', 1, PcKey::f1, 0}, {'Q', 1, PcKey::f2, 0}, {'R', 1, PcKey::f3, 0}, {'S', 1, PcKey::f4, 0},
    {'Z', 1, PcKey::tab, kShift},
    // rxvt's shifted arrows
    {'a', 1, PcKey::up, kShift}, {'b', 1, PcKey::down, kShift},
    {'c', 1, PcKey::right, kShift}, {'d', 1, PcKey::left, kShift},
    // VT220's numbered keys
    {'~', 1, PcKey::home, 0}, {'~', 2, PcKey::insert, 0}, {'~', 3, PcKey::del, 0},
    {'~', 4, PcKey::end, 0},
    {'~', 5, PcKey::pageUp, 0}, {'~', 6, PcKey::pageDown, 0}, {'~', 7, PcKey::home, 0},
    {'~', 8, PcKey::end, 0},
    {'~', 11, PcKey::f1, 0}, {'~', 12, PcKey::f2, 0}, {'~', 13, PcKey::f3, 0},
    {'~', 14, PcKey::f4, 0},
    {'~', 15, PcKey::f5, 0}, {'~', 17, PcKey::f6, 0}, {'~', 18, PcKey::f7, 0},
    {'~', 19, PcKey::f8, 0},
    {'~', 20, PcKey::f9, 0}, {'~', 21, PcKey::f10, 0}, {'~', 23, PcKey::f11, 0},
    {'~', 24, PcKey::f12, 0},
    // rxvt and the Linux console: Shift+F3 to F10 go on after F12 (their
    // Shift+F1 and F2 send F11 and F12's numbers)
    {'~', 25, PcKey::f3, kShift}, {'~', 26, PcKey::f4, kShift}, {'~', 28, PcKey::f5, kShift},
    {'~', 29, PcKey::f6, kShift}, {'~', 31, PcKey::f7, kShift}, {'~', 32, PcKey::f8, kShift},
    {'~', 33, PcKey::f9, kShift}, {'~', 34, PcKey::f10, kShift},
};
// clang-format on

// clang-format off
constexpr SequenceKey kSs3Keys[] = {
    {'A', 1, PcKey::up, 0}, {'B', 1, PcKey::down, 0}, {'C', 1, PcKey::right, 0},
    {'D', 1, PcKey::left, 0},
    {'H', 1, PcKey::home, 0}, {'F', 1, PcKey::end, 0}, {'E', 1, PcKey::keypadCentre, 0},
    {'P', 1, PcKey::f1, 0}, {'Q', 1, PcKey::f2, 0}, {'R', 1, PcKey::f3, 0}, {'S', 1, PcKey::f4, 0},
    // rxvt's arrows with Ctrl
    {'a', 1, PcKey::up, kCtrl}, {'b', 1, PcKey::down, kCtrl},
    {'c', 1, PcKey::right, kCtrl}, {'d', 1, PcKey::left, kCtrl},
};
// clang-format on

// rxvt marks the modifier of a numbered key in its final byte.
constexpr Modifiers rxvtModifiers(std::uint8_t final) {
  switch (final) {
    case '$': return kShift;
    case '^': return kCtrl;
    case '@': return kCtrl | kShift;
    default: return 0;
  }
}

const SequenceKey* findKey(std::span<const SequenceKey> table, std::uint8_t final,
                           unsigned number) {
  if (number == 0 && final != '~') number = 1;
  const auto found = std::find_if(table.begin(), table.end(), [&](const SequenceKey& key) {
    return key.final == final && key.number == number;
  });
  return found == table.end() ? nullptr : &*found;
}

// kitty's numbers, in the private use area, for keys that have no Unicode
// character: the lock keys and the modifiers alone give the PC nothing.
constexpr char32_t kKittyCapsLock = 57358;
constexpr char32_t kKittyNumLock = 57360;
constexpr char32_t kKittyLeftShift = 57441;
constexpr char32_t kKittyIsoLevel5Shift = 57454;
constexpr char32_t kKittyKeypadZero = 57399;

// kitty's keypad, from KP_0 on: with NumLock, characters; without, the
// cursor keys.
// clang-format off
constexpr std::array<PcKeyPress, 29> kKittyKeypad = {{
    PcKeyPress::ofCharacter('0'), PcKeyPress::ofCharacter('1'), PcKeyPress::ofCharacter('2'),
    PcKeyPress::ofCharacter('3'), PcKeyPress::ofCharacter('4'), PcKeyPress::ofCharacter('5'),
    PcKeyPress::ofCharacter('6'), PcKeyPress::ofCharacter('7'), PcKeyPress::ofCharacter('8'),
    PcKeyPress::ofCharacter('9'), PcKeyPress::ofCharacter('.'), PcKeyPress::ofCharacter('/'),
    PcKeyPress::ofCharacter('*'), PcKeyPress::ofCharacter('-'), PcKeyPress::ofCharacter('+'),
    PcKeyPress::ofKey(PcKey::keypadEnter), PcKeyPress::ofCharacter('='),
    PcKeyPress::ofCharacter(','),
    PcKeyPress::ofKey(PcKey::left), PcKeyPress::ofKey(PcKey::right), PcKeyPress::ofKey(PcKey::up),
    PcKeyPress::ofKey(PcKey::down), PcKeyPress::ofKey(PcKey::pageUp),
    PcKeyPress::ofKey(PcKey::pageDown),
    PcKeyPress::ofKey(PcKey::home), PcKeyPress::ofKey(PcKey::end), PcKeyPress::ofKey(PcKey::insert),
    PcKeyPress::ofKey(PcKey::del), PcKeyPress::ofKey(PcKey::keypadCentre),
}};
// clang-format on

bool isLockOrModifierAlone(char32_t code) {
  return (code >= kKittyCapsLock && code <= kKittyNumLock) ||
         (code >= kKittyLeftShift && code <= kKittyIsoLevel5Shift);
}

// The key that a code point in modifyOtherKeys or the CSI u form stands for.
PcKeyPress pressOfCodePoint(char32_t code) {
  if (code < 0x20 || code == 0x7F) return pressOfByte(static_cast<std::uint8_t>(code));
  if (code >= kKittyKeypadZero && code - kKittyKeypadZero < kKittyKeypad.size())
    return kKittyKeypad[code - kKittyKeypadZero];
  const bool privateUse = code >= 0xE000 && code <= 0xF8FF;  // kitty's other keys: F13, media, ...
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (privateUse || surrogate || code > 0x10FFFF) return PcKeyPress::unknownKey();
  return PcKeyPress::ofCharacter(code);
}

// What a character key with Shift (or Caps Lock) types, where the CSI u form
// names the key by its unshifted character: the shifted one it reports, or
// for a letter its capital.
char32_t shiftedCharacter(char32_t base, char32_t reportedShifted, bool shift, bool capsLock) {
  if (shift && reportedShifted != 0) return reportedShifted;
  const bool letter = (base >= 'a' && base <= 'z');
  return letter && shift != capsLock ? base - 'a' + 'A' : base;
}

// ESC [ code ; modifiers ; text u: the key by its Unicode code point.
Token csiUToken(const Parameters& p, std::size_t consumed) {
  const char32_t code = p.number(0);
  if (isLockOrModifierAlone(code)) return notKey(consumed);
  PcKeyPress press = pressOfCodePoint(code);
  if (press.kind == PcKeyPress::Kind::character) {
    const char32_t text = p.number(2);  // what the key typed, when the terminal says
    const bool shift = (p.modifiers() & kShift) != 0;
    press.character =
        text != 0 ? text : shiftedCharacter(press.character, p.number(0, 1), shift, p.capsLock());
    if (pressOfCodePoint(press.character).kind != PcKeyPress::Kind::character)
      return unknownKey(consumed);
  }
  return keyToken(consumed, withModifiers(press, p.modifiers()));
}

// xterm's modifyOtherKeys: ESC [ 27 ; modifiers ; code ~, the code being
// the character as typed.
Token modifyOtherKeysToken(const Parameters& p, std::size_t consumed) {
  return keyToken(consumed, withModifiers(pressOfCodePoint(p.number(2)), p.modifiers()));
}

// A key of the tables: ESC [ n X or ESC [ n ; m X, and rxvt's ESC [ n $.
Token tableKeyToken(const Parameters& p, std::uint8_t final, std::size_t consumed) {
  if (p.count > 2 || p.hasSubParameters(0)) return unknownKey(consumed);
  Modifiers modifiers = p.modifiers();
  if (const Modifiers rxvt = rxvtModifiers(final); rxvt != 0) {
    if (p.count != 1) return unknownKey(consumed);
    final = '~';
    modifiers = rxvt;
  }
  if (isLowerCase(final) && p.count != 0) return unknownKey(consumed);  // rxvt's take none
  const SequenceKey* key = findKey(kCsiKeys, final, p.number(0));
  if (key == nullptr) return unknownKey(consumed);
  return keyToken(consumed, PcKeyPress::ofKey(key->key, key->implied | modifiers));
}

Token csiToken(const Sequence& sequence) {
  const std::size_t consumed = sequence.end + 1;
  const Parameters p = parseParameters(sequence.parameters);
  if (!p.valid || !sequence.intermediates.empty()) return unknownKey(consumed);
  if (p.released()) return notKey(consumed);
  if (sequence.final == 'u') return csiUToken(p, consumed);
  if (sequence.final == '~' && p.count == 3 && p.number(0) == 27)
    return modifyOtherKeysToken(p, consumed);
  return tableKeyToken(p, sequence.final, consumed);
}

// How a cut-off, over-long or malformed sequence is settled: one key press.
Token settleUnfinished(const Sequence& sequence, Bytes input, bool moreMayFollow) {
  switch (sequence.status) {
    case Sequence::Status::incomplete: return moreMayFollow ? needMore() : unknownKey(input.size());
    case Sequence::Status::tooLong: return unknownKey(kMaxSequence);
    case Sequence::Status::malformed:
    case Sequence::Status::complete: break;
  }
  return unknownKey(sequence.end);
}

// Linux console F1-F5: ESC [ [ A .. ESC [ [ E.
Token decodeLinuxFunctionKey(Bytes input, bool moreMayFollow) {
  if (input.size() == 3) return moreMayFollow ? needMore() : unknownKey(3);
  const std::uint8_t letter = input[3];
  if (letter >= 'A' && letter <= 'E')
    return keyToken(4, PcKeyPress::ofKey(
                           static_cast<PcKey>(static_cast<unsigned>(PcKey::f1) + (letter - 'A'))));
  return unknownKey(isFinalByte(letter) ? 4 : 3);
}

// An X10 mouse report, ESC [ M and three raw bytes, is one press too.
Token decodeX10Mouse(Bytes input, std::size_t finalIndex, bool moreMayFollow) {
  const std::size_t length = finalIndex + 1 + 3;
  if (input.size() < length) return moreMayFollow ? needMore() : unknownKey(input.size());
  return unknownKey(length);
}

Token decodeCsi(Bytes input, bool moreMayFollow) {
  if (input.size() == 2)
    return moreMayFollow ? needMore() : keyToken(2, PcKeyPress::ofCharacter('[', kAlt));
  if (input[2] == '[') return decodeLinuxFunctionKey(input, moreMayFollow);
  const Sequence sequence = scanSequence(input, 2, true);
  if (sequence.status != Sequence::Status::complete)
    return settleUnfinished(sequence, input, moreMayFollow);
  if (sequence.final == 'M' && sequence.parameters.empty() && sequence.intermediates.empty())
    return decodeX10Mouse(input, sequence.end, moreMayFollow);
  return csiToken(sequence);
}

// The numeric keypad in application mode sends SS3 and a letter for its
// character keys; they give the character, as on the PC.
char32_t keypadCharacter(std::uint8_t final) {
  if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
  switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
  }
}

// ESC O and a letter, older xterms putting a modifier in front of it
// (ESC O 5 A); ESC O 1 ; 5 A as in CSI.
Token ss3Token(const Parameters& p, std::uint8_t final, std::size_t consumed) {
  if (!p.valid || p.count > 2 || p.hasSubParameters(0)) return unknownKey(consumed);
  if (isLowerCase(final) && p.count != 0) return unknownKey(consumed);  // rxvt's take none
  const bool modifierOnly = p.count == 1;
  const Modifiers modifiers =
      modifierOnly ? modifierBitsOf(p.number(0)) & (kShift | kAlt | kCtrl) : p.modifiers();
  const SequenceKey* key = findKey(kSs3Keys, final, modifierOnly ? 1 : p.number(0));
  if (key == nullptr) return unknownKey(consumed);
  return keyToken(consumed, PcKeyPress::ofKey(key->key, key->implied | modifiers));
}

Token decodeSs3(Bytes input, bool moreMayFollow) {
  if (input.size() == 2)
    return moreMayFollow ? needMore() : keyToken(2, PcKeyPress::ofCharacter('O', kAlt));
  const Sequence sequence = scanSequence(input, 2, false);
  if (sequence.status != Sequence::Status::complete)
    return settleUnfinished(sequence, input, moreMayFollow);
  const std::size_t consumed = sequence.end + 1;
  const std::uint8_t final = sequence.final;
  if (final == 'M') return keyToken(consumed, PcKeyPress::ofKey(PcKey::keypadEnter));
  if (const char32_t character = keypadCharacter(final); character != 0)
    return characterToken(consumed, character);
  return ss3Token(parseParameters(sequence.parameters), final, consumed);
}

// ESC and a non-ASCII character: Alt with a key no PC key makes, which
// gives that character. A byte that cannot start a character leaves the ESC
// on its own.
Token decodeAltCharacter(Bytes input, bool moreMayFollow) {
  const Utf8Scan scan = scanUtf8(input.subspan(1));
  switch (scan.status) {
    case Utf8Scan::Status::complete:
      return keyToken(1 + scan.length, PcKeyPress::ofCharacter(scan.codePoint, kAlt));
    case Utf8Scan::Status::partial: return moreMayFollow ? needMore() : unknownKey(input.size());
    case Utf8Scan::Status::invalid: break;
  }
  return keyToken(1, PcKeyPress::ofKey(PcKey::escape));
}

Token decodeEscape(Bytes input, bool moreMayFollow);

// ESC ESC: rxvt, and xterm with metaSendsEscape, send Alt with a key that
// has a sequence as ESC and the sequence, which is one key press with Alt.
// ESC ESC and anything else is Alt+Esc.
Token decodeAltSequence(Bytes input, bool moreMayFollow) {
  const Token altEscape = keyToken(2, PcKeyPress::ofKey(PcKey::escape, kAlt));
  if (input.size() == 2) return moreMayFollow ? needMore() : altEscape;
  if (input[2] != '[' && input[2] != 'O') return altEscape;
  Token inner = decodeEscape(input.subspan(1), moreMayFollow);
  if (inner.kind == Kind::needMore) return inner;
  inner.consumed += 1;
  inner.press = withModifiers(inner.press, kAlt);
  return inner;
}

Token decodeEscape(Bytes input, bool moreMayFollow) {
  if (input.size() == 1)
    return moreMayFollow ? needMore() : keyToken(1, PcKeyPress::ofKey(PcKey::escape));
  const std::uint8_t next = input[1];
  if (next == '[') return decodeCsi(input, moreMayFollow);
  if (next == 'O') return decodeSs3(input, moreMayFollow);
  if (next == kEscape) return decodeAltSequence(input, moreMayFollow);
  if (next >= 0x80) return decodeAltCharacter(input, moreMayFollow);
  return keyToken(2, withModifiers(pressOfByte(next), kAlt));
}

Token decodeToken(Bytes input, bool moreMayFollow) {
  if (input.empty()) return needMore();
  const std::uint8_t first = input[0];
  if (first == kEscape) return decodeEscape(input, moreMayFollow);
  if (first < 0x80) return keyToken(1, pressOfByte(first));
  return decodeUtf8Character(input, moreMayFollow);
}

// Most keys typed are printable ASCII, one byte each: their codes are worked
// out once, the same way as every other key's.
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0x7E;

using PrintableCodes = std::array<KeyCodes, kLastPrintable - kFirstPrintable + 1>;

PrintableCodes makePrintableCodes() {
  PrintableCodes codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = pcCodes(pressOfByte(static_cast<std::uint8_t>(kFirstPrintable + i)));
  }
  return codes;
}

const PrintableCodes kPrintableCodes = makePrintableCodes();

}  // namespace

KeyDecodeResult decodeKey(std::span<const std::uint8_t> input, bool moreMayFollow) {
  if (!input.empty() && input[0] >= kFirstPrintable && input[0] <= kLastPrintable) {
    return {Kind::key, 1, kPrintableCodes[input[0] - kFirstPrintable]};
  }
  const Token token = decodeToken(input, moreMayFollow);
  if (token.kind != Kind::key) return {token.kind, token.consumed, {}};
  // Ctrl+C in any form: the byte 3 that the terminal did not make a SIGINT
  // of, modifyOtherKeys, the CSI u form.
  if (isBreakPress(token.press)) return {Kind::breakKey, token.consumed, {}};
  return {Kind::key, token.consumed, pcCodes(token.press)};
}

}  // namespace console
