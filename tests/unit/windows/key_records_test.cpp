#include "console/windows/key_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using console::KeyCodes;
using console::TakenKey;

struct RecordCase {
  std::string name;
  WORD virtualKey;
  wchar_t character;
  DWORD state;
  std::optional<TakenKey> press;  // nothing: no press on the PC
  BOOL down = TRUE;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

TakenKey character(std::uint8_t code) { return TakenKey::ofCodes({code, 0, false}); }
TakenKey scan(std::uint8_t code) { return TakenKey::ofCodes({0, code, true}); }
constexpr TakenKey kBreakKey = TakenKey::breakPress();

constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
constexpr DWORD kLeftCtrlAlt = LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED;

// A layout that says no key is dead, as the console's answer is for a
// layout the user switched to after it started: the record alone decides.
bool noDeadKeys(WORD) { return false; }

const std::vector<RecordCase> kCases = {
    {"Letter", 'A', L'a', 0, character('a')},
    {"ShiftedLetterAsTyped", 'A', L'A', SHIFT_PRESSED, character('A')},
    {"LetterInCodePage437", 'E', L'\x00E9', 0, character(0x82)},
    {"CharacterOutsideCodePage437", 'E', L'\x20AC', 0, character('?')},
    {"FirstHalfOfAPairIsNoPress", 0, L'\xD83D', 0, std::nullopt},
    {"SecondHalfOfAPairIsOneCharacterOutside", 0, L'\xDE00', 0, character('?')},
    {"AltGrCharacterIsACharacter", 'E', L'\x00E9', kAltGr, character(0x82)},
    {"AltGrBackslashIsACharacter", VK_OEM_4, L'\\', kAltGr, character('\\')},
    {"LeftCtrlAltCharacterIsACharacter", 'Q', L'@', LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED,
     character('@')},
    {"CtrlAltLetterWithoutCharacterIsAlt", 'Q', 0, LEFT_CTRL_PRESSED | LEFT_ALT_PRESSED, scan(16)},
    {"AltKeypadDigitIsNoPress", VK_NUMPAD6, 0, LEFT_ALT_PRESSED | NUMLOCK_ON, std::nullopt},
    {"AltKeypadRightWithNumLockOffIsNoPress", VK_RIGHT, 0, LEFT_ALT_PRESSED, std::nullopt},
    {"AltGreyRightIsAltRight", VK_RIGHT, 0, LEFT_ALT_PRESSED | ENHANCED_KEY, scan(157)},
    {"F11", VK_F11, 0, 0, scan(133)},
    {"F12", VK_F12, 0, 0, scan(134)},
    {"ShiftF1", VK_F1, 0, SHIFT_PRESSED, scan(84)},
    {"CtrlF10", VK_F10, 0, RIGHT_CTRL_PRESSED, scan(103)},
    {"AltF4", VK_F4, 0, LEFT_ALT_PRESSED, scan(107)},
    {"AltLetter", 'Q', L'q', LEFT_ALT_PRESSED, scan(16)},
    {"AltLetterWithoutCharacter", 'Q', 0, LEFT_ALT_PRESSED, scan(16)},
    {"AltDigit", '1', L'1', LEFT_ALT_PRESSED, scan(120)},
    // Alt ignores Shift, and Alt with a character no key of the US layout
    // types gives the character, as Alt+Space does.
    {"AltShiftedDigitIsAltDigit", '1', L'!', LEFT_ALT_PRESSED | SHIFT_PRESSED, scan(120)},
    {"AltSpaceIsTheSpace", VK_SPACE, L' ', LEFT_ALT_PRESSED, character(32)},
    {"AltWithALetterOfAnotherLayoutIsThatLetter", '2', L'\x00E9', LEFT_ALT_PRESSED,
     character(0x82)},
    {"CtrlLetter", 'A', L'\x0001', LEFT_CTRL_PRESSED, character(1)},
    // Ctrl-C is the break key: the character 3 with Ctrl held, Shift or not,
    // and Ctrl with the C key where the record has no character; with Alt
    // it is Alt+C. The character 3 without Ctrl (U+0003 pasted) is a key.
    {"CtrlC", 'C', L'\x0003', LEFT_CTRL_PRESSED, kBreakKey},
    {"RightCtrlShiftC", 'C', L'\x0003', RIGHT_CTRL_PRESSED | SHIFT_PRESSED, kBreakKey},
    {"CtrlCWithoutCharacter", 'C', 0, LEFT_CTRL_PRESSED, kBreakKey},
    {"CtrlAltCIsAltC", 'C', 0, kLeftCtrlAlt, scan(46)},
    {"ControlCharacter3WithoutCtrlIsAKey", 0, L'\x0003', 0, character(3)},
    // Ctrl-Break's own key, VK_CANCEL with no character, is the break key
    // going down, with Ctrl held as the console reports it or not.
    {"CtrlBreak", VK_CANCEL, 0, LEFT_CTRL_PRESSED, kBreakKey},
    {"CtrlBreakWithoutCtrlInItsState", VK_CANCEL, 0, 0, kBreakKey},
    {"CtrlBreakLetGo", VK_CANCEL, 0, LEFT_CTRL_PRESSED, std::nullopt, FALSE},
    {"PastedHeartIsCode3AndAKey", 0, L'\x2665', 0, character(3)},
    {"CtrlTwoWithoutCharacter", '2', 0, LEFT_CTRL_PRESSED, scan(3)},
    {"Up", VK_UP, 0, ENHANCED_KEY, scan(72)},
    {"ShiftUpIsUp", VK_UP, 0, ENHANCED_KEY | SHIFT_PRESSED, scan(72)},
    {"CtrlHome", VK_HOME, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED, scan(119)},
    {"CtrlLeft", VK_LEFT, 0, ENHANCED_KEY | RIGHT_CTRL_PRESSED, scan(115)},
    {"AltPageDown", VK_NEXT, 0, ENHANCED_KEY | LEFT_ALT_PRESSED, scan(161)},
    {"KeypadHomeWithNumLockOff", VK_HOME, 0, 0, scan(71)},
    {"KeypadDigitWithNumLockOn", VK_NUMPAD7, L'7', NUMLOCK_ON, character('7')},
    {"KeypadCentre", VK_CLEAR, 0, 0, scan(76)},
    {"CtrlKeypadCentre", VK_CLEAR, 0, LEFT_CTRL_PRESSED, scan(143)},
    {"Delete", VK_DELETE, 0, ENHANCED_KEY, scan(83)},
    {"Enter", VK_RETURN, L'\r', 0, character(13)},
    {"CtrlEnter", VK_RETURN, L'\n', LEFT_CTRL_PRESSED, character(10)},
    {"AltKeypadEnter", VK_RETURN, L'\r', ENHANCED_KEY | LEFT_ALT_PRESSED, scan(166)},
    {"Escape", VK_ESCAPE, L'\x001B', 0, character(27)},
    {"ShiftTab", VK_TAB, L'\t', SHIFT_PRESSED, scan(15)},
    {"Backspace", VK_BACK, L'\b', 0, character(8)},
    {"CtrlBackspace", VK_BACK, L'\x007F', LEFT_CTRL_PRESSED, character(127)},
    // A key the PC has no code for gives one code, as a character it lacks.
    {"KeyWithoutPcCode", VK_F13, 0, 0, character('?')},
    {"MediaKeyWithoutPcCode", VK_MEDIA_PLAY_PAUSE, 0, 0, character('?')},
    // A punctuation key without a character is dead, whatever the layout
    // says, unless Ctrl or Alt is held; AltGr counts as neither.
    {"PunctuationKeyWithoutCharacterIsDead", VK_OEM_1, 0, 0, std::nullopt},
    {"ShiftedPunctuationKeyWithoutCharacterIsDead", VK_OEM_102, 0, SHIFT_PRESSED, std::nullopt},
    {"AltGrPunctuationKeyWithoutCharacterIsDead", VK_OEM_8, 0, kAltGr, std::nullopt},
    {"CtrlPunctuationKeyWithoutCharacterIsAKey", VK_OEM_1, 0, LEFT_CTRL_PRESSED, character('?')},
    {"KeyLetGo", 'A', L'a', 0, std::nullopt, FALSE},
    {"ShiftAlone", VK_SHIFT, 0, SHIFT_PRESSED, std::nullopt},
    {"CtrlAlone", VK_CONTROL, 0, LEFT_CTRL_PRESSED, std::nullopt},
    {"AltAlone", VK_MENU, 0, LEFT_ALT_PRESSED, std::nullopt},
    {"CapsLockAlone", VK_CAPITAL, 0, CAPSLOCK_ON, std::nullopt},
    {"WindowsKeyAlone", VK_LWIN, 0, 0, std::nullopt},
};

class KeyRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(KeyRecordTest, GivesThePcCodes) {
  const RecordCase& c = GetParam();
  KEY_EVENT_RECORD record{};
  record.bKeyDown = c.down;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = c.virtualKey;
  record.uChar.UnicodeChar = c.character;
  record.dwControlKeyState = c.state;
  std::optional<TakenKey> press = console::keyRecordPress(record, noDeadKeys);
  ASSERT_EQ(press.has_value(), c.press.has_value());
  if (press) {
    ASSERT_EQ(press->breakKey, c.press->breakKey);
    EXPECT_EQ(press->codes.first, c.press->codes.first);
    EXPECT_EQ(press->codes.hasSecond, c.press->codes.hasSecond);
    if (press->codes.hasSecond) {
      EXPECT_EQ(press->codes.second, c.press->codes.second);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, KeyRecordTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

// Sequences of records as the console delivers them, key-downs and key-ups
// together, and the codes the whole sequence gives: -1 stands for the break key.
KEY_EVENT_RECORD down(WORD virtualKey, wchar_t character, DWORD state = 0) {
  KEY_EVENT_RECORD record{};
  record.bKeyDown = TRUE;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = virtualKey;
  record.uChar.UnicodeChar = character;
  record.dwControlKeyState = state;
  return record;
}
KEY_EVENT_RECORD up(WORD virtualKey, wchar_t character, DWORD state = 0) {
  KEY_EVENT_RECORD record = down(virtualKey, character, state);
  record.bKeyDown = FALSE;
  return record;
}

// The state conhost gives the records of a character made with Alt and the
// keypad (its Alt-numpad bit with Num Lock).
constexpr DWORD kAltNumpad = 0x04000000 | NUMLOCK_ON;

// Alt, its held state on the digits, and the character on Alt's release.
std::vector<KEY_EVENT_RECORD> altKeypad(std::vector<WORD> keys, wchar_t made,
                                        DWORD numLock = NUMLOCK_ON) {
  std::vector<KEY_EVENT_RECORD> records = {down(VK_MENU, 0, LEFT_ALT_PRESSED | numLock)};
  for (WORD key : keys) {
    records.push_back(down(key, 0, LEFT_ALT_PRESSED | numLock));
    records.push_back(up(key, 0, LEFT_ALT_PRESSED | numLock));
  }
  records.push_back(up(VK_MENU, made, kAltNumpad));
  return records;
}

// A German layout's dead keys: the circumflex and the acute accent.
bool deadOnGermanLayout(WORD virtualKey) {
  return virtualKey == VK_OEM_5 || virtualKey == VK_OEM_6;
}

struct SequenceCase {
  std::string name;
  std::vector<KEY_EVENT_RECORD> records;
  std::vector<int> codes;
  console::DeadKeyTest layout = deadOnGermanLayout;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

const std::vector<SequenceCase> kSequences = {
    {"AltKeypad65IsOneA", altKeypad({VK_NUMPAD6, VK_NUMPAD5}, L'A'), {'A'}},
    {"AltKeypadWithNumLockOffIsOneA", altKeypad({VK_RIGHT, VK_CLEAR}, L'A', 0), {'A'}},
    {"AltKeypad1IsTheSmilingFace", altKeypad({VK_NUMPAD1}, L'\x263A'), {1}},
    {"AltAloneGivesNothing", {down(VK_MENU, 0, LEFT_ALT_PRESSED), up(VK_MENU, 0)}, {}},
    {"AltWithGreyRightIsAltRight",
     {down(VK_MENU, 0, LEFT_ALT_PRESSED), down(VK_RIGHT, 0, LEFT_ALT_PRESSED | ENHANCED_KEY),
      up(VK_RIGHT, 0, LEFT_ALT_PRESSED | ENHANCED_KEY), up(VK_MENU, 0)},
     {0, 157}},
    // microsoft/terminal#9052, #3323: a character the layout lacks is pasted
    // as Alt with its digits on the keypad.
    {"PastedCharacterOutsideTheLayout",
     altKeypad({VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD3}, L'\x00E9'),
     {0x82}},
    {"PastedCharacterOutsideCodePage437",
     altKeypad({VK_NUMPAD8, VK_NUMPAD3, VK_NUMPAD6, VK_NUMPAD4}, L'\x20AC'),
     {'?'}},
    {"PastedCharacterOutsideTheBmpIsOneCode",
     [] {
       std::vector<KEY_EVENT_RECORD> pair = altKeypad({VK_NUMPAD5}, L'\xD83D');
       for (const KEY_EVENT_RECORD& record : altKeypad({VK_NUMPAD5}, L'\xDE00')) {
         pair.push_back(record);
       }
       return pair;
     }(),
     {'?'}},
    {"DeadKeyAndItsCharacter",
     {down(VK_OEM_6, 0), up(VK_OEM_6, 0), down('E', L'\x00E9'), up('E', L'\x00E9')},
     {0x82}},
    {"DeadKeyAndSpaceIsTheAccent",
     {down(VK_OEM_5, 0), up(VK_OEM_5, 0), down(VK_SPACE, L'^'), up(VK_SPACE, L'^')},
     {'^'}},
    // With Ctrl held the layout says whether a key without a character is dead.
    {"CtrlKeyWithoutCharacterThatIsNotDead",
     {down(VK_OEM_1, 0, LEFT_CTRL_PRESSED), up(VK_OEM_1, 0, LEFT_CTRL_PRESSED)},
     {'?'}},
    {"CtrlWithADeadKeyGivesNothing",
     {down(VK_OEM_6, 0, LEFT_CTRL_PRESSED), up(VK_OEM_6, 0, LEFT_CTRL_PRESSED)},
     {}},
    // Switched to French while the listing runs, the user types the
    // circumflex and e: the console's layout (the one it started with)
    // says VK_OEM_6 is no dead key, and ê is still one key.
    {"DeadKeyOfALayoutSwitchedToIsDeadStill",
     {down(VK_OEM_6, 0), up(VK_OEM_6, 0), down('E', L'\x00EA'), up('E', L'\x00EA')},
     {0x88},
     noDeadKeys},
    // The heart pasted, or made with Alt and 3 on the keypad, is the PC's
    // code 3, one key; Ctrl-C's record is the break key.
    {"PastedHeartIsOneKey", {down(0, L'\x2665'), up(0, L'\x2665')}, {3}},
    {"AltKeypad3IsTheHeart", altKeypad({VK_NUMPAD3}, L'\x2665'), {3}},
    {"CtrlCIsTheBreakKey",
     {down(VK_CONTROL, 0, LEFT_CTRL_PRESSED), down('C', L'\x0003', LEFT_CTRL_PRESSED),
      up('C', L'\x0003', LEFT_CTRL_PRESSED), up(VK_CONTROL, 0)},
     {-1}},
    {"CtrlBreakIsTheBreakKeyOnce",
     {down(VK_CONTROL, 0, LEFT_CTRL_PRESSED), down(VK_CANCEL, 0, LEFT_CTRL_PRESSED),
      up(VK_CANCEL, 0, LEFT_CTRL_PRESSED), up(VK_CONTROL, 0)},
     {-1}},
    {"LeftCtrlAltQIsTheAtSign",
     {down(VK_CONTROL, 0, LEFT_CTRL_PRESSED), down(VK_MENU, 0, kLeftCtrlAlt),
      down('Q', L'@', kLeftCtrlAlt), up('Q', L'@', kLeftCtrlAlt), up(VK_MENU, 0, LEFT_CTRL_PRESSED),
      up(VK_CONTROL, 0)},
     {'@'}},
    {"AltGrQIsTheAtSign",
     {down(VK_CONTROL, 0, kAltGr), down(VK_MENU, 0, kAltGr | ENHANCED_KEY), down('Q', L'@', kAltGr),
      up('Q', L'@', kAltGr), up(VK_MENU, 0, ENHANCED_KEY), up(VK_CONTROL, 0)},
     {'@'}},
    {"AltQIsAltQ",
     {down(VK_MENU, 0, LEFT_ALT_PRESSED), down('Q', L'q', LEFT_ALT_PRESSED),
      up('Q', L'q', LEFT_ALT_PRESSED), up(VK_MENU, 0)},
     {0, 16}},
};

class KeySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequenceTest, GivesThePcCodes) {
  std::vector<int> codes;
  for (const KEY_EVENT_RECORD& record : GetParam().records) {
    if (std::optional<TakenKey> press = console::keyRecordPress(record, GetParam().layout)) {
      if (press->breakKey) {
        codes.push_back(-1);
        continue;
      }
      codes.push_back(press->codes.first);
      if (press->codes.hasSecond) codes.push_back(press->codes.second);
    }
  }
  EXPECT_EQ(codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(, KeySequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& testInfo) { return testInfo.param.name; });

// The layout's own answer, from user32 loaded when first asked: a letter is
// never dead.
TEST(DeadKeys, TheLayoutIsAskedAndALetterIsNeverDead) {
  EXPECT_FALSE(console::isDeadKeyOnLayout('A'));
  EXPECT_FALSE(console::isDeadKeyOnLayout(VK_SPACE));
}

}  // namespace
