#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace console {
namespace {

using namespace std::string_view_literals;
using Codes = std::vector<int>;
using Kind = KeyDecodeResult::Kind;

KeyDecodeResult decode(std::string_view bytes, bool moreMayFollow) {
  return decodeKey({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                   moreMayFollow);
}

Codes codesOf(const KeyCodes& codes) {
  if (codes.hasSecond) return {codes.first, codes.second};
  return {codes.first};
}

std::string printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      text += "ESC ";
    } else if (b > 0x20 && b < 0x7F) {
      text += c;
      text += ' ';
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X ", b);
      text += hex;
    }
  }
  return text;
}

// What one call should give: a key of `consumed` bytes, or need-more when
// `codes` is empty.
struct Expected {
  std::size_t consumed;
  Codes codes;
};
const Expected kNeedMore{0, {}};

void expectResult(std::string_view bytes, bool moreMayFollow, const Expected& expected) {
  SCOPED_TRACE(printable(bytes) + (moreMayFollow ? "(more may follow)" : "(settled)"));
  const KeyDecodeResult result = decode(bytes, moreMayFollow);
  if (expected.codes.empty()) {
    EXPECT_EQ(result.kind, Kind::needMore);
    return;
  }
  ASSERT_EQ(result.kind, Kind::key);
  EXPECT_EQ(result.consumed, expected.consumed);
  EXPECT_EQ(codesOf(result.codes), expected.codes);
}

// A whole key press: the same answer whether or not more may follow, and a
// key typed straight after it is not swallowed.
struct KeyCase {
  std::string_view bytes;
  Codes codes;
};

void expectWholeKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    const Expected expected{c.bytes.size(), c.codes};
    expectResult(c.bytes, false, expected);
    expectResult(c.bytes, true, expected);
    expectResult(std::string(c.bytes) + "x", true, expected);
  }
}

// A key press that ends before the input does: the rest starts the next key.
struct PrefixCase {
  std::string_view bytes;
  std::size_t consumed;
  Codes codes;
};

void expectPrefixKeys(const std::vector<PrefixCase>& cases) {
  for (const PrefixCase& c : cases) {
    expectResult(c.bytes, false, {c.consumed, c.codes});
    expectResult(c.bytes, true, {c.consumed, c.codes});
  }
}

// Whole reports of one kind that carry no codes (the break key, or no key
// press): the same answer whether or not more may follow, and a key typed
// straight after one is not swallowed.
void expectWholeReports(std::initializer_list<std::string_view> reports, Kind kind) {
  for (const std::string_view report : reports) {
    SCOPED_TRACE(printable(report));
    for (const bool moreMayFollow : {false, true}) {
      const KeyDecodeResult result = decode(report, moreMayFollow);
      EXPECT_EQ(result.kind, kind);
      EXPECT_EQ(result.consumed, report.size());
    }
    EXPECT_EQ(decode(std::string(report) + "x", true).consumed, report.size());
  }
}

TEST(DecodeKey, EmptyInputNeedsMore) {
  expectResult("", true, kNeedMore);
  expectResult("", false, kNeedMore);
}

TEST(DecodeKey, PlainBytesAreTheirOwnCode) {
  // clang-format off
  expectWholeKeys({
      {"a", {'a'}},
      {"Z", {'Z'}},
      {"~", {'~'}},
      {"\r", {13}},    // Enter, raw mode without CR translation
      {"\n", {10}},
      {"\t", {9}},
      {"\x01", {1}},   // Ctrl-A
      {"\x1A", {26}},  // Ctrl-Z
      {"\x08", {8}},
      {"\x7F", {8}},   // Backspace on modern terminals is the PC's Backspace
      {"\0"sv, {0, 3}},  // Ctrl-@
  });
  // clang-format on
}

TEST(DecodeKey, Utf8CharactersBecomePcBytes) {
  // clang-format off
  expectWholeKeys({
      {"\u00E9", {0x82}},
      {"\u00C7", {0x80}},
      {"\u00A0", {0xFF}},
      {"\u2588", {0xDB}},
      {"\u263A", {0x01}},
      {"\u20AC", {'?'}},      // no euro sign on the PC
      {"\U0001F600", {'?'}},  // four bytes
      {"\U0010FFFF", {'?'}},
  });
  // clang-format on
}

TEST(DecodeKey, InvalidUtf8IsOneQuestionMarkAndKeepsWhatFollows) {
  // clang-format off
  expectPrefixKeys({
      {"\x80", 1, {'?'}},                  // stray continuation
      {"\xBF" "a", 1, {'?'}},
      {"\xC0\xAF", 1, {'?'}},              // overlong lead
      {"\xC1\xBF", 1, {'?'}},
      {"\xE0\x80\x80", 1, {'?'}},          // overlong three-byte form
      {"\xF0\x80\x80\x80", 1, {'?'}},      // overlong four-byte form
      {"\xED\xA0\x80", 1, {'?'}},          // surrogate
      {"\xF4\x90\x80\x80", 1, {'?'}},      // past U+10FFFF
      {"\xF5\x80\x80\x80", 1, {'?'}},
      {"\xFF", 1, {'?'}},
      {"\xC3" "a", 1, {'?'}},              // cut short by a plain key
      {"\xE2\x96" "a", 2, {'?'}},
      {"\xF0\x9F\x98" "a", 3, {'?'}},
      {"\xE2\x96\033[A", 2, {'?'}},        // cut short by a cursor key
  });
  // clang-format on
}

TEST(DecodeKey, PartialUtf8WaitsThenSettlesAsOneQuestionMark) {
  for (const std::string_view partial : {"\xC3"sv, "\xE2\x96"sv, "\xF0\x9F\x98"sv, "\xF4\x8F"sv}) {
    expectResult(partial, true, kNeedMore);
    expectResult(partial, false, {partial.size(), {'?'}});
  }
}

TEST(DecodeKey, EscapeThenAnotherByteIsAltWithThatKey) {
  // clang-format off
  expectWholeKeys({
      {"\033q", {0, 16}}, {"\033Q", {0, 16}}, {"\033w", {0, 17}},
      {"\033y", {0, 21}}, {"\033p", {0, 25}},
      {"\033a", {0, 30}}, {"\033S", {0, 31}}, {"\033l", {0, 38}},
      {"\033z", {0, 44}}, {"\033X", {0, 45}}, {"\033m", {0, 50}},
      {"\033o", {0, 24}},  // lower-case o is no SS3
      {"\0331", {0, 120}}, {"\0335", {0, 124}}, {"\0339", {0, 128}}, {"\0330", {0, 129}},
      {"\033-", {0, 130}}, {"\033=", {0, 131}}, {"\033]", {0, 27}},  {"\033;", {0, 39}},
      {"\033'", {0, 40}},  {"\033`", {0, 41}},  {"\033\\", {0, 43}}, {"\033,", {0, 51}},
      {"\033.", {0, 52}},  {"\033/", {0, 53}},
      {"\033\x7F", {0, 14}},  // Alt+Backspace, both forms
      {"\033\x08", {0, 14}},
      {"\033\r", {0, 28}},
      {"\033\t", {0, 165}},
      {"\033!", {0, 120}},   // Alt ignores Shift: Alt+! is Alt+1
      {"\033@", {0, 121}}, {"\033(", {0, 128}}, {"\033)", {0, 129}}, {"\033_", {0, 130}},
      {"\033+", {0, 131}}, {"\033{", {0, 26}},  {"\033}", {0, 27}},  {"\033:", {0, 39}},
      {"\033\"", {0, 40}}, {"\033~", {0, 41}},  {"\033|", {0, 43}},  {"\033<", {0, 51}},
      {"\033>", {0, 52}},  {"\033?", {0, 53}},
      {"\033 ", {32}},      // Alt+Space is the space, as on the PC
      // a control byte is Ctrl with a key; Alt wins over Ctrl
      {"\033\x01", {0, 30}},
      {"\033\x18", {0, 45}},
      {"\033\0"sv, {0, 121}},  // Ctrl-@ is Ctrl+2
  });
  // clang-format on
  // ESC ESC may be the start of Alt with a sequence; anything else after it
  // is the next key.
  expectResult("\033\033", true, kNeedMore);
  expectResult("\033\033", false, {2, {0, 1}});
  expectPrefixKeys({{"\033\033x", 2, {0, 1}}, {"\033\033\033", 2, {0, 1}}});
}

// Alt with a character no key of the PC's US layout types gives that
// character, as if Alt were not held: its code page 437 code, or `?`.
TEST(DecodeKey, EscapeThenNonAsciiIsThatCharacter) {
  // clang-format off
  expectWholeKeys({
      {"\033\u00E9", {0x82}},
      {"\033\u00F8", {'?'}},  // ø, which code page 437 lacks
      {"\033\u2588", {0xDB}},
      {"\033\U0001F600", {'?'}},
  });
  // clang-format on
  // An invalid byte after ESC: the ESC is the Escape key, the byte is next.
  // clang-format off
  expectPrefixKeys({
      {"\033\x80", 1, {27}},
      {"\033\xC3" "a", 1, {27}},
      {"\033\xE0\x80\x80", 1, {27}},
  });
  // clang-format on
  expectResult("\033\xE2\x96", true, kNeedMore);
  expectResult("\033\xE2\x96", false, {3, {'?'}});
}

