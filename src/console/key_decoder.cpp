// Key decoding: terminal byte sequences to the codes the PC's keyboard gives.
//
// Terminals disagree on what a key sends (xterm, VT220, rxvt, the Linux
// console), so every common form is read. Whatever is not recognised still
// counts as exactly one key press, so a stray report or an exotic key never
// turns into a burst of letters. Each call looks at no more than one
// sequence's worth of bytes.
#include "console/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"

namespace console {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Kind = KeyDecodeResult::Kind;

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kNoCharacter = '?';  // a typed character the PC set lacks
constexpr std::uint8_t kUnknownScan = 0;    // a key the PC has no scan code for
// No key sends more; past this a sequence is settled so that a stream of
// garbage costs bounded work per call.
constexpr std::size_t kMaxSequence = 32;

KeyDecodeResult needMore() { return {}; }

KeyDecodeResult characterKey(std::size_t consumed, std::uint8_t code) {
  return {Kind::key, consumed, {code, 0, false}};
}

KeyDecodeResult scanKey(std::size_t consumed, std::uint8_t scan) {
  return {Kind::key, consumed, {0, scan, true}};
}

KeyDecodeResult unknownKey(std::size_t consumed) { return scanKey(consumed, kUnknownScan); }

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

KeyDecodeResult decodeUtf8Character(Bytes input, bool moreMayFollow) {
  const Utf8Scan scan = scanUtf8(input);
  switch (scan.status) {
    case Utf8Scan::Status::complete:
      return characterKey(scan.length, cp437FromCodePoint(scan.codePoint).value_or(kNoCharacter));
    case Utf8Scan::Status::partial:
      return moreMayFollow ? needMore() : characterKey(scan.length, kNoCharacter);
    case Utf8Scan::Status::invalid:
      break;
  }
  return characterKey(scan.length, kNoCharacter);
}

// ---------------------------------------------------------------- PC keys

// A key without a character and its PC scan codes; 0 where the PC has no
// code for that modifier, and the plain code is given instead.
struct SpecialKey {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

constexpr SpecialKey kUp{72, 0, 141, 152};
constexpr SpecialKey kDown{80, 0, 145, 160};
constexpr SpecialKey kLeft{75, 0, 115, 155};
constexpr SpecialKey kRight{77, 0, 116, 157};
constexpr SpecialKey kHome{71, 0, 119, 151};
constexpr SpecialKey kEnd{79, 0, 117, 159};
constexpr SpecialKey kPageUp{73, 0, 132, 153};
constexpr SpecialKey kPageDown{81, 0, 118, 161};
constexpr SpecialKey kInsert{82, 0, 146, 162};
constexpr SpecialKey kDelete{83, 0, 147, 163};
constexpr SpecialKey kKeypadCentre{76, 0, 0, 0};
constexpr SpecialKey kBackTab{15, 0, 0, 0};

constexpr std::array<SpecialKey, 12> kFunctionKeys = {{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// Modifier bits as xterm reports them, in its parameter minus one.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

unsigned modifiersFromParameter(unsigned parameter) { return parameter >= 1 ? (parameter - 1) & 7u : 0; }

// The PC reports one modifier per key: Alt wins over Ctrl, Ctrl over Shift.
std::uint8_t scanCodeFor(const SpecialKey& key, unsigned modifiers) {
  std::uint8_t modified = 0;
  if (modifiers & kAlt)
    modified = key.alt;
  else if (modifiers & kCtrl)
    modified = key.ctrl;
  else if (modifiers & kShift)
    modified = key.shift;
  return modified != 0 ? modified : key.plain;
}

// The final byte shared by the CSI and SS3 forms of cursor and F1-F4 keys.
const SpecialKey* keyForFinalLetter(std::uint8_t final) {
  switch (final) {
    case 'A': return &kUp;
    case 'B': return &kDown;
    case 'C': return &kRight;
    case 'D': return &kLeft;
    case 'H': return &kHome;
    case 'F': return &kEnd;
    case 'E': return &kKeypadCentre;
    case 'P': return &kFunctionKeys[0];
    case 'Q': return &kFunctionKeys[1];
    case 'R': return &kFunctionKeys[2];
    case 'S': return &kFunctionKeys[3];
    case 'Z': return &kBackTab;
    default: return nullptr;
  }
}

// rxvt's lower-case arrows: ESC [ a..d are shifted, ESC O a..d are with Ctrl.
const SpecialKey* arrowForLowerCase(std::uint8_t final) {
  switch (final) {
    case 'a': return &kUp;
    case 'b': return &kDown;
    case 'c': return &kRight;
    case 'd': return &kLeft;
    default: return nullptr;
  }
}

// The number in VT220-style `ESC [ n ~` keys (also used by rxvt's ^ $ @).
const SpecialKey* keyForVt220Number(unsigned number) {
  switch (number) {
    case 1: case 7: return &kHome;
    case 2: return &kInsert;
    case 3: return &kDelete;
    case 4: case 8: return &kEnd;
    case 5: return &kPageUp;
    case 6: return &kPageDown;
    case 11: case 12: case 13: case 14: case 15: return &kFunctionKeys[number - 11];
    case 17: case 18: case 19: case 20: case 21: return &kFunctionKeys[number - 12];
    case 23: return &kFunctionKeys[10];
    case 24: return &kFunctionKeys[11];
    default: return nullptr;
  }
}

// ESC followed by a plain byte is that key with Alt held: the PC gives the
// scan code of the key's position, the same for either case.
constexpr std::array<std::uint8_t, 128> buildAltScanCodes() {
  std::array<std::uint8_t, 128> codes{};
  constexpr std::array<const char*, 3> letterRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::array<std::uint8_t, 3> rowStarts = {16, 30, 44};
  for (std::size_t row = 0; row < letterRows.size(); ++row) {
    const char* letters = letterRows[row];
    for (std::uint8_t i = 0; letters[i] != '\0'; ++i) {
      const auto lower = static_cast<std::uint8_t>(letters[i]);
      const auto scan = static_cast<std::uint8_t>(rowStarts[row] + i);
      codes[lower] = scan;
      codes[lower - 'a' + 'A'] = scan;
    }
  }
  for (std::uint8_t digit = 1; digit <= 9; ++digit) codes['0' + digit] = static_cast<std::uint8_t>(119 + digit);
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
  codes[0x7F] = 14;  // Backspace, as modern terminals send it
  codes[0x08] = 14;  // Backspace, as older ones do
  codes['\r'] = 28;
  codes['\t'] = 165;
  codes[kEscape] = 1;
  return codes;
}

constexpr std::array<std::uint8_t, 128> kAltScanCodes = buildAltScanCodes();

// ---------------------------------------------------------------- sequences

bool isParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool isFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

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
    const auto status = limit == kMaxSequence ? Sequence::Status::tooLong : Sequence::Status::incomplete;
    return {status, i, parameters, intermediates, 0};
  }
  if (!rxvtShifted && !isFinalByte(input[i])) return {Sequence::Status::malformed, i, parameters, intermediates, 0};
  return {Sequence::Status::complete, i, parameters, intermediates, input[i]};
}

// Up to two numeric parameters, as every key form uses; 0 stands for an
// omitted one.
struct Parameters {
  std::array<unsigned, 2> values{};
  std::size_t count = 0;
  bool valid = true;  // only digits and ';', and at most two numbers
};

Parameters parseParameters(Bytes bytes) {
  Parameters parsed;
  if (bytes.empty()) return parsed;
  parsed.count = 1;
  for (const std::uint8_t b : bytes) {
    if (b == ';') {
      if (++parsed.count > parsed.values.size()) parsed.valid = false;
    } else if (!isDigit(b)) {
      parsed.valid = false;
    } else if (parsed.valid) {
      unsigned& value = parsed.values[parsed.count - 1];
      value = std::min(value * 10 + (b - '0'), 9999u);  // no key has a larger number
    }
  }
  return parsed;
}

// A key given by its final letter: `ESC [ X`, or with xterm's modifier
// `ESC [ 1 ; m X`. `singleIsModifier` accepts SS3's older `ESC O m X`.
std::uint8_t letterKeyScanCode(const SpecialKey& key, const Parameters& p, bool singleIsModifier) {
  if (p.count == 0) return key.plain;
  if (p.count == 1 && singleIsModifier) return scanCodeFor(key, modifiersFromParameter(p.values[0]));
  if (p.values[0] > 1) return kUnknownScan;
  if (p.count == 1) return key.plain;
  return scanCodeFor(key, modifiersFromParameter(p.values[1]));
}

std::uint8_t vt220ScanCode(const Parameters& p, unsigned modifiers) {
  const SpecialKey* key = keyForVt220Number(p.values[0]);
  return key != nullptr ? scanCodeFor(*key, modifiers) : kUnknownScan;
}

// The scan code of a complete CSI sequence, or kUnknownScan.
std::uint8_t csiScanCode(const Sequence& sequence) {
  const Parameters p = parseParameters(sequence.parameters);
  if (!p.valid || !sequence.intermediates.empty()) return kUnknownScan;
  const std::uint8_t final = sequence.final;
  if (const SpecialKey* key = keyForFinalLetter(final)) return letterKeyScanCode(*key, p, false);
  if (const SpecialKey* arrow = arrowForLowerCase(final)) return p.count == 0 ? scanCodeFor(*arrow, kShift) : kUnknownScan;
  if (final == 'G' && p.count == 0) return kKeypadCentre.plain;  // VT220 keypad 5
  if (final == '~' && p.count >= 1) return vt220ScanCode(p, p.count == 2 ? modifiersFromParameter(p.values[1]) : 0);
  if (p.count != 1) return kUnknownScan;
  switch (final) {  // rxvt marks the modifier in the final byte
    case '^': return vt220ScanCode(p, kCtrl);
    case '$': return vt220ScanCode(p, kShift);
    case '@': return vt220ScanCode(p, kCtrl | kShift);
    default: return kUnknownScan;
  }
}

// How a cut-off, over-long or malformed sequence is settled: one key press.
KeyDecodeResult settleUnfinished(const Sequence& sequence, Bytes input, bool moreMayFollow) {
  switch (sequence.status) {
    case Sequence::Status::incomplete:
      return moreMayFollow ? needMore() : unknownKey(input.size());
    case Sequence::Status::tooLong:
      return unknownKey(kMaxSequence);
    case Sequence::Status::malformed:
    case Sequence::Status::complete:
      break;
  }
  return unknownKey(sequence.end);
}

// Linux console F1-F5: ESC [ [ A .. ESC [ [ E.
KeyDecodeResult decodeLinuxFunctionKey(Bytes input, bool moreMayFollow) {
  if (input.size() == 3) return moreMayFollow ? needMore() : unknownKey(3);
  const std::uint8_t letter = input[3];
  if (letter >= 'A' && letter <= 'E') return scanKey(4, kFunctionKeys[letter - 'A'].plain);
  return unknownKey(isFinalByte(letter) ? 4 : 3);
}

// An X10 mouse report, ESC [ M and three raw bytes, is one press too.
KeyDecodeResult decodeX10Mouse(Bytes input, std::size_t finalIndex, bool moreMayFollow) {
  const std::size_t length = finalIndex + 1 + 3;
  if (input.size() < length) return moreMayFollow ? needMore() : unknownKey(input.size());
  return unknownKey(length);
}

KeyDecodeResult decodeCsi(Bytes input, bool moreMayFollow) {
  if (input.size() == 2) return moreMayFollow ? needMore() : scanKey(2, kAltScanCodes['[']);
  if (input[2] == '[') return decodeLinuxFunctionKey(input, moreMayFollow);
  const Sequence sequence = scanSequence(input, 2, true);
  if (sequence.status != Sequence::Status::complete) return settleUnfinished(sequence, input, moreMayFollow);
  if (sequence.final == 'M' && sequence.parameters.empty() && sequence.intermediates.empty())
    return decodeX10Mouse(input, sequence.end, moreMayFollow);
  return scanKey(sequence.end + 1, csiScanCode(sequence));
}

// The numeric keypad in application mode sends SS3 and a letter for its
// character keys; they give the character, as on the PC.
std::uint8_t keypadCharacter(std::uint8_t final) {
  if (final >= 'p' && final <= 'y') return static_cast<std::uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    case 'M': return '\r';  // keypad Enter
    default: return 0;
  }
}

KeyDecodeResult decodeSs3(Bytes input, bool moreMayFollow) {
  if (input.size() == 2) return moreMayFollow ? needMore() : scanKey(2, kAltScanCodes['O']);
  const Sequence sequence = scanSequence(input, 2, false);
  if (sequence.status != Sequence::Status::complete) return settleUnfinished(sequence, input, moreMayFollow);
  const std::size_t consumed = sequence.end + 1;
  const std::uint8_t final = sequence.final;
  if (const std::uint8_t character = keypadCharacter(final); character != 0) return characterKey(consumed, character);
  const Parameters p = parseParameters(sequence.parameters);
  if (!p.valid) return unknownKey(consumed);
  if (const SpecialKey* arrow = arrowForLowerCase(final))
    return scanKey(consumed, p.count == 0 ? scanCodeFor(*arrow, kCtrl) : kUnknownScan);
  const SpecialKey* key = keyForFinalLetter(final);
  if (key == nullptr || key == &kBackTab) return unknownKey(consumed);
  return scanKey(consumed, letterKeyScanCode(*key, p, true));
}

// ESC and a non-ASCII character: Alt with a key the PC has no code for. A
// byte that cannot start a character leaves the ESC on its own.
KeyDecodeResult decodeAltCharacter(Bytes input, bool moreMayFollow) {
  const Utf8Scan scan = scanUtf8(input.subspan(1));
  switch (scan.status) {
    case Utf8Scan::Status::complete:
      return unknownKey(1 + scan.length);
    case Utf8Scan::Status::partial:
      return moreMayFollow ? needMore() : unknownKey(input.size());
    case Utf8Scan::Status::invalid:
      break;
  }
  return characterKey(1, kEscape);
}

KeyDecodeResult decodeEscape(Bytes input, bool moreMayFollow) {
  if (input.size() == 1) return moreMayFollow ? needMore() : characterKey(1, kEscape);
  const std::uint8_t next = input[1];
  if (next == '[') return decodeCsi(input, moreMayFollow);
  if (next == 'O') return decodeSs3(input, moreMayFollow);
  if (next >= 0x80) return decodeAltCharacter(input, moreMayFollow);
  return scanKey(2, kAltScanCodes[next]);
}

}  // namespace

KeyDecodeResult decodeKey(std::span<const std::uint8_t> input, bool moreMayFollow) {
  if (input.empty()) return needMore();
  const std::uint8_t first = input[0];
  if (first == kEscape) return decodeEscape(input, moreMayFollow);
  if (first == 0x00) return scanKey(1, 3);  // Ctrl-@, as the PC reports it
  if (first == 0x7F) return characterKey(1, 8);  // the Backspace key on modern terminals
  if (first < 0x80) return characterKey(1, first);
  return decodeUtf8Character(input, moreMayFollow);
}

}  // namespace console
