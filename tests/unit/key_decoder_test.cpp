#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
  return decodeKey({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, moreMayFollow);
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

TEST(DecodeKey, EmptyInputNeedsMore) {
  expectResult("", true, kNeedMore);
  expectResult("", false, kNeedMore);
}

TEST(DecodeKey, PlainBytesAreTheirOwnCode) {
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
}

TEST(DecodeKey, Utf8CharactersBecomePcBytes) {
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
}

TEST(DecodeKey, InvalidUtf8IsOneQuestionMarkAndKeepsWhatFollows) {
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
}

TEST(DecodeKey, PartialUtf8WaitsThenSettlesAsOneQuestionMark) {
  for (const std::string_view partial : {"\xC3"sv, "\xE2\x96"sv, "\xF0\x9F\x98"sv, "\xF4\x8F"sv}) {
    expectResult(partial, true, kNeedMore);
    expectResult(partial, false, {partial.size(), {'?'}});
  }
}

TEST(DecodeKey, EscapeThenAnotherByteIsAltWithThatKey) {
  expectWholeKeys({
      {"\033q", {0, 16}}, {"\033Q", {0, 16}}, {"\033w", {0, 17}}, {"\033y", {0, 21}}, {"\033p", {0, 25}},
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
      {"\033!", {0, 0}},     // Alt with a key the PC has no code for
      // a control byte is Ctrl with a key; Alt wins over Ctrl
      {"\033\x01", {0, 30}},
      {"\033\x18", {0, 45}},
      {"\033\0"sv, {0, 121}},  // Ctrl-@ is Ctrl+2
  });
  // ESC ESC may be the start of Alt with a sequence; anything else after it
  // is the next key.
  expectResult("\033\033", true, kNeedMore);
  expectResult("\033\033", false, {2, {0, 1}});
  expectPrefixKeys({{"\033\033x", 2, {0, 1}}, {"\033\033\033", 2, {0, 1}}});
}

TEST(DecodeKey, EscapeThenNonAsciiIsOneUnknownKey) {
  expectWholeKeys({
      {"\033\u00E9", {0, 0}},
      {"\033\u2588", {0, 0}},
      {"\033\U0001F600", {0, 0}},
  });
  // An invalid byte after ESC: the ESC is the Escape key, the byte is next.
  expectPrefixKeys({
      {"\033\x80", 1, {27}},
      {"\033\xC3" "a", 1, {27}},
      {"\033\xE0\x80\x80", 1, {27}},
  });
  expectResult("\033\xE2\x96", true, kNeedMore);
  expectResult("\033\xE2\x96", false, {3, {0, 0}});
}

// What the bytes so far mean while more may follow, and once the wait for
// more has passed with nothing.
TEST(DecodeKey, CutOffSequencesWaitThenSettleAsOneKey) {
  struct Case {
    std::string_view bytes;
    Expected settled;
  };
  const Case cases[] = {
      {"\033", {1, {27}}},      // the Escape key
      {"\033[", {2, {0, 26}}},  // Alt+[
      {"\033O", {2, {0, 24}}},  // Alt+O
      {"\033[1", {3, {0, 0}}},
      {"\033[1;", {4, {0, 0}}},
      {"\033[1;5", {5, {0, 0}}},
      {"\033[15;2", {6, {0, 0}}},
      {"\033[?", {3, {0, 0}}},
      {"\033[ ", {3, {0, 0}}},  // after an intermediate byte
      {"\033[[", {3, {0, 0}}},
      {"\033O5", {3, {0, 0}}},
      {"\033[M", {3, {0, 0}}},  // X10 mouse report, cut off
      {"\033[M !", {5, {0, 0}}},
  };
  for (const Case& c : cases) {
    expectResult(c.bytes, true, kNeedMore);
    expectResult(c.bytes, false, c.settled);
  }
}

TEST(DecodeKey, CsiCursorKeys) {
  expectWholeKeys({
      {"\033[A", {0, 72}}, {"\033[B", {0, 80}}, {"\033[C", {0, 77}}, {"\033[D", {0, 75}},
      {"\033[H", {0, 71}}, {"\033[F", {0, 79}},
      {"\033[E", {0, 76}},  // keypad centre
      {"\033[G", {0, 76}},  // keypad centre, VT220
      {"\033[Z", {0, 15}},  // Shift-Tab
      {"\033[1A", {0, 72}},
      {"\033[1;2A", {0, 72}},  // shifted arrows are the plain arrows on the PC
      {"\033[1;2H", {0, 71}},
      {"\033[1;5E", {0, 76}},  // no Ctrl code for the centre key
      {"\033[1;3E", {0, 76}},
      {"\033[;5A", {0, 141}},  // omitted first parameter
  });
}

// Alt beats Ctrl beats Shift, as the PC reports a single modifier.
TEST(DecodeKey, SeveralModifiersGiveTheStrongest) {
  expectWholeKeys({
      {"\033[1;4D", {0, 155}},   // Shift+Alt
      {"\033[1;6D", {0, 115}},   // Shift+Ctrl
      {"\033[1;7D", {0, 155}},   // Alt+Ctrl
      {"\033[1;8D", {0, 155}},   // all three
      {"\033[15;6~", {0, 98}},   // Shift+Ctrl+F5
      {"\033[15;4~", {0, 108}},  // Shift+Alt+F5
  });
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
  const NavigationKey keys[] = {
      {"Up", "A", 72, 141, 152},        {"Down", "B", 80, 145, 160},  {"Left", "D", 75, 115, 155},
      {"Right", "C", 77, 116, 157},     {"Home", "H", 71, 119, 151},  {"End", "F", 79, 117, 159},
      {"Home", "1~", 71, 119, 151},     {"Home", "7~", 71, 119, 151}, {"End", "4~", 79, 117, 159},
      {"End", "8~", 79, 117, 159},      {"PgUp", "5~", 73, 132, 153}, {"PgDn", "6~", 81, 118, 161},
      {"Insert", "2~", 82, 146, 162},   {"Delete", "3~", 83, 147, 163},
  };
  for (const NavigationKey& key : keys) {
    SCOPED_TRACE(key.name);
    const bool vt220 = key.csiFinal.size() > 1;
    const std::string number = vt220 ? std::string(key.csiFinal.substr(0, key.csiFinal.size() - 1)) : "1";
    const char final = key.csiFinal.back();
    auto form = [&](const std::string& modifier) {
      if (modifier.empty()) return "\033[" + (vt220 ? number : "") + final;
      return "\033[" + number + ";" + modifier + final;
    };
    expectWholeKeys({
        {form(""), {0, key.plain}},
        {form("2"), {0, key.plain}},
        {form("5"), {0, key.ctrl}},
        {form("3"), {0, key.alt}},
    });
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
    expectWholeKeys({
        {number + "~", {0, plain}},
        {number + ";1~", {0, plain}},
        {number + ";2~", {0, shift}},
        {number + ";5~", {0, ctrl}},
        {number + ";3~", {0, alt}},
    });
    if (index < 4) {
      const char letter = static_cast<char>('P' + index);
      expectWholeKeys({
          {std::string("\033O") + letter, {0, plain}},
          {std::string("\033[1;2") + letter, {0, shift}},
          {std::string("\033[1;5") + letter, {0, ctrl}},
          {std::string("\033[1;3") + letter, {0, alt}},
          {std::string("\033O2") + letter, {0, shift}},  // older SS3 form with a modifier
          {std::string("\033O1;5") + letter, {0, ctrl}},
      });
    }
  }
}

TEST(DecodeKey, Ss3Keys) {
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
}

TEST(DecodeKey, LinuxConsoleFunctionKeys) {
  expectWholeKeys({
      {"\033[[A", {0, 59}}, {"\033[[B", {0, 60}}, {"\033[[C", {0, 61}},
      {"\033[[D", {0, 62}}, {"\033[[E", {0, 63}},
      {"\033[[F", {0, 0}},  // not a key the console sends
  });
  expectPrefixKeys({{"\033[[\x01", 3, {0, 0}}});
}

TEST(DecodeKey, RxvtModifiedKeys) {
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
}

// Reports, focus events, mouse reports and keys nobody here knows: one press
// each, consuming the whole sequence.
TEST(DecodeKey, UnknownSequencesAreOneKeyWithoutCodes) {
  expectWholeKeys({
      {"\033[I", {0, 0}},            // focus in
      {"\033[O", {0, 0}},            // focus out
      {"\033[x", {0, 0}},            // unknown final byte
      {"\033[99~", {0, 0}},          // unknown VT220 numbers
      {"\033[16~", {0, 0}},
      {"\033[0~", {0, 0}},
      {"\033[~", {0, 0}},
      {"\033[200~", {0, 0}},         // start of a bracketed paste
      {"\033[3;5;7~", {0, 0}},       // too many parameters
      {"\033[12;34R", {0, 0}},       // cursor position report
      {"\033[?1;2c", {0, 0}},        // device attributes report
      {"\033[>0;276;0c", {0, 0}},
      {"\033[1;2$y", {0, 0}},        // mode report: '$' here is an intermediate byte
      {"\033[ q", {0, 0}},
      {"\033[5A", {0, 0}},
      {"\033[2a", {0, 0}},
      {"\033[1:5A", {0, 0}},
      {"\033[<0;10;20M", {0, 0}},    // SGR mouse report
      {"\033[<0;10;20m", {0, 0}},
      {"\033[M !!", {0, 0}},         // X10 mouse report
      {"\033[M\xFF\xFF\xFF", {0, 0}},
      {"\033[M\033[A", {0, 0}},      // its raw bytes are not keys
      {"\033Oz", {0, 0}},
      {"\033OZ", {0, 0}},
      {"\033O5a", {0, 0}},
  });
}

// A byte that cannot be part of a control sequence ends it: the sequence so
// far is one unknown key and that byte starts the next one.
TEST(DecodeKey, MalformedSequencesStopBeforeTheOffendingByte) {
  expectPrefixKeys({
      {"\033[1\x01", 3, {0, 0}},
      {"\033[\r", 2, {0, 0}},
      {"\033[1;\u00E9", 4, {0, 0}},
      {"\033[1\033[A", 3, {0, 0}},
      {"\033[1 1A", 4, {0, 0}},  // a parameter after an intermediate
      {"\033[1$5~", 4, {0, 71}},  // rxvt Shift-Home ends at the $; "5~" are keys of their own
      {"\033O\x01", 2, {0, 0}},
      {"\033O;\x7F", 3, {0, 0}},
  });
}

TEST(DecodeKey, OverlongSequenceIsCutAtThirtyTwoBytes) {
  const std::string endless = "\033[" + std::string(100, '1');
  expectResult(endless, true, {32, {0, 0}});
  expectResult(endless, false, {32, {0, 0}});
  const std::string endlessIntermediates = "\033[" + std::string(100, ' ');
  expectResult(endlessIntermediates, true, {32, {0, 0}});
  // Just under the limit it is still waiting for the final byte.
  expectResult("\033[" + std::string(29, '1'), true, kNeedMore);
}

std::vector<Codes> decodeAll(std::string_view bytes, bool moreMayFollow, std::string_view* rest = nullptr) {
  std::vector<Codes> keys;
  while (!bytes.empty()) {
    const KeyDecodeResult result = decode(bytes, moreMayFollow);
    if (result.kind == Kind::needMore) break;
    keys.push_back(codesOf(result.codes));
    bytes.remove_prefix(result.consumed);
  }
  if (rest != nullptr) *rest = bytes;
  return keys;
}

TEST(DecodeKey, SplitsABufferOfSeveralKeysIntoPresses) {
  const std::string_view buffer =
      "a\033[A\u00E9\033[3;5~\033x\033\r\x7F\033[I\0\033OP\xC3z\033[1\x01\u20AC\033\033\033[11^Q"sv;
  const std::vector<Codes> expected = {
      {'a'}, {0, 72}, {0x82}, {0, 147}, {0, 45}, {0, 28}, {8}, {0, 0}, {0, 3}, {0, 59},
      {'?'}, {'z'}, {0, 0}, {1}, {'?'}, {0, 1}, {0, 94}, {'Q'},
  };
  EXPECT_EQ(decodeAll(buffer, false), expected);
  EXPECT_EQ(decodeAll(buffer, true), expected);
}

TEST(DecodeKey, LeavesACutOffKeyInTheBufferWhileMoreMayFollow) {
  std::string_view rest;
  EXPECT_EQ(decodeAll("ab\033[1;5"sv, true, &rest), (std::vector<Codes>{{'a'}, {'b'}}));
  EXPECT_EQ(rest, "\033[1;5");
  EXPECT_EQ(decodeAll("ab\033[1;5"sv, false), (std::vector<Codes>{{'a'}, {'b'}, {0, 0}}));
}

// Random and adversarial byte strings: every answer stays within the input,
// settles on a key of at least one byte once nothing more may follow, and a
// key decided while more may follow does not change when more arrives.
TEST(DecodeKey, IsTotalOnArbitraryBytes) {
  const std::uint8_t alphabet[] = {0x1B, '[', 'O', ';', '1', '2', '5', '~', 'A', 'P', 'M', '$', '^', '@', '<',
                                   '?',  ' ', 'a', 'z', 0x00, 0x01, 0x08, 0x0D, 0x7F, 0x80, 0xA9, 0xBF, 0xC3,
                                   0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xFF};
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
    ASSERT_EQ(settled.kind, Kind::key);
    ASSERT_GE(settled.consumed, 1u);
    ASSERT_LE(settled.consumed, std::min<std::size_t>(bytes.size(), 32));
    if (waiting.kind == Kind::needMore) {
      EXPECT_EQ(waiting.consumed, 0u);
      continue;
    }
    ASSERT_LE(waiting.consumed, bytes.size());
    EXPECT_EQ(waiting.consumed, settled.consumed);
    EXPECT_EQ(waiting.codes, settled.codes);
    const KeyDecodeResult extended = decode(bytes + static_cast<char>(alphabet[pick(random)]), true);
    EXPECT_EQ(extended.kind, Kind::key);
    EXPECT_EQ(extended.consumed, waiting.consumed);
    EXPECT_EQ(extended.codes, waiting.codes);
  }
}

}  // namespace
}  // namespace console