// What the bytes so far mean while more may follow, and once the wait for
// more has passed with nothing.
TEST(DecodeKey, CutOffSequencesWaitThenSettleAsOneKey) {
  struct Case {
    std::string_view bytes;
    Expected settled;
  };
  // clang-format off
  const Case cases[] = {
      {"\033", {1, {27}}},      // the Escape key
      {"\033[", {2, {0, 26}}},  // Alt+[
      {"\033O", {2, {0, 24}}},  // Alt+O
      {"\033[1", {3, {'?'}}},
      {"\033[1;", {4, {'?'}}},
      {"\033[1;5", {5, {'?'}}},
      {"\033[15;2", {6, {'?'}}},
      {"\033[?", {3, {'?'}}},
      {"\033[ ", {3, {'?'}}},  // after an intermediate byte
      {"\033[[", {3, {'?'}}},
      {"\033O5", {3, {'?'}}},
      {"\033[M", {3, {'?'}}},  // X10 mouse report, cut off
      {"\033[M !", {5, {'?'}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    expectResult(c.bytes, true, kNeedMore);
    expectResult(c.bytes, false, c.settled);
  }
}

TEST(DecodeKey, CsiCursorKeys) {
  // clang-format off
  expectWholeKeys({
      {"\033[A", {0, 72}}, {"\033[B", {0, 80}}, {"\033[C", {0, 77}}, {"\033[D", {0, 75}},
      {"\033[H", {0, 71}}, {"\033[F", {0, 79}},
      {"\033[E", {0, 76}},  // keypad centre
      {"\033[G", {0, 76}},  // keypad centre, VT220
      {"\033[Z", {0, 15}},  // Shift-Tab
      {"\033[1A", {0, 72}},
      {"\033[1;2A", {0, 72}},  // shifted arrows are the plain arrows on the PC
      {"\033[1;2H", {0, 71}},
      {"\033[1;5E", {0, 143}},  // Ctrl gives the centre key a code of its own
      {"\033[1;3E", {0, 76}},
      {"\033[;5A", {0, 141}},  // omitted first parameter
  });
  // clang-format on
}

// Alt beats Ctrl beats Shift, as the PC reports a single modifier.
TEST(DecodeKey, SeveralModifiersGiveTheStrongest) {
  // clang-format off
  expectWholeKeys({
      {"\033[1;4D", {0, 155}},   // Shift+Alt
      {"\033[1;6D", {0, 115}},   // Shift+Ctrl
      {"\033[1;7D", {0, 155}},   // Alt+Ctrl
      {"\033[1;8D", {0, 155}},   // all three
      {"\033[15;6~", {0, 98}},   // Shift+Ctrl+F5
      {"\033[15;4~", {0, 108}},  // Shift+Alt+F5
  });
  // clang-format on
}

struct NavigationKey {
  const char* name;
  std::string_view csiFinal;  // "A" for ESC [ 1 ; m A, "5~" for ESC [ 5 ; m ~
  int plain;
  int ctrl;
  int alt;
};

// Every cursor-block key with each modifier, in both the xterm letter form
// and the VT220 number form.
TEST(DecodeKey, NavigationKeysWithEachModifier) {
  // clang-format off
  const NavigationKey keys[] = {
      {"Up", "A", 72, 141, 152},        {"Down", "B", 80, 145, 160},  {"Left", "D", 75, 115, 155},
      {"Right", "C", 77, 116, 157},     {"Home", "H", 71, 119, 151},  {"End", "F", 79, 117, 159},
      {"Home", "1~", 71, 119, 151},     {"Home", "7~", 71, 119, 151}, {"End", "4~", 79, 117, 159},
      {"End", "8~", 79, 117, 159},      {"PgUp", "5~", 73, 132, 153}, {"PgDn", "6~", 81, 118, 161},
      {"Insert", "2~", 82, 146, 162},   {"Delete", "3~", 83, 147, 163},
  };
  // clang-format on
  for (const NavigationKey& key : keys) {
    SCOPED_TRACE(key.name);
    const bool vt220 = key.csiFinal.size() > 1;
    const std::string number =
        vt220 ? std::string(key.csiFinal.substr(0, key.csiFinal.size() - 1)) : "1";
    const char final = key.csiFinal.back();
    auto form = [&](const std::string& modifier) {
      if (modifier.empty()) return "\033[" + (vt220 ? number : "") + final;
      return "\033[" + number + ";" + modifier + final;
    };
    // clang-format off
    expectWholeKeys({
        {form(""), {0, key.plain}},
        {form("2"), {0, key.plain}},
        {form("5"), {0, key.ctrl}},
        {form("3"), {0, key.alt}},
    });
    // clang-format on
  }
}

// F1-F12 in the VT220 number form with each modifier; F1-F4 also in the
// xterm letter form.
TEST(DecodeKey, FunctionKeysWithEachModifier) {
  const int vt220Numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int index = 0; index < 12; ++index) {
    const int plain = index < 10 ? 59 + index : 133 + (index - 10);
    const int shift = index < 10 ? 84 + index : 135 + (index - 10);
    const int ctrl = index < 10 ? 94 + index : 137 + (index - 10);
    const int alt = index < 10 ? 104 + index : 139 + (index - 10);
    SCOPED_TRACE("F" + std::to_string(index + 1));
    const std::string number = "\033[" + std::to_string(vt220Numbers[index]);
    // clang-format off
    expectWholeKeys({
        {number + "~", {0, plain}},
        {number + ";1~", {0, plain}},
        {number + ";2~", {0, shift}},
        {number + ";5~", {0, ctrl}},
        {number + ";3~", {0, alt}},
    });
    // clang-format on
    if (index < 4) {
      const char letter = static_cast<char>('P' + index);
      // clang-format off
      expectWholeKeys({
          {std::string("\033O") + letter, {0, plain}},
          {std::string("\033[1;2") + letter, {0, shift}},
          {std::string("\033[1;5") + letter, {0, ctrl}},
          {std::string("\033[1;3") + letter, {0, alt}},
          {std::string("\033O2") + letter, {0, shift}},  // older SS3 form with a modifier
          {std::string("\033O1;5") + letter, {0, ctrl}},
      });
      // clang-format on
    }
  }
}

TEST(DecodeKey, Ss3Keys) {
  // clang-format off
  expectWholeKeys({
      {"\033OA", {0, 72}}, {"\033OB", {0, 80}}, {"\033OC", {0, 77}}, {"\033OD", {0, 75}},
      {"\033OH", {0, 71}}, {"\033OF", {0, 79}}, {"\033OE", {0, 76}},
      {"\033OM", {13}},  // keypad Enter
      {"\033O5A", {0, 141}},
      {"\033O3D", {0, 155}},
      // the numeric keypad in application mode gives its characters
      {"\033Op", {'0'}}, {"\033Ou", {'5'}}, {"\033Oy", {'9'}}, {"\033Oj", {'*'}}, {"\033Ok", {'+'}},
      {"\033Om", {'-'}}, {"\033On", {'.'}}, {"\033Oo", {'/'}}, {"\033OX", {'='}},
  });
  // clang-format on
}

TEST(DecodeKey, LinuxConsoleFunctionKeys) {
  // clang-format off
  expectWholeKeys({
      {"\033[[A", {0, 59}}, {"\033[[B", {0, 60}}, {"\033[[C", {0, 61}},
      {"\033[[D", {0, 62}}, {"\033[[E", {0, 63}},
      {"\033[[F", {'?'}},  // not a key the console sends
  });
  // clang-format on
  expectPrefixKeys({{"\033[[\x01", 3, {'?'}}});
}

TEST(DecodeKey, RxvtModifiedKeys) {
  // clang-format off
  expectWholeKeys({
      {"\033[2^", {0, 146}}, {"\033[3^", {0, 147}}, {"\033[5^", {0, 132}}, {"\033[6^", {0, 118}},
      {"\033[7^", {0, 119}}, {"\033[8^", {0, 117}}, {"\033[11^", {0, 94}}, {"\033[24^", {0, 138}},
      {"\033[3$", {0, 83}},  // Shift-Delete is Delete on the PC
      {"\033[7$", {0, 71}},
      {"\033[11$", {0, 84}}, {"\033[21$", {0, 93}}, {"\033[23$", {0, 135}},
      {"\033[3@", {0, 147}},  // Ctrl+Shift counts as Ctrl
      {"\033[12@", {0, 95}},
      {"\033[a", {0, 72}}, {"\033[b", {0, 80}}, {"\033[c", {0, 77}}, {"\033[d", {0, 75}},
      {"\033Oa", {0, 141}}, {"\033Ob", {0, 145}}, {"\033Oc", {0, 116}}, {"\033Od", {0, 115}},
  });
  // clang-format on
}

// Reports, focus events, mouse reports and keys nobody here knows: one press
// each, consuming the whole sequence, which gives `?` as a key the PC has no
// code for.
TEST(DecodeKey, UnknownSequencesAreOneQuestionMark) {
  // clang-format off
  expectWholeKeys({
      {"\033[I", {'?'}},             // focus in
      {"\033[O", {'?'}},             // focus out
      {"\033[x", {'?'}},             // unknown final byte
      {"\033[99~", {'?'}},           // unknown VT220 numbers
      {"\033[16~", {'?'}},
      {"\033[0~", {'?'}},
      {"\033[~", {'?'}},
      {"\033[200~", {'?'}},          // start of a bracketed paste
      {"\033[3;5;7~", {'?'}},        // too many parameters
      {"\033[12;34R", {'?'}},        // cursor position report
      {"\033[?1;2c", {'?'}},         // device attributes report
      {"\033[>0;276;0c", {'?'}},
      {"\033[1;2$y", {'?'}},         // mode report: '$' here is an intermediate byte
      {"\033[ q", {'?'}},
      {"\033[5A", {'?'}},
      {"\033[2a", {'?'}},
      {"\033[1:5A", {'?'}},
      {"\033[<0;10;20M", {'?'}},     // SGR mouse report
      {"\033[<0;10;20m", {'?'}},
      {"\033[M !!", {'?'}},          // X10 mouse report
      {"\033[M\xFF\xFF\xFF", {'?'}},
      {"\033[M\033[A", {'?'}},       // its raw bytes are not keys
      {"\033Oz", {'?'}},
      {"\033OZ", {'?'}},
      {"\033O5a", {'?'}},
  });
  // clang-format on
}

// A byte that cannot be part of a control sequence ends it: the sequence so
// far is one unknown key and that byte starts the next one.
TEST(DecodeKey, MalformedSequencesStopBeforeTheOffendingByte) {
  // clang-format off
  expectPrefixKeys({
      {"\033[1\x01", 3, {'?'}},
      {"\033[\r", 2, {'?'}},
      {"\033[1;\u00E9", 4, {'?'}},
      {"\033[1\033[A", 3, {'?'}},
      {"\033[1 1A", 4, {'?'}},  // a parameter after an intermediate
      {"\033[1$5~", 4, {0, 71}},  // rxvt Shift-Home ends at the $; "5~" are keys of their own
      {"\033O\x01", 2, {'?'}},
      {"\033O;\x7F", 3, {'?'}},
  });
  // clang-format on
}

TEST(DecodeKey, OverlongSequenceIsCutAtThirtyTwoBytes) {
  const std::string endless = "\033[" + std::string(100, '1');
  expectResult(endless, true, {32, {'?'}});
  expectResult(endless, false, {32, {'?'}});
  const std::string endlessIntermediates = "\033[" + std::string(100, ' ');
  expectResult(endlessIntermediates, true, {32, {'?'}});
  // Just under the limit it is still waiting for the final byte.
  expectResult("\033[" + std::string(29, '1'), true, kNeedMore);
}

// The break key among the presses decoded, which has no codes.
const Codes kBreakKey = {-1};

// What one result adds to the presses decoded: its codes, the break key, or
// nothing for a report that is no key press.
void addPress(std::vector<Codes>& presses, const KeyDecodeResult& result) {
  if (result.kind == Kind::key) presses.push_back(codesOf(result.codes));
  if (result.kind == Kind::breakKey) presses.push_back(kBreakKey);
}

std::vector<Codes> decodeAll(std::string_view bytes, bool moreMayFollow,
                             std::string_view* rest = nullptr) {
  std::vector<Codes> keys;
  while (!bytes.empty()) {
    const KeyDecodeResult result = decode(bytes, moreMayFollow);
    if (result.kind == Kind::needMore) break;
    addPress(keys, result);
    bytes.remove_prefix(result.consumed);
  }
  if (rest != nullptr) *rest = bytes;
  return keys;
}

// ESC before a whole sequence, as rxvt and xterm with metaSendsEscape send
// Alt with a key that has one: one key press, that key with Alt.
TEST(DecodeKey, EscapeBeforeAWholeSequenceIsThatKeyWithAlt) {
  // clang-format off
  expectWholeKeys({
      {"\033\033[A", {0, 152}},    // Alt+Up
      {"\033\033OP", {0, 104}},    // Alt+F1
      {"\033\033[11~", {0, 104}},  // Alt+F1, rxvt
      {"\033\033[[A", {0, 104}},   // Alt+F1, Linux console
      {"\033\033[6~", {0, 161}},   // Alt+PgDn
      {"\033\033[1;5C", {0, 157}},  // Alt wins over the Ctrl in the sequence
      {"\033\033[Z", {0, 165}},    // Alt+Shift+Tab is Alt+Tab
      {"\033\033OM", {0, 166}},    // Alt with the keypad's Enter
      {"\033\033[I", {'?'}},       // an unknown sequence stays one press
  });
  // clang-format on
  for (const std::string_view partial : {"\033\033["sv, "\033\033[1"sv, "\033\033O"sv}) {
    expectResult(partial, true, kNeedMore);
  }
  expectResult("\033\033[", false, {3, {0, 26}});
}

// xterm's modifyOtherKeys form ESC [ 27 ; m ; code ~ and the CSI u form
// ESC [ code ; m u of kitty, foot, WezTerm and tmux's extended keys, with
// their ':' sub-parameters (code:shifted key, modifiers:event type).
TEST(DecodeKey, ModifyOtherKeysAndCsiUGiveThePcCodes) {
  // clang-format off
  expectWholeKeys({
      {"\033[27;5;97~", {1}},      // Ctrl+A
      {"\033[27;2;65~", {65}},     // Shift+A
      {"\033[27;1;97~", {97}},
      {"\033[27;5;13~", {10}},     // Ctrl+Enter, as on the PC
      {"\033[27;5;9~", {0, 148}},  // Ctrl+Tab has no character on the PC
      {"\033[27;3;120~", {0, 45}},  // Alt+X
      {"\033[27;7;120~", {0, 45}},  // Ctrl+Alt+X: Alt wins
      {"\033[27;5;50~", {0, 3}},   // Ctrl+2
      {"\033[27;5;49~", {'1'}},    // Ctrl with a key the PC has no control code for
      {"\033[97;5u", {1}},
      {"\033[65;2u", {65}},
      {"\033[97;2u", {65}},        // kitty names the key by its unshifted character
      {"\033[97u", {97}},
      {"\033[97;65u", {65}},       // Caps Lock
      {"\033[97;66u", {97}},       // Caps Lock and Shift
      {"\033[49:33;2u", {'!'}},    // the shifted key, where the terminal reports it
      {"\033[97;;65u", {65}},      // the text, where the terminal reports it
      {"\033[97;5:1u", {1}},       // a press
      {"\033[97;1:2u", {97}},      // a repeat is a press too
      {"\033[97;129u", {97}},      // NumLock changes nothing
      {"\033[13u", {13}},          // Enter
      {"\033[9u", {9}},            // Tab
      {"\033[127u", {8}},          // Backspace
      {"\033[27u", {27}},          // Escape
      {"\033[27;3u", {0, 1}},      // Alt+Esc
      {"\033[9;2u", {0, 15}},      // Shift+Tab
      {"\033[127;3u", {0, 14}},    // Alt+Backspace
      {"\033[233u", {0x82}},       // é, in code page 437
      {"\033[8364u", {'?'}},       // the euro sign, which it lacks
      {"\033[57404;129u", {'5'}},  // kitty's keypad 5 with NumLock
      {"\033[57414u", {13}},       // kitty's keypad Enter
      {"\033[57424u", {0, 79}},    // kitty's keypad End, NumLock off
      {"\033[57427u", {0, 76}},    // kitty's keypad centre
      {"\033[57363u", {'?'}},      // kitty's Menu: a key the PC lacks
      {"\033[57376u", {'?'}},      // F13
      {"\033[55296u", {'?'}},      // a surrogate is no character
      {"\033[1114112u", {'?'}},    // past Unicode
      // keys without a character with kitty's event types
      {"\033[1;5:1A", {0, 141}},
      {"\033[15;3:2~", {0, 108}},
      {"\033[1:2;5A", {'?'}},      // no sub-parameters in a key number
  });
  // clang-format on
}

// Ctrl with the C key is the break key in every form a terminal sends it
// in, with Shift, the lock keys or a modifier the PC lacks (Super) too. The
// Linux console and pterm captured Ctrl+c as 03; the long forms are those
// captured for ctrl+a with c (99) for a: ESC [ 97 ; 5 u in kitty-csi-u-1.tsv
// and ESC [ 27 ; 5 ; 97 ~ in xterm-modifyotherkeys2.tsv, and Shift's as
// kitty and xterm send it.
TEST(DecodeKey, CtrlCIsTheBreakKeyInEveryForm) {
  expectWholeReports(
      {"\x03"sv, "\033[99;5u"sv, "\033[27;5;99~"sv, "\033[99;6u"sv, "\033[27;6;67~"sv,
       "\033[99;69u"sv, "\033[99;133u"sv, "\033[99;13u"sv, "\033[99;5:1u"sv, "\033[99;5:2u"sv},
      Kind::breakKey);
  EXPECT_EQ(decode("\033[99;5:3u"sv, false).kind, Kind::notKey) << "its release";
}

// A key whose code is 3 is no break key for that: the heart (U+2665), code
// page 437's character 3, however it comes, and Alt with Ctrl+C, which the PC
// makes Alt+C.
TEST(DecodeKey, AKeyWhoseCodeIs3OrAltCtrlCIsAnOrdinaryKey) {
  // clang-format off
  expectWholeKeys({
      {"\u2665", {3}},
      {"\033[9829u", {3}},
      {"\033[27;1;9829~", {3}},
      {"\033[99;7u", {0, 46}},
      {"\033[27;7;99~", {0, 46}},
      {"\033\x03", {0, 46}},
      {"\033[99;3u", {0, 46}},
      {"\033[99u", {'c'}},
  });
  // clang-format on
}

// A key let go, and a modifier or lock key alone, as kitty's keyboard
// protocol reports them: the PC's keyboard gives nothing for either.
TEST(DecodeKey, ReleasesAndModifiersAloneAreNoKeyPress) {
  expectWholeReports({"\033[97;1:3u"sv, "\033[1;1:3P"sv, "\033[15;1:3~"sv, "\033[1;5:3A"sv,
                      "\033[57441u"sv, "\033[57441;2:3u"sv, "\033[57442;5u"sv, "\033[57443u"sv,
                      "\033[57454u"sv, "\033[57358u"sv, "\033[57360;129u"sv, "\033\033[97;1:3u"sv},
                     Kind::notKey);
  EXPECT_EQ(decodeAll("\033[57441u\033[97;2u\033[57441;2:3u\033[97;1:3u"sv, false),
            std::vector<Codes>{{65}});
}

// rxvt and the Linux console number Shift+F3 to F10 on from F12; their
// Shift+F1 and F2 send F11 and F12's numbers, and stay F11 and F12.
TEST(DecodeKey, RxvtShiftedFunctionKeys) {
  // clang-format off
  expectWholeKeys({
      {"\033[25~", {0, 86}}, {"\033[26~", {0, 87}}, {"\033[28~", {0, 88}}, {"\033[29~", {0, 89}},
      {"\033[31~", {0, 90}}, {"\033[32~", {0, 91}}, {"\033[33~", {0, 92}}, {"\033[34~", {0, 93}},
      {"\033[23~", {0, 133}}, {"\033[24~", {0, 134}},
      {"\033[25^", {0, 96}},   // rxvt's Ctrl+Shift+F3 is Ctrl+F3
      {"\033[34$", {0, 93}},
      {"\033[25;5~", {0, 96}},
      {"\033[27~", {'?'}}, {"\033[30~", {'?'}}, {"\033[35~", {'?'}},
  });
  // clang-format on
}

TEST(DecodeKey, SplitsABufferOfSeveralKeysIntoPresses) {
  const std::string_view buffer =
      "a\033[A\u00E9\033[3;5~\033x\033\r\x7F\033[I\0\033OP\xC3z\033[1\x01\u20AC\033\033\033[11^Q"sv;
  // clang-format off
  const std::vector<Codes> expected = {
      {'a'}, {0, 72}, {0x82}, {0, 147}, {0, 45}, {0, 28}, {8}, {'?'}, {0, 3}, {0, 59},
      {'?'}, {'z'}, {'?'}, {1}, {'?'}, {0, 1}, {0, 94}, {'Q'},
  };
  // clang-format on
  EXPECT_EQ(decodeAll(buffer, false), expected);
  EXPECT_EQ(decodeAll(buffer, true), expected);
}

TEST(DecodeKey, LeavesACutOffKeyInTheBufferWhileMoreMayFollow) {
  std::string_view rest;
  EXPECT_EQ(decodeAll("ab\033[1;5"sv, true, &rest), (std::vector<Codes>{{'a'}, {'b'}}));
  EXPECT_EQ(rest, "\033[1;5");
  EXPECT_EQ(decodeAll("ab\033[1;5"sv, false), (std::vector<Codes>{{'a'}, {'b'}, {'?'}}));
}

// Random and adversarial byte strings: every answer stays within the input,
// settles on a key of at least one byte once nothing more may follow, and a
// key decided while more may follow does not change when more arrives.
TEST(DecodeKey, IsTotalOnArbitraryBytes) {
  const std::uint8_t alphabet[] = {0x1B, '[',  'O',  ';',  ':',  '1',  '2',  '3',  '5',  '7',
                                   '~',  'A',  'P',  'M',  'u',  '$',  '^',  '@',  '<',  '?',
                                   ' ',  'a',  'z',  0x00, 0x01, 0x08, 0x0D, 0x7F, 0x80, 0xA9,
                                   0xBF, 0xC3, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xFF};
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> lengthOf(0, 48);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const std::size_t length = lengthOf(random);
    const bool fullyRandom = round % 4 == 0;
    for (std::size_t i = 0; i < length; ++i)
      bytes += static_cast<char>(fullyRandom ? anyByte(random) : alphabet[pick(random)]);
    SCOPED_TRACE(printable(bytes));

    const KeyDecodeResult settled = decode(bytes, false);
    const KeyDecodeResult waiting = decode(bytes, true);
    if (bytes.empty()) {
      EXPECT_EQ(settled.kind, Kind::needMore);
      continue;
    }
    ASSERT_NE(settled.kind, Kind::needMore);
    ASSERT_GE(settled.consumed, 1u);
    ASSERT_LE(settled.consumed,
              std::min<std::size_t>(bytes.size(), 33));  // ESC and a sequence of 32
    if (waiting.kind == Kind::needMore) {
      EXPECT_EQ(waiting.consumed, 0u);
      continue;
    }
    ASSERT_LE(waiting.consumed, bytes.size());
    EXPECT_EQ(waiting.consumed, settled.consumed);
    EXPECT_EQ(waiting.codes, settled.codes);
    const KeyDecodeResult extended =
        decode(bytes + static_cast<char>(alphabet[pick(random)]), true);
    EXPECT_EQ(extended.kind, waiting.kind);
    EXPECT_EQ(extended.consumed, waiting.consumed);
    EXPECT_EQ(extended.codes, waiting.codes);
  }
}

