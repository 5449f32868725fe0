#include "console/pc_keys.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <vector>

namespace console {
namespace {

using Codes = std::vector<int>;

Codes codesOf(const KeyCodes& codes) {
  if (codes.hasSecond) return {codes.first, codes.second};
  return {codes.first};
}

constexpr Modifiers kEveryModifierSet = kShift | kAlt | kCtrl;

// The word 0000h is what the PC's BIOS leaves in its buffer after
// Ctrl-Break: no key gives it, whatever is held with the key.
bool givesZeroAndZero(const PcKeyPress& press) {
  const KeyCodes codes = pcCodes(press);
  return codes.hasSecond && codes.first == 0 && codes.second == 0;
}

TEST(PcCodes, NoKeyGivesZeroAndZero) {
  for (Modifiers modifiers = 0; modifiers <= kEveryModifierSet; ++modifiers) {
    for (char32_t character = 0; character <= 0x10FFFF; ++character) {
      if (givesZeroAndZero(PcKeyPress::ofCharacter(character, modifiers))) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(character) << " with modifiers "
                      << modifiers;
        return;
      }
    }
    for (std::size_t key = 0; key < kPcKeyCount; ++key) {
      EXPECT_FALSE(givesZeroAndZero(PcKeyPress::ofKey(static_cast<PcKey>(key), modifiers)))
          << "key " << key << " with modifiers " << modifiers;
    }
    PcKeyPress unknown = PcKeyPress::unknownKey();
    unknown.modifiers = modifiers;
    EXPECT_FALSE(givesZeroAndZero(unknown)) << "modifiers " << modifiers;
  }
}

struct PressCase {
  const char* name;
  PcKeyPress press;
  Codes codes;
};

// What the PC's enhanced keyboard BIOS (int 16h, AH=10h) gives, and where
// it has nothing to give, the character or `?`.
TEST(PcCodes, AltWithACharacterGivesWhatThePcGives) {
  const auto alt = [](char32_t character) { return PcKeyPress::ofCharacter(character, kAlt); };
  // clang-format off
  const PressCase cases[] = {
      // Alt+Space is the space's own code, 3920h.
      {"Alt+Space", alt(' '), {32}},
      {"Shift+Alt+Space", PcKeyPress::ofCharacter(' ', kShift | kAlt), {32}},
      // Alt ignores Shift: a shifted character gives its key's scan code.
      {"Alt+!", alt('!'), {0, 120}}, {"Alt+@", alt('@'), {0, 121}}, {"Alt+#", alt('#'), {0, 122}},
      {"Alt+$", alt('$'), {0, 123}}, {"Alt+%", alt('%'), {0, 124}}, {"Alt+^", alt('^'), {0, 125}},
      {"Alt+&", alt('&'), {0, 126}}, {"Alt+*", alt('*'), {0, 127}}, {"Alt+(", alt('('), {0, 128}},
      {"Alt+)", alt(')'), {0, 129}}, {"Alt+_", alt('_'), {0, 130}}, {"Alt++", alt('+'), {0, 131}},
      {"Alt+{", alt('{'), {0, 26}},  {"Alt+}", alt('}'), {0, 27}},  {"Alt+:", alt(':'), {0, 39}},
      {"Alt+\"", alt('"'), {0, 40}}, {"Alt+~", alt('~'), {0, 41}},  {"Alt+|", alt('|'), {0, 43}},
      {"Alt+<", alt('<'), {0, 51}},  {"Alt+>", alt('>'), {0, 52}},  {"Alt+?", alt('?'), {0, 53}},
      {"Shift+Alt+!", PcKeyPress::ofCharacter('!', kShift | kAlt), {0, 120}},
      {"Ctrl+Alt+?", PcKeyPress::ofCharacter('?', kCtrl | kAlt), {0, 53}},
      // A control character is Ctrl with its key, and Alt wins over Ctrl.
      {"Alt+Ctrl+A", alt(0x01), {0, 30}},
      {"Alt+Ctrl+2", alt(0x00), {0, 121}},
      {"Alt+Ctrl+[", alt(0x1B), {0, 26}},
      {"Alt+Ctrl+Backspace", alt(0x7F), {0, 14}},
      // A character no key of the US layout types: as if Alt were not held.
      {"Alt+é", alt(U'\u00E9'), {0x82}},
      {"Ctrl+Alt+é", PcKeyPress::ofCharacter(U'\u00E9', kCtrl | kAlt), {0x82}},
      {"Alt+box drawing", alt(U'\u2500'), {0xC4}},
      {"Alt+ø", alt(U'\u00F8'), {'?'}},
      {"Alt+emoji", alt(U'\U0001F600'), {'?'}},
  };
  // clang-format on
  for (const PressCase& c : cases) {
    EXPECT_EQ(codesOf(pcCodes(c.press)), c.codes) << c.name;
  }
}

// F13, a media key, a sequence not known: one code, as a character the PC
// set lacks gives.
TEST(PcCodes, AKeyThePcHasNoCodeForGivesOneQuestionMark) {
  for (Modifiers modifiers = 0; modifiers <= kEveryModifierSet; ++modifiers) {
    PcKeyPress unknown = PcKeyPress::unknownKey();
    unknown.modifiers = modifiers;
    EXPECT_EQ(codesOf(pcCodes(unknown)), Codes{'?'}) << "modifiers " << modifiers;
  }
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofCharacter(U'\u20AC'))), Codes{'?'});
}

// NUL is typed only as Ctrl+2, which gives 0300h.
TEST(PcCodes, NulIsCtrl2) {
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofCharacter(0))), (Codes{0, 3}));
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofCharacter(0, kCtrl))), (Codes{0, 3}));
}

// The keypad's centre key gives 4C00h, and with Ctrl a code of its own,
// 8F00h, as the enhanced keyboard's BIOS has it.
TEST(PcCodes, CtrlGivesTheKeypadCentreItsOwnCode) {
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofKey(PcKey::keypadCentre))), (Codes{0, 76}));
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofKey(PcKey::keypadCentre, kShift))), (Codes{0, 76}));
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofKey(PcKey::keypadCentre, kCtrl))), (Codes{0, 143}));
  EXPECT_EQ(codesOf(pcCodes(PcKeyPress::ofKey(PcKey::keypadCentre, kAlt))), (Codes{0, 76}));
}

}  // namespace
}  // namespace console