// ---------------------------------------------------------------- real terminals

// What real terminals sent for each key, captured under Xvfb with xdotool
// pressing the key and a raw-mode logger reading (Debian's xterm 379,
// rxvt-unicode, screen 4.09, tmux 3.3a in xterm, kitty 0.26.5; kitty-csi-u-1
// and -11 after ESC [ > 1 u and ESC [ > 11 u; PuTTY's pterm 0.78 with its
// defaults), and on the Linux console (kernel 6.1, its built-in US keymap,
// keys pressed through QEMU), and the PC codes of each key press in the row.
// Where the bytes cannot tell the key, the note says what they are read as
// and what the PC gives for the key pressed. kitty-csi-u-11 reports every
// key's release and modifier keys alone: those are no key press. A key for
// which the terminal sent nothing (a key it keeps for itself, or one its
// keymap lacks) has no row.
struct Capture {
  std::string_view terminal;
  std::string_view key;
  std::string_view bytes;
  std::vector<Codes> presses;
};

// clang-format off
const Capture kCaptures[] = {
    {"xterm", "F1", "\033OP"sv, {{0, 59}}},
    {"xterm", "F2", "\033OQ"sv, {{0, 60}}},
    {"xterm", "F3", "\033OR"sv, {{0, 61}}},
    {"xterm", "F4", "\033OS"sv, {{0, 62}}},
    {"xterm", "F5", "\033[15~"sv, {{0, 63}}},
    {"xterm", "F6", "\033[17~"sv, {{0, 64}}},
    {"xterm", "F7", "\033[18~"sv, {{0, 65}}},
    {"xterm", "F8", "\033[19~"sv, {{0, 66}}},
    {"xterm", "F9", "\033[20~"sv, {{0, 67}}},
    {"xterm", "F10", "\033[21~"sv, {{0, 68}}},
    {"xterm", "F11", "\033[23~"sv, {{0, 133}}},
    {"xterm", "F12", "\033[24~"sv, {{0, 134}}},
    {"xterm", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"xterm", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"xterm", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"xterm", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"xterm", "Up", "\033[A"sv, {{0, 72}}},
    {"xterm", "Down", "\033[B"sv, {{0, 80}}},
    {"xterm", "Left", "\033[D"sv, {{0, 75}}},
    {"xterm", "Right", "\033[C"sv, {{0, 77}}},
    {"xterm", "Home", "\033[H"sv, {{0, 71}}},
    {"xterm", "End", "\033[F"sv, {{0, 79}}},
    {"xterm", "Prior", "\033[5~"sv, {{0, 73}}},
    {"xterm", "Next", "\033[6~"sv, {{0, 81}}},
    {"xterm", "Insert", "\033[2~"sv, {{0, 82}}},
    {"xterm", "Delete", "\033[3~"sv, {{0, 83}}},
    {"xterm", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"xterm", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"xterm", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"xterm", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"xterm", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"xterm", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"xterm", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"xterm", "Escape", "\033"sv, {{27}}},
    {"xterm", "Return", "\015"sv, {{13}}},
    {"xterm", "Tab", "\011"sv, {{9}}},
    {"xterm", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"xterm", "BackSpace", "\177"sv, {{8}}},
    {"xterm", "space", " "sv, {{32}}},
    {"xterm", "a", "a"sv, {{97}}},
    {"xterm", "shift+a", "A"sv, {{65}}},
    {"xterm", "7", "7"sv, {{55}}},
    {"xterm", "ctrl+a", "\001"sv, {{1}}},
    {"xterm", "ctrl+e", "\005"sv, {{5}}},
    {"xterm", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"xterm", "alt+x", "\303\270"sv, {{63}}},  // 8-bit Meta: ø, not in code page 437
    {"xterm", "alt+shift+a", "\303\201"sv, {{63}}},  // 8-bit Meta: Á, not in code page 437
    {"xterm", "ctrl+alt+x", "\302\230"sv, {{63}}},  // 8-bit Meta: U+0098, not in code page 437
    {"xterm", "KP5 NumLock on", "5"sv, {{53}}},
    {"xterm", "KP1 NumLock on", "1"sv, {{49}}},
    {"xterm", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"xterm", "KP5 NumLock off", "\033[E"sv, {{0, 76}}},
    {"xterm", "KP1 NumLock off", "\033[F"sv, {{0, 79}}},
    {"xterm", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"xterm", "é", "\303\251"sv, {{130}}},
    {"xterm", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"xterm", "ctrl+Return", "\015"sv, {{13}}},  // the same byte as Enter
    {"xterm", "ctrl+Tab", "\011"sv, {{9}}},  // the same byte as Tab
    {"xterm", "ctrl+1", "1"sv, {{49}}},
    {"xterm-metasendsescape", "F1", "\033OP"sv, {{0, 59}}},
    {"xterm-metasendsescape", "F2", "\033OQ"sv, {{0, 60}}},
    {"xterm-metasendsescape", "F3", "\033OR"sv, {{0, 61}}},
    {"xterm-metasendsescape", "F4", "\033OS"sv, {{0, 62}}},
    {"xterm-metasendsescape", "F5", "\033[15~"sv, {{0, 63}}},
    {"xterm-metasendsescape", "F6", "\033[17~"sv, {{0, 64}}},
    {"xterm-metasendsescape", "F7", "\033[18~"sv, {{0, 65}}},
    {"xterm-metasendsescape", "F8", "\033[19~"sv, {{0, 66}}},
    {"xterm-metasendsescape", "F9", "\033[20~"sv, {{0, 67}}},
    {"xterm-metasendsescape", "F10", "\033[21~"sv, {{0, 68}}},
    {"xterm-metasendsescape", "F11", "\033[23~"sv, {{0, 133}}},
    {"xterm-metasendsescape", "F12", "\033[24~"sv, {{0, 134}}},
    {"xterm-metasendsescape", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"xterm-metasendsescape", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"xterm-metasendsescape", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"xterm-metasendsescape", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"xterm-metasendsescape", "Up", "\033[A"sv, {{0, 72}}},
    {"xterm-metasendsescape", "Down", "\033[B"sv, {{0, 80}}},
    {"xterm-metasendsescape", "Left", "\033[D"sv, {{0, 75}}},
    {"xterm-metasendsescape", "Right", "\033[C"sv, {{0, 77}}},
    {"xterm-metasendsescape", "Home", "\033[H"sv, {{0, 71}}},
    {"xterm-metasendsescape", "End", "\033[F"sv, {{0, 79}}},
    {"xterm-metasendsescape", "Prior", "\033[5~"sv, {{0, 73}}},
    {"xterm-metasendsescape", "Next", "\033[6~"sv, {{0, 81}}},
    {"xterm-metasendsescape", "Insert", "\033[2~"sv, {{0, 82}}},
    {"xterm-metasendsescape", "Delete", "\033[3~"sv, {{0, 83}}},
    {"xterm-metasendsescape", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"xterm-metasendsescape", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"xterm-metasendsescape", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"xterm-metasendsescape", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"xterm-metasendsescape", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"xterm-metasendsescape", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"xterm-metasendsescape", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"xterm-metasendsescape", "Escape", "\033"sv, {{27}}},
    {"xterm-metasendsescape", "Return", "\015"sv, {{13}}},
    {"xterm-metasendsescape", "Tab", "\011"sv, {{9}}},
    {"xterm-metasendsescape", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"xterm-metasendsescape", "BackSpace", "\177"sv, {{8}}},
    {"xterm-metasendsescape", "space", " "sv, {{32}}},
    {"xterm-metasendsescape", "a", "a"sv, {{97}}},
    {"xterm-metasendsescape", "shift+a", "A"sv, {{65}}},
    {"xterm-metasendsescape", "7", "7"sv, {{55}}},
    {"xterm-metasendsescape", "ctrl+a", "\001"sv, {{1}}},
    {"xterm-metasendsescape", "ctrl+e", "\005"sv, {{5}}},
    // NUL: Ctrl+2, which Ctrl+Space sends too
    {"xterm-metasendsescape", "ctrl+space", "\000"sv, {{0, 3}}},
    {"xterm-metasendsescape", "alt+x", "\033x"sv, {{0, 45}}},
    {"xterm-metasendsescape", "alt+shift+a", "\033A"sv, {{0, 30}}},
    {"xterm-metasendsescape", "ctrl+alt+x", "\033\030"sv, {{0, 45}}},
    {"xterm-metasendsescape", "KP5 NumLock on", "5"sv, {{53}}},
    {"xterm-metasendsescape", "KP1 NumLock on", "1"sv, {{49}}},
    {"xterm-metasendsescape", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"xterm-metasendsescape", "KP5 NumLock off", "\033[E"sv, {{0, 76}}},
    {"xterm-metasendsescape", "KP1 NumLock off", "\033[F"sv, {{0, 79}}},
    {"xterm-metasendsescape", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"xterm-metasendsescape", "é", "\303\251"sv, {{130}}},
    {"xterm-metasendsescape", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"xterm-metasendsescape", "ctrl+Return", "\015"sv, {{13}}},  // the same byte as Enter
    {"xterm-metasendsescape", "ctrl+Tab", "\011"sv, {{9}}},  // the same byte as Tab
    {"xterm-metasendsescape", "ctrl+1", "1"sv, {{49}}},
    {"xterm-modifyotherkeys2", "F1", "\033OP"sv, {{0, 59}}},
    {"xterm-modifyotherkeys2", "F2", "\033OQ"sv, {{0, 60}}},
    {"xterm-modifyotherkeys2", "F3", "\033OR"sv, {{0, 61}}},
    {"xterm-modifyotherkeys2", "F4", "\033OS"sv, {{0, 62}}},
    {"xterm-modifyotherkeys2", "F5", "\033[15~"sv, {{0, 63}}},
    {"xterm-modifyotherkeys2", "F6", "\033[17~"sv, {{0, 64}}},
    {"xterm-modifyotherkeys2", "F7", "\033[18~"sv, {{0, 65}}},
    {"xterm-modifyotherkeys2", "F8", "\033[19~"sv, {{0, 66}}},
    {"xterm-modifyotherkeys2", "F9", "\033[20~"sv, {{0, 67}}},
    {"xterm-modifyotherkeys2", "F10", "\033[21~"sv, {{0, 68}}},
    {"xterm-modifyotherkeys2", "F11", "\033[23~"sv, {{0, 133}}},
    {"xterm-modifyotherkeys2", "F12", "\033[24~"sv, {{0, 134}}},
    {"xterm-modifyotherkeys2", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"xterm-modifyotherkeys2", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"xterm-modifyotherkeys2", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"xterm-modifyotherkeys2", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"xterm-modifyotherkeys2", "Up", "\033[A"sv, {{0, 72}}},
    {"xterm-modifyotherkeys2", "Down", "\033[B"sv, {{0, 80}}},
    {"xterm-modifyotherkeys2", "Left", "\033[D"sv, {{0, 75}}},
    {"xterm-modifyotherkeys2", "Right", "\033[C"sv, {{0, 77}}},
    {"xterm-modifyotherkeys2", "Home", "\033[H"sv, {{0, 71}}},
    {"xterm-modifyotherkeys2", "End", "\033[F"sv, {{0, 79}}},
    {"xterm-modifyotherkeys2", "Prior", "\033[5~"sv, {{0, 73}}},
    {"xterm-modifyotherkeys2", "Next", "\033[6~"sv, {{0, 81}}},
    {"xterm-modifyotherkeys2", "Insert", "\033[2~"sv, {{0, 82}}},
    {"xterm-modifyotherkeys2", "Delete", "\033[3~"sv, {{0, 83}}},
    {"xterm-modifyotherkeys2", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"xterm-modifyotherkeys2", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"xterm-modifyotherkeys2", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"xterm-modifyotherkeys2", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"xterm-modifyotherkeys2", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"xterm-modifyotherkeys2", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"xterm-modifyotherkeys2", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"xterm-modifyotherkeys2", "Escape", "\033"sv, {{27}}},
    {"xterm-modifyotherkeys2", "Return", "\015"sv, {{13}}},
    {"xterm-modifyotherkeys2", "Tab", "\011"sv, {{9}}},
    {"xterm-modifyotherkeys2", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"xterm-modifyotherkeys2", "BackSpace", "\177"sv, {{8}}},
    {"xterm-modifyotherkeys2", "space", " "sv, {{32}}},
    {"xterm-modifyotherkeys2", "a", "a"sv, {{97}}},
    {"xterm-modifyotherkeys2", "shift+a", "\033[27;2;65~"sv, {{65}}},
    {"xterm-modifyotherkeys2", "7", "7"sv, {{55}}},
    {"xterm-modifyotherkeys2", "ctrl+a", "\033[27;5;97~"sv, {{1}}},
    {"xterm-modifyotherkeys2", "ctrl+e", "\033[27;5;101~"sv, {{5}}},
    {"xterm-modifyotherkeys2", "ctrl+space", "\033[27;5;32~"sv, {{32}}},
    {"xterm-modifyotherkeys2", "alt+x", "\033[27;3;120~"sv, {{0, 45}}},
    {"xterm-modifyotherkeys2", "alt+shift+a", "\033[27;4;65~"sv, {{0, 30}}},
    {"xterm-modifyotherkeys2", "ctrl+alt+x", "\033[27;7;120~"sv, {{0, 45}}},
    {"xterm-modifyotherkeys2", "KP5 NumLock on", "5"sv, {{53}}},
    {"xterm-modifyotherkeys2", "KP1 NumLock on", "1"sv, {{49}}},
    {"xterm-modifyotherkeys2", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"xterm-modifyotherkeys2", "KP5 NumLock off", "\033[E"sv, {{0, 76}}},
    {"xterm-modifyotherkeys2", "KP1 NumLock off", "\033[F"sv, {{0, 79}}},
    {"xterm-modifyotherkeys2", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"xterm-modifyotherkeys2", "é", "\303\251"sv, {{130}}},
    {"xterm-modifyotherkeys2", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"xterm-modifyotherkeys2", "ctrl+Return", "\033[27;5;13~"sv, {{10}}},
    {"xterm-modifyotherkeys2", "ctrl+Tab", "\033[27;5;9~"sv, {{0, 148}}},
    {"xterm-modifyotherkeys2", "ctrl+1", "\033[27;5;49~"sv, {{49}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F1", "\033OP"sv, {{0, 59}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F2", "\033OQ"sv, {{0, 60}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F3", "\033OR"sv, {{0, 61}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F4", "\033OS"sv, {{0, 62}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F5", "\033[15~"sv, {{0, 63}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F6", "\033[17~"sv, {{0, 64}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F7", "\033[18~"sv, {{0, 65}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F8", "\033[19~"sv, {{0, 66}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F9", "\033[20~"sv, {{0, 67}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F10", "\033[21~"sv, {{0, 68}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F11", "\033[23~"sv, {{0, 133}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "F12", "\033[24~"sv, {{0, 134}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Up", "\033[A"sv, {{0, 72}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Down", "\033[B"sv, {{0, 80}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Left", "\033[D"sv, {{0, 75}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Right", "\033[C"sv, {{0, 77}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Home", "\033[H"sv, {{0, 71}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "End", "\033[F"sv, {{0, 79}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Prior", "\033[5~"sv, {{0, 73}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Next", "\033[6~"sv, {{0, 81}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Insert", "\033[2~"sv, {{0, 82}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Delete", "\033[3~"sv, {{0, 83}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Escape", "\033"sv, {{27}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Return", "\015"sv, {{13}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "Tab", "\011"sv, {{9}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "BackSpace", "\177"sv, {{8}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "space", " "sv, {{32}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "a", "a"sv, {{97}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "shift+a", "\033[65;2u"sv, {{65}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "7", "7"sv, {{55}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+a", "\033[97;5u"sv, {{1}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+e", "\033[101;5u"sv, {{5}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+space", "\033[32;5u"sv, {{32}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "alt+x", "\033[120;3u"sv, {{0, 45}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "alt+shift+a", "\033[65;4u"sv, {{0, 30}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+alt+x", "\033[120;7u"sv, {{0, 45}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "KP5 NumLock on", "5"sv, {{53}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "KP1 NumLock on", "1"sv, {{49}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "KP5 NumLock off", "\033[E"sv, {{0, 76}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "KP1 NumLock off", "\033[F"sv, {{0, 79}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "é", "\303\251"sv, {{130}}},
    // 29 ~ is also rxvt's Shift+F6
    {"xterm-modifyotherkeys2-formatotherkeys1", "Menu", "\033[29~"sv, {{0, 89}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+Return", "\033[13;5u"sv, {{10}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+Tab", "\033[9;5u"sv, {{0, 148}}},
    {"xterm-modifyotherkeys2-formatotherkeys1", "ctrl+1", "\033[49;5u"sv, {{49}}},
    {"urxvt", "F1", "\033[11~"sv, {{0, 59}}},
    {"urxvt", "F2", "\033[12~"sv, {{0, 60}}},
    {"urxvt", "F3", "\033[13~"sv, {{0, 61}}},
    {"urxvt", "F4", "\033[14~"sv, {{0, 62}}},
    {"urxvt", "F5", "\033[15~"sv, {{0, 63}}},
    {"urxvt", "F6", "\033[17~"sv, {{0, 64}}},
    {"urxvt", "F7", "\033[18~"sv, {{0, 65}}},
    {"urxvt", "F8", "\033[19~"sv, {{0, 66}}},
    {"urxvt", "F9", "\033[20~"sv, {{0, 67}}},
    {"urxvt", "F10", "\033[21~"sv, {{0, 68}}},
    {"urxvt", "F11", "\033[23~"sv, {{0, 133}}},
    {"urxvt", "F12", "\033[24~"sv, {{0, 134}}},
    {"urxvt", "shift+F1", "\033[23~"sv, {{0, 133}}},  // F11's bytes: read as F11
    {"urxvt", "shift+F5", "\033[28~"sv, {{0, 88}}},
    {"urxvt", "ctrl+F5", "\033[15^"sv, {{0, 98}}},
    {"urxvt", "alt+F1", "\033\033[11~"sv, {{0, 104}}},
    {"urxvt", "Up", "\033[A"sv, {{0, 72}}},
    {"urxvt", "Down", "\033[B"sv, {{0, 80}}},
    {"urxvt", "Left", "\033[D"sv, {{0, 75}}},
    {"urxvt", "Right", "\033[C"sv, {{0, 77}}},
    {"urxvt", "Home", "\033[7~"sv, {{0, 71}}},
    {"urxvt", "End", "\033[8~"sv, {{0, 79}}},
    {"urxvt", "Prior", "\033[5~"sv, {{0, 73}}},
    {"urxvt", "Next", "\033[6~"sv, {{0, 81}}},
    {"urxvt", "Insert", "\033[2~"sv, {{0, 82}}},
    {"urxvt", "Delete", "\033[3~"sv, {{0, 83}}},
    {"urxvt", "shift+Up", "\033[a"sv, {{0, 72}}},
    {"urxvt", "ctrl+Up", "\033Oa"sv, {{0, 141}}},
    {"urxvt", "alt+Up", "\033\033[A"sv, {{0, 152}}},
    {"urxvt", "ctrl+Right", "\033Oc"sv, {{0, 116}}},
    {"urxvt", "alt+Right", "\033\033[C"sv, {{0, 157}}},
    {"urxvt", "ctrl+Home", "\033[7^"sv, {{0, 119}}},
    {"urxvt", "ctrl+Next", "\033[6^"sv, {{0, 118}}},
    {"urxvt", "Escape", "\033"sv, {{27}}},
    {"urxvt", "Return", "\015"sv, {{13}}},
    {"urxvt", "Tab", "\011"sv, {{9}}},
    {"urxvt", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"urxvt", "BackSpace", "\177"sv, {{8}}},
    {"urxvt", "space", " "sv, {{32}}},
    {"urxvt", "a", "a"sv, {{97}}},
    {"urxvt", "shift+a", "A"sv, {{65}}},
    {"urxvt", "7", "7"sv, {{55}}},
    {"urxvt", "ctrl+a", "\001"sv, {{1}}},
    {"urxvt", "ctrl+e", "\005"sv, {{5}}},
    {"urxvt", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"urxvt", "alt+x", "\033x"sv, {{0, 45}}},
    {"urxvt", "alt+shift+a", "\033A"sv, {{0, 30}}},
    {"urxvt", "ctrl+alt+x", "\033\030"sv, {{0, 45}}},
    {"urxvt", "KP5 NumLock on", "5"sv, {{53}}},
    {"urxvt", "KP1 NumLock on", "1"sv, {{49}}},
    {"urxvt", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"urxvt", "KP1 NumLock off", "\033[8~"sv, {{0, 79}}},
    {"urxvt", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"urxvt", "é", "\303\251"sv, {{130}}},
    {"urxvt", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"urxvt", "ctrl+Return", "\015"sv, {{13}}},  // the same byte as Enter
    {"urxvt", "ctrl+Tab", "\011"sv, {{9}}},  // the same byte as Tab
    {"urxvt", "ctrl+1", "1"sv, {{49}}},
    {"screen", "F1", "\033OP"sv, {{0, 59}}},
    {"screen", "F2", "\033OQ"sv, {{0, 60}}},
    {"screen", "F3", "\033OR"sv, {{0, 61}}},
    {"screen", "F4", "\033OS"sv, {{0, 62}}},
    {"screen", "F5", "\033[15~"sv, {{0, 63}}},
    {"screen", "F6", "\033[17~"sv, {{0, 64}}},
    {"screen", "F7", "\033[18~"sv, {{0, 65}}},
    {"screen", "F8", "\033[19~"sv, {{0, 66}}},
    {"screen", "F9", "\033[20~"sv, {{0, 67}}},
    {"screen", "F10", "\033[21~"sv, {{0, 68}}},
    {"screen", "F11", "\033[23~"sv, {{0, 133}}},
    {"screen", "F12", "\033[24~"sv, {{0, 134}}},
    {"screen", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"screen", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"screen", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"screen", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"screen", "Up", "\033[A"sv, {{0, 72}}},
    {"screen", "Down", "\033[B"sv, {{0, 80}}},
    {"screen", "Left", "\033[D"sv, {{0, 75}}},
    {"screen", "Right", "\033[C"sv, {{0, 77}}},
    {"screen", "Home", "\033[1~"sv, {{0, 71}}},
    {"screen", "End", "\033[4~"sv, {{0, 79}}},
    {"screen", "Prior", "\033[5~"sv, {{0, 73}}},
    {"screen", "Next", "\033[6~"sv, {{0, 81}}},
    {"screen", "Insert", "\033[2~"sv, {{0, 82}}},
    {"screen", "Delete", "\033[3~"sv, {{0, 83}}},
    {"screen", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"screen", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"screen", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"screen", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"screen", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"screen", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"screen", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"screen", "Escape", "\033"sv, {{27}}},
    {"screen", "Return", "\015"sv, {{13}}},
    {"screen", "Tab", "\011"sv, {{9}}},
    {"screen", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"screen", "BackSpace", "\177"sv, {{8}}},
    {"screen", "space", " "sv, {{32}}},
    {"screen", "a", "a"sv, {{97}}},
    {"screen", "shift+a", "A"sv, {{65}}},
    {"screen", "7", "7"sv, {{55}}},
    {"screen", "ctrl+e", "\005"sv, {{5}}},
    {"screen", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"screen", "alt+x", "\303\270"sv, {{63}}},  // 8-bit Meta: ø, not in code page 437
    {"screen", "alt+shift+a", "\303\201"sv, {{63}}},  // 8-bit Meta: Á, not in code page 437
    {"screen", "ctrl+alt+x", "\302\230"sv, {{63}}},  // 8-bit Meta: U+0098, not in code page 437
    {"screen", "KP5 NumLock on", "5"sv, {{53}}},
    {"screen", "KP1 NumLock on", "1"sv, {{49}}},
    {"screen", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"screen", "KP5 NumLock off", "\033OE"sv, {{0, 76}}},
    {"screen", "KP1 NumLock off", "\033[4~"sv, {{0, 79}}},
    {"screen", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"screen", "é", "\303\251"sv, {{130}}},
    {"screen", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"screen", "ctrl+Return", "\015"sv, {{13}}},  // the same byte as Enter
    {"screen", "ctrl+Tab", "\011"sv, {{9}}},  // the same byte as Tab
    {"screen", "ctrl+1", "1"sv, {{49}}},
    {"tmux", "F1", "\033OP"sv, {{0, 59}}},
    {"tmux", "F2", "\033OQ"sv, {{0, 60}}},
    {"tmux", "F3", "\033OR"sv, {{0, 61}}},
    {"tmux", "F4", "\033OS"sv, {{0, 62}}},
    {"tmux", "F5", "\033[15~"sv, {{0, 63}}},
    {"tmux", "F6", "\033[17~"sv, {{0, 64}}},
    {"tmux", "F7", "\033[18~"sv, {{0, 65}}},
    {"tmux", "F8", "\033[19~"sv, {{0, 66}}},
    {"tmux", "F9", "\033[20~"sv, {{0, 67}}},
    {"tmux", "F10", "\033[21~"sv, {{0, 68}}},
    {"tmux", "F11", "\033[23~"sv, {{0, 133}}},
    {"tmux", "F12", "\033[24~"sv, {{0, 134}}},
    {"tmux", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"tmux", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"tmux", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"tmux", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"tmux", "Up", "\033[A"sv, {{0, 72}}},
    {"tmux", "Down", "\033[B"sv, {{0, 80}}},
    {"tmux", "Left", "\033[D"sv, {{0, 75}}},
    {"tmux", "Right", "\033[C"sv, {{0, 77}}},
    {"tmux", "Home", "\033[1~"sv, {{0, 71}}},
    {"tmux", "End", "\033[4~"sv, {{0, 79}}},
    {"tmux", "Prior", "\033[5~"sv, {{0, 73}}},
    {"tmux", "Next", "\033[6~"sv, {{0, 81}}},
    {"tmux", "Insert", "\033[2~"sv, {{0, 82}}},
    {"tmux", "Delete", "\033[3~"sv, {{0, 83}}},
    {"tmux", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"tmux", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"tmux", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"tmux", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"tmux", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"tmux", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"tmux", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"tmux", "Escape", "\033"sv, {{27}}},
    {"tmux", "Return", "\015"sv, {{13}}},
    {"tmux", "Tab", "\011"sv, {{9}}},
    {"tmux", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"tmux", "BackSpace", "\177"sv, {{8}}},
    {"tmux", "space", " "sv, {{32}}},
    {"tmux", "a", "a"sv, {{97}}},
    {"tmux", "shift+a", "A"sv, {{65}}},
    {"tmux", "7", "7"sv, {{55}}},
    {"tmux", "ctrl+a", "\001"sv, {{1}}},
    {"tmux", "ctrl+e", "\005"sv, {{5}}},
    {"tmux", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"tmux", "alt+x", "\303\270"sv, {{63}}},  // 8-bit Meta: ø, not in code page 437
    {"tmux", "alt+shift+a", "\303\201"sv, {{63}}},  // 8-bit Meta: Á, not in code page 437
    {"tmux", "KP5 NumLock on", "5"sv, {{53}}},
    {"tmux", "KP1 NumLock on", "1"sv, {{49}}},
    {"tmux", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"tmux", "KP5 NumLock off", "\033OE"sv, {{0, 76}}},
    {"tmux", "KP1 NumLock off", "\033[4~"sv, {{0, 79}}},
    {"tmux", "KP_Enter NumLock off", "\012"sv, {{10}}},  // tmux sends a line feed
    {"tmux", "é", "\303\251"sv, {{130}}},
    {"tmux", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"tmux", "ctrl+Return", "\015"sv, {{13}}},  // the same byte as Enter
    {"tmux", "ctrl+Tab", "\011"sv, {{9}}},  // the same byte as Tab
    {"tmux", "ctrl+1", "1"sv, {{49}}},
    {"tmux-extended-keys", "F1", "\033OP"sv, {{0, 59}}},
    {"tmux-extended-keys", "F2", "\033OQ"sv, {{0, 60}}},
    {"tmux-extended-keys", "F3", "\033OR"sv, {{0, 61}}},
    {"tmux-extended-keys", "F4", "\033OS"sv, {{0, 62}}},
    {"tmux-extended-keys", "F5", "\033[15~"sv, {{0, 63}}},
    {"tmux-extended-keys", "F6", "\033[17~"sv, {{0, 64}}},
    {"tmux-extended-keys", "F7", "\033[18~"sv, {{0, 65}}},
    {"tmux-extended-keys", "F8", "\033[19~"sv, {{0, 66}}},
    {"tmux-extended-keys", "F9", "\033[20~"sv, {{0, 67}}},
    {"tmux-extended-keys", "F10", "\033[21~"sv, {{0, 68}}},
    {"tmux-extended-keys", "F11", "\033[23~"sv, {{0, 133}}},
    {"tmux-extended-keys", "F12", "\033[24~"sv, {{0, 134}}},
    {"tmux-extended-keys", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"tmux-extended-keys", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"tmux-extended-keys", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"tmux-extended-keys", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"tmux-extended-keys", "Up", "\033[A"sv, {{0, 72}}},
    {"tmux-extended-keys", "Down", "\033[B"sv, {{0, 80}}},
    {"tmux-extended-keys", "Left", "\033[D"sv, {{0, 75}}},
    {"tmux-extended-keys", "Right", "\033[C"sv, {{0, 77}}},
    {"tmux-extended-keys", "Home", "\033[1~"sv, {{0, 71}}},
    {"tmux-extended-keys", "End", "\033[4~"sv, {{0, 79}}},
    {"tmux-extended-keys", "Prior", "\033[5~"sv, {{0, 73}}},
    {"tmux-extended-keys", "Next", "\033[6~"sv, {{0, 81}}},
    {"tmux-extended-keys", "Insert", "\033[2~"sv, {{0, 82}}},
    {"tmux-extended-keys", "Delete", "\033[3~"sv, {{0, 83}}},
    {"tmux-extended-keys", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"tmux-extended-keys", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"tmux-extended-keys", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"tmux-extended-keys", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"tmux-extended-keys", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"tmux-extended-keys", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"tmux-extended-keys", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"tmux-extended-keys", "Escape", "\033"sv, {{27}}},
    {"tmux-extended-keys", "Return", "\015"sv, {{13}}},
    {"tmux-extended-keys", "Tab", "\011"sv, {{9}}},
    {"tmux-extended-keys", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"tmux-extended-keys", "BackSpace", "\177"sv, {{8}}},
    {"tmux-extended-keys", "space", " "sv, {{32}}},
    {"tmux-extended-keys", "a", "a"sv, {{97}}},
    {"tmux-extended-keys", "shift+a", "A"sv, {{65}}},
    {"tmux-extended-keys", "7", "7"sv, {{55}}},
    {"tmux-extended-keys", "ctrl+a", "\001"sv, {{1}}},
    {"tmux-extended-keys", "ctrl+e", "\005"sv, {{5}}},
    // NUL: Ctrl+2, which Ctrl+Space sends too
    {"tmux-extended-keys", "ctrl+space", "\000"sv, {{0, 3}}},
    {"tmux-extended-keys", "alt+x", "\303\270"sv, {{63}}},  // 8-bit Meta: ø, not in code page 437
    // 8-bit Meta: Á, not in code page 437
    {"tmux-extended-keys", "alt+shift+a", "\303\201"sv, {{63}}},
    {"tmux-extended-keys", "KP5 NumLock on", "5"sv, {{53}}},
    {"tmux-extended-keys", "KP1 NumLock on", "1"sv, {{49}}},
    {"tmux-extended-keys", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"tmux-extended-keys", "KP5 NumLock off", "\033OE"sv, {{0, 76}}},
    {"tmux-extended-keys", "KP1 NumLock off", "\033[4~"sv, {{0, 79}}},
    {"tmux-extended-keys", "KP_Enter NumLock off", "\012"sv, {{10}}},  // tmux sends a line feed
    {"tmux-extended-keys", "é", "\303\251"sv, {{130}}},
    {"tmux-extended-keys", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"tmux-extended-keys", "ctrl+Return", "\033[13;5u"sv, {{10}}},
    {"tmux-extended-keys", "ctrl+Tab", "\033[9;5u"sv, {{0, 148}}},
    {"tmux-extended-keys", "ctrl+1", "\033[49;5u"sv, {{49}}},
    {"kitty", "F1", "\033OP"sv, {{0, 59}}},
    {"kitty", "F2", "\033OQ"sv, {{0, 60}}},
    {"kitty", "F3", "\033OR"sv, {{0, 61}}},
    {"kitty", "F4", "\033OS"sv, {{0, 62}}},
    {"kitty", "F5", "\033[15~"sv, {{0, 63}}},
    {"kitty", "F6", "\033[17~"sv, {{0, 64}}},
    {"kitty", "F7", "\033[18~"sv, {{0, 65}}},
    {"kitty", "F8", "\033[19~"sv, {{0, 66}}},
    {"kitty", "F9", "\033[20~"sv, {{0, 67}}},
    {"kitty", "F10", "\033[21~"sv, {{0, 68}}},
    {"kitty", "F11", "\033[23~"sv, {{0, 133}}},
    {"kitty", "F12", "\033[24~"sv, {{0, 134}}},
    {"kitty", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"kitty", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"kitty", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"kitty", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"kitty", "Up", "\033[A"sv, {{0, 72}}},
    {"kitty", "Down", "\033[B"sv, {{0, 80}}},
    {"kitty", "Left", "\033[D"sv, {{0, 75}}},
    {"kitty", "Right", "\033[C"sv, {{0, 77}}},
    {"kitty", "Home", "\033[H"sv, {{0, 71}}},
    {"kitty", "End", "\033[F"sv, {{0, 79}}},
    {"kitty", "Prior", "\033[5~"sv, {{0, 73}}},
    {"kitty", "Next", "\033[6~"sv, {{0, 81}}},
    {"kitty", "Insert", "\033[2~"sv, {{0, 82}}},
    {"kitty", "Delete", "\033[3~"sv, {{0, 83}}},
    {"kitty", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"kitty", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"kitty", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"kitty", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"kitty", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"kitty", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"kitty", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"kitty", "Escape", "\033"sv, {{27}}},
    {"kitty", "Return", "\015"sv, {{13}}},
    {"kitty", "Tab", "\011"sv, {{9}}},
    {"kitty", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"kitty", "BackSpace", "\177"sv, {{8}}},
    {"kitty", "space", " "sv, {{32}}},
    {"kitty", "a", "a"sv, {{97}}},
    {"kitty", "shift+a", "A"sv, {{65}}},
    {"kitty", "7", "7"sv, {{55}}},
    {"kitty", "ctrl+a", "\001"sv, {{1}}},
    {"kitty", "ctrl+e", "\005"sv, {{5}}},
    {"kitty", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"kitty", "alt+x", "\033x"sv, {{0, 45}}},
    {"kitty", "alt+shift+a", "\033A"sv, {{0, 30}}},
    {"kitty", "ctrl+alt+x", "\033\030"sv, {{0, 45}}},
    {"kitty", "KP5 NumLock on", "5"sv, {{53}}},
    {"kitty", "KP1 NumLock on", "1"sv, {{49}}},
    {"kitty", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"kitty", "KP5 NumLock off", "\033[E"sv, {{0, 76}}},
    {"kitty", "KP1 NumLock off", "\033[F"sv, {{0, 79}}},
    {"kitty", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"kitty", "é", "\303\251"sv, {{130}}},
    {"kitty", "Menu", "\033[29~"sv, {{0, 89}}},  // 29 ~ is also rxvt's Shift+F6
    {"kitty", "ctrl+Return", "\015"sv, {{13}}},  // the same byte as Enter
    {"kitty", "ctrl+1", "1"sv, {{49}}},
    {"kitty-csi-u-1", "F1", "\033[P"sv, {{0, 59}}},
    {"kitty-csi-u-1", "F2", "\033[Q"sv, {{0, 60}}},
    {"kitty-csi-u-1", "F3", "\033[R"sv, {{0, 61}}},
    {"kitty-csi-u-1", "F4", "\033[S"sv, {{0, 62}}},
    {"kitty-csi-u-1", "F5", "\033[15~"sv, {{0, 63}}},
    {"kitty-csi-u-1", "F6", "\033[17~"sv, {{0, 64}}},
    {"kitty-csi-u-1", "F7", "\033[18~"sv, {{0, 65}}},
    {"kitty-csi-u-1", "F8", "\033[19~"sv, {{0, 66}}},
    {"kitty-csi-u-1", "F9", "\033[20~"sv, {{0, 67}}},
    {"kitty-csi-u-1", "F10", "\033[21~"sv, {{0, 68}}},
    {"kitty-csi-u-1", "F11", "\033[23~"sv, {{0, 133}}},
    {"kitty-csi-u-1", "F12", "\033[24~"sv, {{0, 134}}},
    {"kitty-csi-u-1", "shift+F1", "\033[1;2P"sv, {{0, 84}}},
    {"kitty-csi-u-1", "shift+F5", "\033[15;2~"sv, {{0, 88}}},
    {"kitty-csi-u-1", "ctrl+F5", "\033[15;5~"sv, {{0, 98}}},
    {"kitty-csi-u-1", "alt+F1", "\033[1;3P"sv, {{0, 104}}},
    {"kitty-csi-u-1", "Up", "\033[A"sv, {{0, 72}}},
    {"kitty-csi-u-1", "Down", "\033[B"sv, {{0, 80}}},
    {"kitty-csi-u-1", "Left", "\033[D"sv, {{0, 75}}},
    {"kitty-csi-u-1", "Right", "\033[C"sv, {{0, 77}}},
    {"kitty-csi-u-1", "Home", "\033[H"sv, {{0, 71}}},
    {"kitty-csi-u-1", "End", "\033[F"sv, {{0, 79}}},
    {"kitty-csi-u-1", "Prior", "\033[5~"sv, {{0, 73}}},
    {"kitty-csi-u-1", "Next", "\033[6~"sv, {{0, 81}}},
    {"kitty-csi-u-1", "Insert", "\033[2~"sv, {{0, 82}}},
    {"kitty-csi-u-1", "Delete", "\033[3~"sv, {{0, 83}}},
    {"kitty-csi-u-1", "shift+Up", "\033[1;2A"sv, {{0, 72}}},
    {"kitty-csi-u-1", "ctrl+Up", "\033[1;5A"sv, {{0, 141}}},
    {"kitty-csi-u-1", "alt+Up", "\033[1;3A"sv, {{0, 152}}},
    {"kitty-csi-u-1", "ctrl+Right", "\033[1;5C"sv, {{0, 116}}},
    {"kitty-csi-u-1", "alt+Right", "\033[1;3C"sv, {{0, 157}}},
    {"kitty-csi-u-1", "ctrl+Home", "\033[1;5H"sv, {{0, 119}}},
    {"kitty-csi-u-1", "ctrl+Next", "\033[6;5~"sv, {{0, 118}}},
    {"kitty-csi-u-1", "Escape", "\033[27u"sv, {{27}}},
    {"kitty-csi-u-1", "Return", "\015"sv, {{13}}},
    {"kitty-csi-u-1", "Tab", "\011"sv, {{9}}},
    {"kitty-csi-u-1", "shift+Tab", "\033[9;2u"sv, {{0, 15}}},
    {"kitty-csi-u-1", "BackSpace", "\177"sv, {{8}}},
    {"kitty-csi-u-1", "space", " "sv, {{32}}},
    {"kitty-csi-u-1", "a", "a"sv, {{97}}},
    {"kitty-csi-u-1", "shift+a", "A"sv, {{65}}},
    {"kitty-csi-u-1", "7", "7"sv, {{55}}},
    {"kitty-csi-u-1", "ctrl+a", "\033[97;5u"sv, {{1}}},
    {"kitty-csi-u-1", "ctrl+e", "\033[101;5u"sv, {{5}}},
    {"kitty-csi-u-1", "ctrl+space", "\033[32;5u"sv, {{32}}},
    {"kitty-csi-u-1", "alt+x", "\033[120;3u"sv, {{0, 45}}},
    {"kitty-csi-u-1", "alt+shift+a", "\033[97;4u"sv, {{0, 30}}},
    {"kitty-csi-u-1", "ctrl+alt+x", "\033[120;7u"sv, {{0, 45}}},
    {"kitty-csi-u-1", "KP5 NumLock on", "5"sv, {{53}}},
    {"kitty-csi-u-1", "KP1 NumLock on", "1"sv, {{49}}},
    {"kitty-csi-u-1", "KP_Enter NumLock on", "\033[57414;129u"sv, {{13}}},
    {"kitty-csi-u-1", "KP5 NumLock off", "\033[E"sv, {{0, 76}}},
    {"kitty-csi-u-1", "KP1 NumLock off", "\033[57424u"sv, {{0, 79}}},
    {"kitty-csi-u-1", "KP_Enter NumLock off", "\033[57414u"sv, {{13}}},
    {"kitty-csi-u-1", "é", "\303\251"sv, {{130}}},
    {"kitty-csi-u-1", "Menu", "\033[57363u"sv, {{'?'}}},  // a key the PC lacks
    {"kitty-csi-u-1", "ctrl+Return", "\033[13;5u"sv, {{10}}},
    {"kitty-csi-u-1", "ctrl+1", "\033[49;5u"sv, {{49}}},
    {"kitty-csi-u-11", "F1", "\033[P\033[1;1:3P"sv, {{0, 59}}},
    {"kitty-csi-u-11", "F2", "\033[Q\033[1;1:3Q"sv, {{0, 60}}},
    {"kitty-csi-u-11", "F3", "\033[R\033[1;1:3R"sv, {{0, 61}}},
    {"kitty-csi-u-11", "F4", "\033[S\033[1;1:3S"sv, {{0, 62}}},
    {"kitty-csi-u-11", "F5", "\033[15~\033[15;1:3~"sv, {{0, 63}}},
    {"kitty-csi-u-11", "F6", "\033[17~\033[17;1:3~"sv, {{0, 64}}},
    {"kitty-csi-u-11", "F7", "\033[18~\033[18;1:3~"sv, {{0, 65}}},
    {"kitty-csi-u-11", "F8", "\033[19~\033[19;1:3~"sv, {{0, 66}}},
    {"kitty-csi-u-11", "F9", "\033[20~\033[20;1:3~"sv, {{0, 67}}},
    {"kitty-csi-u-11", "F10", "\033[21~\033[21;1:3~"sv, {{0, 68}}},
    {"kitty-csi-u-11", "F11", "\033[23~\033[23;1:3~"sv, {{0, 133}}},
    {"kitty-csi-u-11", "F12", "\033[24~\033[24;1:3~"sv, {{0, 134}}},
    {"kitty-csi-u-11", "shift+F1", "\033[57441u\033[1;2P\033[57441;2:3u\033[1;1:3P"sv, {{0, 84}}},
    {"kitty-csi-u-11", "shift+F5", "\033[57441u\033[15;2~\033[57441;2:3u\033[15;1:3~"sv, {{0, 88}}},
    {"kitty-csi-u-11", "ctrl+F5", "\033[57442u\033[15;5~\033[57442;5:3u\033[15;1:3~"sv, {{0, 98}}},
    {"kitty-csi-u-11", "alt+F1", "\033[57443u\033[1;3P\033[57443;3:3u\033[1;1:3P"sv, {{0, 104}}},
    {"kitty-csi-u-11", "Up", "\033[A\033[1;1:3A"sv, {{0, 72}}},
    {"kitty-csi-u-11", "Down", "\033[B\033[1;1:3B"sv, {{0, 80}}},
    {"kitty-csi-u-11", "Left", "\033[D\033[1;1:3D"sv, {{0, 75}}},
    {"kitty-csi-u-11", "Right", "\033[C\033[1;1:3C"sv, {{0, 77}}},
    {"kitty-csi-u-11", "Home", "\033[H\033[1;1:3H"sv, {{0, 71}}},
    {"kitty-csi-u-11", "End", "\033[F\033[1;1:3F"sv, {{0, 79}}},
    {"kitty-csi-u-11", "Prior", "\033[5~\033[5;1:3~"sv, {{0, 73}}},
    {"kitty-csi-u-11", "Next", "\033[6~\033[6;1:3~"sv, {{0, 81}}},
    {"kitty-csi-u-11", "Insert", "\033[2~\033[2;1:3~"sv, {{0, 82}}},
    {"kitty-csi-u-11", "Delete", "\033[3~\033[3;1:3~"sv, {{0, 83}}},
    {"kitty-csi-u-11", "shift+Up", "\033[57441u\033[1;2A\033[57441;2:3u\033[1;1:3A"sv, {{0, 72}}},
    {"kitty-csi-u-11", "ctrl+Up", "\033[57442u\033[1;5A\033[57442;5:3u\033[1;1:3A"sv, {{0, 141}}},
    {"kitty-csi-u-11", "alt+Up", "\033[57443u\033[1;3A\033[57443;3:3u\033[1;1:3A"sv, {{0, 152}}},
    {"kitty-csi-u-11", "ctrl+Right",
      "\033[57442u\033[1;5C\033[57442;5:3u\033[1;1:3C"sv, {{0, 116}}},
    {"kitty-csi-u-11", "alt+Right", "\033[57443u\033[1;3C\033[57443;3:3u\033[1;1:3C"sv, {{0, 157}}},
    {"kitty-csi-u-11", "ctrl+Home", "\033[57442u\033[1;5H\033[57442;5:3u\033[1;1:3H"sv, {{0, 119}}},
    {"kitty-csi-u-11", "ctrl+Next", "\033[57442u\033[6;5~\033[57442;5:3u\033[6;1:3~"sv, {{0, 118}}},
    {"kitty-csi-u-11", "Escape", "\033[27u\033[27;1:3u"sv, {{27}}},
    {"kitty-csi-u-11", "Return", "\033[13u\033[13;1:3u"sv, {{13}}},
    {"kitty-csi-u-11", "Tab", "\033[9u\033[9;1:3u"sv, {{9}}},
    {"kitty-csi-u-11", "shift+Tab", "\033[57441u\033[9;2u\033[57441;2:3u\033[9;1:3u"sv, {{0, 15}}},
    {"kitty-csi-u-11", "BackSpace", "\033[127u\033[127;1:3u"sv, {{8}}},
    {"kitty-csi-u-11", "space", "\033[32u\033[32;1:3u"sv, {{32}}},
    {"kitty-csi-u-11", "a", "\033[97u\033[97;1:3u"sv, {{97}}},
    {"kitty-csi-u-11", "shift+a", "\033[57441u\033[97;2u\033[57441;2:3u\033[97;1:3u"sv, {{65}}},
    {"kitty-csi-u-11", "7", "\033[55u\033[55;1:3u"sv, {{55}}},
    {"kitty-csi-u-11", "ctrl+a", "\033[57442u\033[97;5u\033[57442;5:3u\033[97;1:3u"sv, {{1}}},
    {"kitty-csi-u-11", "ctrl+e", "\033[57442u\033[101;5u\033[57442;5:3u\033[101;1:3u"sv, {{5}}},
    {"kitty-csi-u-11", "ctrl+space", "\033[57442u\033[32;5u\033[57442;5:3u\033[32;1:3u"sv, {{32}}},
    {"kitty-csi-u-11", "alt+x", "\033[57443u\033[120;3u\033[57443;3:3u\033[120;1:3u"sv, {{0, 45}}},
    {"kitty-csi-u-11", "alt+shift+a",
      "\033[57443u\033[57441;3u\033[97;4u\033[57441;4:3u\033[57443;3:3u\033[97;1:3u"sv, {{0, 30}}},
    {"kitty-csi-u-11", "ctrl+alt+x",
      "\033[57442u\033[57443;5u\033[120;7u\033[57442;7:3u\033[57443;3:3u\033[120;1:3u"sv,
      {{0, 45}}},
    // a lock key gives the PC no code
    {"kitty-csi-u-11", "NumLock on", "\033[57360u\033[57360;129:3u"sv, {}},
    {"kitty-csi-u-11", "KP5 NumLock on", "\033[57404;129u\033[57404;129:3u"sv, {{53}}},
    {"kitty-csi-u-11", "KP1 NumLock on", "\033[57400;129u\033[57400;129:3u"sv, {{49}}},
    {"kitty-csi-u-11", "KP_Enter NumLock on", "\033[57414;129u\033[57414;129:3u"sv, {{13}}},
    // a lock key gives the PC no code
    {"kitty-csi-u-11", "NumLock off", "\033[57360;129u\033[57360;129:3u"sv, {}},
    {"kitty-csi-u-11", "KP5 NumLock off", "\033[E\033[1;1:3E"sv, {{0, 76}}},
    {"kitty-csi-u-11", "KP1 NumLock off", "\033[57424u\033[57424;1:3u"sv, {{0, 79}}},
    {"kitty-csi-u-11", "KP_Enter NumLock off", "\033[57414u\033[57414;1:3u"sv, {{13}}},
    {"kitty-csi-u-11", "é", "\033[233u"sv, {{130}}},
    {"kitty-csi-u-11", "Menu", "\033[57363u\033[57363;1:3u"sv, {{'?'}}},  // a key the PC lacks
    {"kitty-csi-u-11", "ctrl+Return", "\033[57442u\033[13;5u\033[57442;5:3u\033[13;1:3u"sv, {{10}}},
    // only Ctrl reached the program
    {"kitty-csi-u-11", "ctrl+Tab", "\033[57442u\033[57442;5:3u"sv, {}},
    {"kitty-csi-u-11", "ctrl+1", "\033[57442u\033[49;5u\033[57442;5:3u\033[49;1:3u"sv, {{49}}},
    {"linux-vt", "F1", "\033[[A"sv, {{0, 59}}},
    {"linux-vt", "F2", "\033[[B"sv, {{0, 60}}},
    {"linux-vt", "F3", "\033[[C"sv, {{0, 61}}},
    {"linux-vt", "F4", "\033[[D"sv, {{0, 62}}},
    {"linux-vt", "F5", "\033[[E"sv, {{0, 63}}},
    {"linux-vt", "F6", "\033[17~"sv, {{0, 64}}},
    {"linux-vt", "F7", "\033[18~"sv, {{0, 65}}},
    {"linux-vt", "F8", "\033[19~"sv, {{0, 66}}},
    {"linux-vt", "F9", "\033[20~"sv, {{0, 67}}},
    {"linux-vt", "F10", "\033[21~"sv, {{0, 68}}},
    {"linux-vt", "F11", "\033[23~"sv, {{0, 133}}},
    {"linux-vt", "F12", "\033[24~"sv, {{0, 134}}},
    // F11's bytes, read as F11 (the PC's Shift+F1: 0, 84)
    {"linux-vt", "shift+F1", "\033[23~"sv, {{0, 133}}},
    // F12's bytes, read as F12 (the PC's Shift+F2: 0, 85)
    {"linux-vt", "shift+F2", "\033[24~"sv, {{0, 134}}},
    {"linux-vt", "shift+F3", "\033[25~"sv, {{0, 86}}},
    {"linux-vt", "shift+F4", "\033[26~"sv, {{0, 87}}},
    {"linux-vt", "shift+F5", "\033[28~"sv, {{0, 88}}},
    {"linux-vt", "shift+F6", "\033[29~"sv, {{0, 89}}},
    {"linux-vt", "shift+F7", "\033[31~"sv, {{0, 90}}},
    {"linux-vt", "shift+F8", "\033[32~"sv, {{0, 91}}},
    {"linux-vt", "shift+F9", "\033[33~"sv, {{0, 92}}},
    {"linux-vt", "shift+F10", "\033[34~"sv, {{0, 93}}},
    // F11's bytes, read as F11 (the PC's Shift+F11: 0, 135)
    {"linux-vt", "shift+F11", "\033[23~"sv, {{0, 133}}},
    // F12's bytes, read as F12 (the PC's Shift+F12: 0, 136)
    {"linux-vt", "shift+F12", "\033[24~"sv, {{0, 134}}},
    // F1's bytes, read as F1 (the PC's Ctrl+F1: 0, 94)
    {"linux-vt", "ctrl+F1", "\033[[A"sv, {{0, 59}}},
    // F2's bytes, read as F2 (the PC's Ctrl+F2: 0, 95)
    {"linux-vt", "ctrl+F2", "\033[[B"sv, {{0, 60}}},
    // F3's bytes, read as F3 (the PC's Ctrl+F3: 0, 96)
    {"linux-vt", "ctrl+F3", "\033[[C"sv, {{0, 61}}},
    // F4's bytes, read as F4 (the PC's Ctrl+F4: 0, 97)
    {"linux-vt", "ctrl+F4", "\033[[D"sv, {{0, 62}}},
    // F5's bytes, read as F5 (the PC's Ctrl+F5: 0, 98)
    {"linux-vt", "ctrl+F5", "\033[[E"sv, {{0, 63}}},
    // F6's bytes, read as F6 (the PC's Ctrl+F6: 0, 99)
    {"linux-vt", "ctrl+F6", "\033[17~"sv, {{0, 64}}},
    // F7's bytes, read as F7 (the PC's Ctrl+F7: 0, 100)
    {"linux-vt", "ctrl+F7", "\033[18~"sv, {{0, 65}}},
    // F8's bytes, read as F8 (the PC's Ctrl+F8: 0, 101)
    {"linux-vt", "ctrl+F8", "\033[19~"sv, {{0, 66}}},
    // F9's bytes, read as F9 (the PC's Ctrl+F9: 0, 102)
    {"linux-vt", "ctrl+F9", "\033[20~"sv, {{0, 67}}},
    // F10's bytes, read as F10 (the PC's Ctrl+F10: 0, 103)
    {"linux-vt", "ctrl+F10", "\033[21~"sv, {{0, 68}}},
    // F11's bytes, read as F11 (the PC's Ctrl+F11: 0, 137)
    {"linux-vt", "ctrl+F11", "\033[23~"sv, {{0, 133}}},
    // F12's bytes, read as F12 (the PC's Ctrl+F12: 0, 138)
    {"linux-vt", "ctrl+F12", "\033[24~"sv, {{0, 134}}},
    {"linux-vt", "Up", "\033[A"sv, {{0, 72}}},
    {"linux-vt", "Down", "\033[B"sv, {{0, 80}}},
    {"linux-vt", "Left", "\033[D"sv, {{0, 75}}},
    {"linux-vt", "Right", "\033[C"sv, {{0, 77}}},
    {"linux-vt", "Home", "\033[1~"sv, {{0, 71}}},
    {"linux-vt", "End", "\033[4~"sv, {{0, 79}}},
    {"linux-vt", "Insert", "\033[2~"sv, {{0, 82}}},
    {"linux-vt", "Delete", "\033[3~"sv, {{0, 83}}},
    {"linux-vt", "Prior", "\033[5~"sv, {{0, 73}}},
    {"linux-vt", "Next", "\033[6~"sv, {{0, 81}}},
    {"linux-vt", "shift+Up", "\033[A"sv, {{0, 72}}},
    {"linux-vt", "shift+Down", "\033[B"sv, {{0, 80}}},
    {"linux-vt", "shift+Left", "\033[D"sv, {{0, 75}}},
    {"linux-vt", "shift+Right", "\033[C"sv, {{0, 77}}},
    {"linux-vt", "shift+Home", "\033[1~"sv, {{0, 71}}},
    {"linux-vt", "shift+End", "\033[4~"sv, {{0, 79}}},
    {"linux-vt", "shift+Insert", "\033[2~"sv, {{0, 82}}},
    {"linux-vt", "shift+Delete", "\033[3~"sv, {{0, 83}}},
    // Up's bytes, read as Up (the PC's Ctrl+Up: 0, 141)
    {"linux-vt", "ctrl+Up", "\033[A"sv, {{0, 72}}},
    // Down's bytes, read as Down (the PC's Ctrl+Down: 0, 145)
    {"linux-vt", "ctrl+Down", "\033[B"sv, {{0, 80}}},
    // Left's bytes, read as Left (the PC's Ctrl+Left: 0, 115)
    {"linux-vt", "ctrl+Left", "\033[D"sv, {{0, 75}}},
    // Right's bytes, read as Right (the PC's Ctrl+Right: 0, 116)
    {"linux-vt", "ctrl+Right", "\033[C"sv, {{0, 77}}},
    // Home's bytes, read as Home (the PC's Ctrl+Home: 0, 119)
    {"linux-vt", "ctrl+Home", "\033[1~"sv, {{0, 71}}},
    // End's bytes, read as End (the PC's Ctrl+End: 0, 117)
    {"linux-vt", "ctrl+End", "\033[4~"sv, {{0, 79}}},
    // Insert's bytes, read as Insert (the PC's Ctrl+Insert: 0, 146)
    {"linux-vt", "ctrl+Insert", "\033[2~"sv, {{0, 82}}},
    // Delete's bytes, read as Delete (the PC's Ctrl+Delete: 0, 147)
    {"linux-vt", "ctrl+Delete", "\033[3~"sv, {{0, 83}}},
    // PgUp's bytes, read as PgUp (the PC's Ctrl+PgUp: 0, 132)
    {"linux-vt", "ctrl+Prior", "\033[5~"sv, {{0, 73}}},
    // PgDn's bytes, read as PgDn (the PC's Ctrl+PgDn: 0, 118)
    {"linux-vt", "ctrl+Next", "\033[6~"sv, {{0, 81}}},
    // Up's bytes, read as Up (the PC's Alt+Up: 0, 152)
    {"linux-vt", "alt+Up", "\033[A"sv, {{0, 72}}},
    // Down's bytes, read as Down (the PC's Alt+Down: 0, 160)
    {"linux-vt", "alt+Down", "\033[B"sv, {{0, 80}}},
    // Home's bytes, read as Home (the PC's Alt+Home: 0, 151)
    {"linux-vt", "alt+Home", "\033[1~"sv, {{0, 71}}},
    // End's bytes, read as End (the PC's Alt+End: 0, 159)
    {"linux-vt", "alt+End", "\033[4~"sv, {{0, 79}}},
    // Insert's bytes, read as Insert (the PC's Alt+Insert: 0, 162)
    {"linux-vt", "alt+Insert", "\033[2~"sv, {{0, 82}}},
    // Delete's bytes, read as Delete (the PC's Alt+Delete: 0, 163)
    {"linux-vt", "alt+Delete", "\033[3~"sv, {{0, 83}}},
    // PgUp's bytes, read as PgUp (the PC's Alt+PgUp: 0, 153)
    {"linux-vt", "alt+Prior", "\033[5~"sv, {{0, 73}}},
    // PgDn's bytes, read as PgDn (the PC's Alt+PgDn: 0, 161)
    {"linux-vt", "alt+Next", "\033[6~"sv, {{0, 81}}},
    {"linux-vt", "Escape", "\033"sv, {{27}}},
    {"linux-vt", "Return", "\015"sv, {{13}}},
    {"linux-vt", "Tab", "\011"sv, {{9}}},
    {"linux-vt", "BackSpace", "\177"sv, {{8}}},
    {"linux-vt", "space", " "sv, {{32}}},
    {"linux-vt", "shift+Escape", "\033"sv, {{27}}},
    {"linux-vt", "shift+Return", "\015"sv, {{13}}},
    // Tab's byte, read as Tab (the PC's Shift+Tab: 0, 15)
    {"linux-vt", "shift+Tab", "\011"sv, {{9}}},
    {"linux-vt", "shift+BackSpace", "\177"sv, {{8}}},
    {"linux-vt", "shift+space", " "sv, {{32}}},
    // Enter's byte, read as Enter (the PC's Ctrl+Enter: 10)
    {"linux-vt", "ctrl+Return", "\015"sv, {{13}}},
    // BS, which some terminals send for Backspace, read as Backspace (the PC's Ctrl+Backspace: 127)
    {"linux-vt", "ctrl+BackSpace", "\010"sv, {{8}}},
    {"linux-vt", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"linux-vt", "alt+Escape", "\033\033"sv, {{0, 1}}},
    {"linux-vt", "alt+Return", "\033\015"sv, {{0, 28}}},
    {"linux-vt", "alt+Tab", "\033\011"sv, {{0, 165}}},
    {"linux-vt", "alt+BackSpace", "\033\177"sv, {{0, 14}}},
    {"linux-vt", "alt+space", "\033 "sv, {{32}}},
    {"linux-vt", "a", "a"sv, {{97}}},
    {"linux-vt", "shift+a", "A"sv, {{65}}},
    {"linux-vt", "0", "0"sv, {{48}}},
    {"linux-vt", "1", "1"sv, {{49}}},
    {"linux-vt", "2", "2"sv, {{50}}},
    {"linux-vt", "3", "3"sv, {{51}}},
    {"linux-vt", "4", "4"sv, {{52}}},
    {"linux-vt", "5", "5"sv, {{53}}},
    {"linux-vt", "6", "6"sv, {{54}}},
    {"linux-vt", "7", "7"sv, {{55}}},
    {"linux-vt", "8", "8"sv, {{56}}},
    {"linux-vt", "9", "9"sv, {{57}}},
    {"linux-vt", "ctrl+a", "\001"sv, {{1}}},
    {"linux-vt", "ctrl+e", "\005"sv, {{5}}},
    {"linux-vt", "ctrl+z", "\032"sv, {{26}}},
    {"linux-vt", "ctrl+c", "\003"sv, {kBreakKey}},
    {"linux-vt", "alt+a", "\033a"sv, {{0, 30}}},
    {"linux-vt", "alt+x", "\033x"sv, {{0, 45}}},
    {"linux-vt", "ctrl+alt+x", "\033\030"sv, {{0, 45}}},
    {"linux-vt", "alt+1", "\0331"sv, {{0, 120}}},
    {"linux-vt", "ctrl+2", "\000"sv, {{0, 3}}},
    {"linux-vt", "ctrl+6", "\036"sv, {{30}}},
    {"linux-vt", "KP7 NumLock off", "\033[1~"sv, {{0, 71}}},
    {"linux-vt", "KP8 NumLock off", "\033[A"sv, {{0, 72}}},
    {"linux-vt", "KP9 NumLock off", "\033[5~"sv, {{0, 73}}},
    {"linux-vt", "KP4 NumLock off", "\033[D"sv, {{0, 75}}},
    {"linux-vt", "KP5 NumLock off", "\033[G"sv, {{0, 76}}},
    {"linux-vt", "KP6 NumLock off", "\033[C"sv, {{0, 77}}},
    {"linux-vt", "KP1 NumLock off", "\033[4~"sv, {{0, 79}}},
    {"linux-vt", "KP2 NumLock off", "\033[B"sv, {{0, 80}}},
    {"linux-vt", "KP3 NumLock off", "\033[6~"sv, {{0, 81}}},
    {"linux-vt", "KP0 NumLock off", "\033[2~"sv, {{0, 82}}},
    {"linux-vt", "KP_Decimal NumLock off", "\033[3~"sv, {{0, 83}}},
    {"linux-vt", "KP_Divide NumLock off", "/"sv, {{47}}},
    {"linux-vt", "KP_Multiply NumLock off", "*"sv, {{42}}},
    {"linux-vt", "KP_Subtract NumLock off", "-"sv, {{45}}},
    {"linux-vt", "KP_Add NumLock off", "+"sv, {{43}}},
    {"linux-vt", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"linux-vt", "KP7 NumLock on", "7"sv, {{55}}},
    {"linux-vt", "KP8 NumLock on", "8"sv, {{56}}},
    {"linux-vt", "KP9 NumLock on", "9"sv, {{57}}},
    {"linux-vt", "KP4 NumLock on", "4"sv, {{52}}},
    {"linux-vt", "KP5 NumLock on", "5"sv, {{53}}},
    {"linux-vt", "KP6 NumLock on", "6"sv, {{54}}},
    {"linux-vt", "KP1 NumLock on", "1"sv, {{49}}},
    {"linux-vt", "KP2 NumLock on", "2"sv, {{50}}},
    {"linux-vt", "KP3 NumLock on", "3"sv, {{51}}},
    {"linux-vt", "KP0 NumLock on", "0"sv, {{48}}},
    {"linux-vt", "KP_Decimal NumLock on", "."sv, {{46}}},
    {"linux-vt", "KP_Divide NumLock on", "/"sv, {{47}}},
    {"linux-vt", "KP_Multiply NumLock on", "*"sv, {{42}}},
    {"linux-vt", "KP_Subtract NumLock on", "-"sv, {{45}}},
    {"linux-vt", "KP_Add NumLock on", "+"sv, {{43}}},
    {"linux-vt", "KP_Enter NumLock on", "\015"sv, {{13}}},
    {"pterm", "F1", "\033[11~"sv, {{0, 59}}},
    {"pterm", "F2", "\033[12~"sv, {{0, 60}}},
    {"pterm", "F3", "\033[13~"sv, {{0, 61}}},
    {"pterm", "F4", "\033[14~"sv, {{0, 62}}},
    {"pterm", "F5", "\033[15~"sv, {{0, 63}}},
    {"pterm", "F6", "\033[17~"sv, {{0, 64}}},
    {"pterm", "F7", "\033[18~"sv, {{0, 65}}},
    {"pterm", "F8", "\033[19~"sv, {{0, 66}}},
    {"pterm", "F9", "\033[20~"sv, {{0, 67}}},
    {"pterm", "F10", "\033[21~"sv, {{0, 68}}},
    {"pterm", "F11", "\033[23~"sv, {{0, 133}}},
    {"pterm", "F12", "\033[24~"sv, {{0, 134}}},
    // F11's bytes, read as F11 (the PC's Shift+F1: 0, 84)
    {"pterm", "shift+F1", "\033[23~"sv, {{0, 133}}},
    // F12's bytes, read as F12 (the PC's Shift+F2: 0, 85)
    {"pterm", "shift+F2", "\033[24~"sv, {{0, 134}}},
    {"pterm", "shift+F3", "\033[25~"sv, {{0, 86}}},
    {"pterm", "shift+F4", "\033[26~"sv, {{0, 87}}},
    {"pterm", "shift+F5", "\033[28~"sv, {{0, 88}}},
    {"pterm", "shift+F6", "\033[29~"sv, {{0, 89}}},
    {"pterm", "shift+F7", "\033[31~"sv, {{0, 90}}},
    {"pterm", "shift+F8", "\033[32~"sv, {{0, 91}}},
    {"pterm", "shift+F9", "\033[33~"sv, {{0, 92}}},
    {"pterm", "shift+F10", "\033[34~"sv, {{0, 93}}},
    // F11's bytes, read as F11 (the PC's Shift+F11: 0, 135)
    {"pterm", "shift+F11", "\033[23~"sv, {{0, 133}}},
    // F12's bytes, read as F12 (the PC's Shift+F12: 0, 136)
    {"pterm", "shift+F12", "\033[24~"sv, {{0, 134}}},
    // F1's bytes, read as F1 (the PC's Ctrl+F1: 0, 94)
    {"pterm", "ctrl+F1", "\033[11~"sv, {{0, 59}}},
    // F2's bytes, read as F2 (the PC's Ctrl+F2: 0, 95)
    {"pterm", "ctrl+F2", "\033[12~"sv, {{0, 60}}},
    // F3's bytes, read as F3 (the PC's Ctrl+F3: 0, 96)
    {"pterm", "ctrl+F3", "\033[13~"sv, {{0, 61}}},
    // F4's bytes, read as F4 (the PC's Ctrl+F4: 0, 97)
    {"pterm", "ctrl+F4", "\033[14~"sv, {{0, 62}}},
    // F5's bytes, read as F5 (the PC's Ctrl+F5: 0, 98)
    {"pterm", "ctrl+F5", "\033[15~"sv, {{0, 63}}},
    // F6's bytes, read as F6 (the PC's Ctrl+F6: 0, 99)
    {"pterm", "ctrl+F6", "\033[17~"sv, {{0, 64}}},
    // F7's bytes, read as F7 (the PC's Ctrl+F7: 0, 100)
    {"pterm", "ctrl+F7", "\033[18~"sv, {{0, 65}}},
    // F8's bytes, read as F8 (the PC's Ctrl+F8: 0, 101)
    {"pterm", "ctrl+F8", "\033[19~"sv, {{0, 66}}},
    // F9's bytes, read as F9 (the PC's Ctrl+F9: 0, 102)
    {"pterm", "ctrl+F9", "\033[20~"sv, {{0, 67}}},
    // F10's bytes, read as F10 (the PC's Ctrl+F10: 0, 103)
    {"pterm", "ctrl+F10", "\033[21~"sv, {{0, 68}}},
    // F11's bytes, read as F11 (the PC's Ctrl+F11: 0, 137)
    {"pterm", "ctrl+F11", "\033[23~"sv, {{0, 133}}},
    // F12's bytes, read as F12 (the PC's Ctrl+F12: 0, 138)
    {"pterm", "ctrl+F12", "\033[24~"sv, {{0, 134}}},
    {"pterm", "alt+F1", "\033\033[11~"sv, {{0, 104}}},
    {"pterm", "alt+F2", "\033\033[12~"sv, {{0, 105}}},
    {"pterm", "alt+F3", "\033\033[13~"sv, {{0, 106}}},
    {"pterm", "alt+F4", "\033\033[14~"sv, {{0, 107}}},
    {"pterm", "alt+F5", "\033\033[15~"sv, {{0, 108}}},
    {"pterm", "alt+F6", "\033\033[17~"sv, {{0, 109}}},
    {"pterm", "alt+F7", "\033\033[18~"sv, {{0, 110}}},
    {"pterm", "alt+F8", "\033\033[19~"sv, {{0, 111}}},
    {"pterm", "alt+F9", "\033\033[20~"sv, {{0, 112}}},
    {"pterm", "alt+F10", "\033\033[21~"sv, {{0, 113}}},
    {"pterm", "alt+F11", "\033\033[23~"sv, {{0, 139}}},
    {"pterm", "alt+F12", "\033\033[24~"sv, {{0, 140}}},
    {"pterm", "Up", "\033[A"sv, {{0, 72}}},
    {"pterm", "Down", "\033[B"sv, {{0, 80}}},
    {"pterm", "Left", "\033[D"sv, {{0, 75}}},
    {"pterm", "Right", "\033[C"sv, {{0, 77}}},
    {"pterm", "Home", "\033[1~"sv, {{0, 71}}},
    {"pterm", "End", "\033[4~"sv, {{0, 79}}},
    {"pterm", "Insert", "\033[2~"sv, {{0, 82}}},
    {"pterm", "Delete", "\033[3~"sv, {{0, 83}}},
    {"pterm", "Prior", "\033[5~"sv, {{0, 73}}},
    {"pterm", "Next", "\033[6~"sv, {{0, 81}}},
    {"pterm", "shift+Up", "\033[A"sv, {{0, 72}}},
    {"pterm", "shift+Down", "\033[B"sv, {{0, 80}}},
    {"pterm", "shift+Left", "\033[D"sv, {{0, 75}}},
    {"pterm", "shift+Right", "\033[C"sv, {{0, 77}}},
    {"pterm", "shift+Home", "\033[1~"sv, {{0, 71}}},
    {"pterm", "shift+End", "\033[4~"sv, {{0, 79}}},
    {"pterm", "shift+Delete", "\033[3~"sv, {{0, 83}}},
    // the cursor keys' other form, read as Up (the PC's Ctrl+Up: 0, 141)
    {"pterm", "ctrl+Up", "\033OA"sv, {{0, 72}}},
    // the cursor keys' other form, read as Down (the PC's Ctrl+Down: 0, 145)
    {"pterm", "ctrl+Down", "\033OB"sv, {{0, 80}}},
    // the cursor keys' other form, read as Left (the PC's Ctrl+Left: 0, 115)
    {"pterm", "ctrl+Left", "\033OD"sv, {{0, 75}}},
    // the cursor keys' other form, read as Right (the PC's Ctrl+Right: 0, 116)
    {"pterm", "ctrl+Right", "\033OC"sv, {{0, 77}}},
    // Backspace's byte, read as Backspace (the PC's Ctrl+Delete: 0, 147)
    {"pterm", "ctrl+Delete", "\177"sv, {{8}}},
    {"pterm", "alt+Up", "\033\033[A"sv, {{0, 152}}},
    {"pterm", "alt+Down", "\033\033[B"sv, {{0, 160}}},
    {"pterm", "alt+Left", "\033\033[D"sv, {{0, 155}}},
    {"pterm", "alt+Right", "\033\033[C"sv, {{0, 157}}},
    // Home's bytes, read as Home (the PC's Alt+Home: 0, 151)
    {"pterm", "alt+Home", "\033[1~"sv, {{0, 71}}},
    // End's bytes, read as End (the PC's Alt+End: 0, 159)
    {"pterm", "alt+End", "\033[4~"sv, {{0, 79}}},
    // Insert's bytes, read as Insert (the PC's Alt+Insert: 0, 162)
    {"pterm", "alt+Insert", "\033[2~"sv, {{0, 82}}},
    // Delete's bytes, read as Delete (the PC's Alt+Delete: 0, 163)
    {"pterm", "alt+Delete", "\033[3~"sv, {{0, 83}}},
    // PgUp's bytes, read as PgUp (the PC's Alt+PgUp: 0, 153)
    {"pterm", "alt+Prior", "\033[5~"sv, {{0, 73}}},
    // PgDn's bytes, read as PgDn (the PC's Alt+PgDn: 0, 161)
    {"pterm", "alt+Next", "\033[6~"sv, {{0, 81}}},
    {"pterm", "Escape", "\033"sv, {{27}}},
    {"pterm", "Return", "\015"sv, {{13}}},
    {"pterm", "Tab", "\011"sv, {{9}}},
    {"pterm", "BackSpace", "\177"sv, {{8}}},
    {"pterm", "space", " "sv, {{32}}},
    {"pterm", "shift+Escape", "\033"sv, {{27}}},
    {"pterm", "shift+Return", "\015"sv, {{13}}},
    {"pterm", "shift+Tab", "\033[Z"sv, {{0, 15}}},
    {"pterm", "shift+BackSpace", "\010"sv, {{8}}},
    {"pterm", "shift+space", " "sv, {{32}}},
    {"pterm", "ctrl+Escape", "\033"sv, {{27}}},
    // Enter's byte, read as Enter (the PC's Ctrl+Enter: 10)
    {"pterm", "ctrl+Return", "\015"sv, {{13}}},
    {"pterm", "ctrl+Tab", "\011"sv, {{9}}},  // Tab's byte, read as Tab (the PC's Ctrl+Tab: 0, 148)
    // Backspace's byte, read as Backspace (the PC's Ctrl+Backspace: 127)
    {"pterm", "ctrl+BackSpace", "\177"sv, {{8}}},
    {"pterm", "ctrl+space", "\000"sv, {{0, 3}}},  // NUL: Ctrl+2, which Ctrl+Space sends too
    {"pterm", "alt+Escape", "\033\033"sv, {{0, 1}}},
    {"pterm", "alt+Return", "\033\015"sv, {{0, 28}}},
    {"pterm", "alt+Tab", "\033\011"sv, {{0, 165}}},
    {"pterm", "alt+BackSpace", "\033\177"sv, {{0, 14}}},
    {"pterm", "alt+space", "\033 "sv, {{32}}},
    {"pterm", "a", "a"sv, {{97}}},
    {"pterm", "shift+a", "A"sv, {{65}}},
    {"pterm", "0", "0"sv, {{48}}},
    {"pterm", "1", "1"sv, {{49}}},
    {"pterm", "2", "2"sv, {{50}}},
    {"pterm", "3", "3"sv, {{51}}},
    {"pterm", "4", "4"sv, {{52}}},
    {"pterm", "5", "5"sv, {{53}}},
    {"pterm", "6", "6"sv, {{54}}},
    {"pterm", "7", "7"sv, {{55}}},
    {"pterm", "8", "8"sv, {{56}}},
    {"pterm", "9", "9"sv, {{57}}},
    {"pterm", "ctrl+a", "\001"sv, {{1}}},
    {"pterm", "ctrl+e", "\005"sv, {{5}}},
    {"pterm", "ctrl+z", "\032"sv, {{26}}},
    {"pterm", "ctrl+c", "\003"sv, {kBreakKey}},
    {"pterm", "alt+a", "\033a"sv, {{0, 30}}},
    {"pterm", "alt+x", "\033x"sv, {{0, 45}}},
    {"pterm", "alt+shift+a", "\033A"sv, {{0, 30}}},
    {"pterm", "ctrl+alt+x", "\033\030"sv, {{0, 45}}},
    {"pterm", "alt+1", "\0331"sv, {{0, 120}}},
    {"pterm", "ctrl+1", "1"sv, {{49}}},  // 1's byte, read as 1 (the PC's Ctrl+1: nothing)
    {"pterm", "ctrl+2", "\000"sv, {{0, 3}}},
    {"pterm", "ctrl+6", "\036"sv, {{30}}},
    {"pterm", "KP7 NumLock off", "\033[1~"sv, {{0, 71}}},
    {"pterm", "KP8 NumLock off", "\033[A"sv, {{0, 72}}},
    {"pterm", "KP9 NumLock off", "\033[5~"sv, {{0, 73}}},
    {"pterm", "KP4 NumLock off", "\033[D"sv, {{0, 75}}},
    {"pterm", "KP5 NumLock off", "\033[G"sv, {{0, 76}}},
    {"pterm", "KP6 NumLock off", "\033[C"sv, {{0, 77}}},
    {"pterm", "KP1 NumLock off", "\033[4~"sv, {{0, 79}}},
    {"pterm", "KP2 NumLock off", "\033[B"sv, {{0, 80}}},
    {"pterm", "KP3 NumLock off", "\033[6~"sv, {{0, 81}}},
    {"pterm", "KP0 NumLock off", "\033[2~"sv, {{0, 82}}},
    {"pterm", "KP_Decimal NumLock off", "\033[3~"sv, {{0, 83}}},
    {"pterm", "KP_Divide NumLock off", "/"sv, {{47}}},
    {"pterm", "KP_Multiply NumLock off", "*"sv, {{42}}},
    {"pterm", "KP_Subtract NumLock off", "-"sv, {{45}}},
    {"pterm", "KP_Add NumLock off", "+"sv, {{43}}},
    {"pterm", "KP_Enter NumLock off", "\015"sv, {{13}}},
    {"pterm", "KP7 NumLock on", "7"sv, {{55}}},
    {"pterm", "KP8 NumLock on", "8"sv, {{56}}},
    {"pterm", "KP9 NumLock on", "9"sv, {{57}}},
    {"pterm", "KP4 NumLock on", "4"sv, {{52}}},
    {"pterm", "KP5 NumLock on", "5"sv, {{53}}},
    {"pterm", "KP6 NumLock on", "6"sv, {{54}}},
    {"pterm", "KP1 NumLock on", "1"sv, {{49}}},
    {"pterm", "KP2 NumLock on", "2"sv, {{50}}},
    {"pterm", "KP3 NumLock on", "3"sv, {{51}}},
    {"pterm", "KP0 NumLock on", "0"sv, {{48}}},
    {"pterm", "KP_Decimal NumLock on", "."sv, {{46}}},
    {"pterm", "KP_Divide NumLock on", "/"sv, {{47}}},
    {"pterm", "KP_Multiply NumLock on", "*"sv, {{42}}},
    {"pterm", "KP_Subtract NumLock on", "-"sv, {{45}}},
    {"pterm", "KP_Add NumLock on", "+"sv, {{43}}},
    {"pterm", "KP_Enter NumLock on", "\015"sv, {{13}}},
};
// clang-format on

// The bytes fed one at a time, as a slow terminal may send them, decoded
// while more may follow and settled at the end.
struct ByteByByte {
  std::vector<Codes> presses;
  bool waitedPastAPress = false;  // a press was decided only after a byte that follows it
};

ByteByByte decodeByteByByte(std::string_view bytes) {
  ByteByByte fed;
  std::string pending;
  for (const char byte : bytes) {
    pending += byte;
    for (KeyDecodeResult result; (result = decode(pending, true)).kind != Kind::needMore;) {
      if (result.consumed != pending.size()) fed.waitedPastAPress = true;
      addPress(fed.presses, result);
      pending.erase(0, result.consumed);
    }
  }
  const std::vector<Codes> settled = decodeAll(pending, false);
  fed.presses.insert(fed.presses.end(), settled.begin(), settled.end());
  return fed;
}

TEST(DecodeKey, RealTerminalCaptures) {
  for (const Capture& capture : kCaptures) {
    SCOPED_TRACE(std::string(capture.terminal) + " " + std::string(capture.key) + ": " +
                 printable(capture.bytes));
    EXPECT_EQ(decodeAll(capture.bytes, false), capture.presses);
    const ByteByByte fed = decodeByteByByte(capture.bytes);
    EXPECT_EQ(fed.presses, capture.presses);
    EXPECT_FALSE(fed.waitedPastAPress);
    // A key typed next stays a key of its own; only a lone ESC would join it.
    if (capture.bytes == "\033") continue;
    std::vector<Codes> withNext = capture.presses;
    withNext.push_back({'x'});
    EXPECT_EQ(decodeAll(std::string(capture.bytes) + "x", true), withNext);
  }
}

}  // namespace
}  // namespace console
