#include "console/windows/key_records.h"

namespace console {
namespace {

bool isModifierOrLock(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return true;
    default: return false;
  }
}

// The keys whose codes depend on the modifiers held, by virtual key.
std::optional<PcKey> pcKeyOf(WORD virtualKey, bool enhanced) {
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) {
    return static_cast<PcKey>(static_cast<int>(PcKey::f1) + (virtualKey - VK_F1));
  }
  switch (virtualKey) {
    case VK_UP: return PcKey::up;
    case VK_DOWN: return PcKey::down;
    case VK_LEFT: return PcKey::left;
    case VK_RIGHT: return PcKey::right;
    case VK_HOME: return PcKey::home;
    case VK_END: return PcKey::end;
    case VK_PRIOR: return PcKey::pageUp;
    case VK_NEXT: return PcKey::pageDown;
    case VK_INSERT: return PcKey::insert;
    case VK_DELETE: return PcKey::del;
    case VK_CLEAR: return PcKey::keypadCentre;  // keypad 5 with Num Lock off
    case VK_TAB: return PcKey::tab;
    case VK_RETURN: return enhanced ? PcKey::keypadEnter : PcKey::enter;
    case VK_BACK: return PcKey::backspace;
    case VK_ESCAPE: return PcKey::escape;
    default: return std::nullopt;
  }
}

Modifiers modifiersOf(DWORD state) {
  Modifiers modifiers = 0;
  if (state & SHIFT_PRESSED) modifiers |= kShift;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) modifiers |= kCtrl;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) modifiers |= kAlt;
  return modifiers;
}

// A letter or digit key as the US layout names it, for a record whose Ctrl
// or Alt left it no character.
char32_t characterOfKey(WORD virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return char32_t{virtualKey} - 'A' + 'a';
  if (virtualKey >= '0' && virtualKey <= '9') return char32_t{virtualKey};
  return 0;
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The replacement the PC set's lookup gives for any character it lacks.
constexpr char32_t kOutsideTheBmp = 0x10FFFF;

}  // namespace

std::optional<KeyCodes> keyRecordCodes(const KEY_EVENT_RECORD& record) {
  if (!record.bKeyDown || isModifierOrLock(record.wVirtualKeyCode)) return std::nullopt;
  const DWORD state = record.dwControlKeyState;
  const char32_t unit = static_cast<char16_t>(record.uChar.UnicodeChar);
  Modifiers modifiers = modifiersOf(state);
  // AltGr is reported as right Alt with left Ctrl; the character it makes
  // is typed as it is.
  const bool altGr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
  if (altGr && unit != 0) modifiers &= ~(kAlt | kCtrl);

  if (std::optional<PcKey> key = pcKeyOf(record.wVirtualKeyCode, state & ENHANCED_KEY)) {
    return pcCodes(PcKeyPress::ofKey(*key, modifiers));
  }
  // A character beyond the Basic Multilingual Plane comes as two records:
  // the first gives nothing, the second the one press.
  if (isHighSurrogate(unit)) return std::nullopt;
  if (isLowSurrogate(unit)) return pcCodes(PcKeyPress::ofCharacter(kOutsideTheBmp, modifiers));
  if (unit != 0) return pcCodes(PcKeyPress::ofCharacter(unit, modifiers));
  if (char32_t typed = characterOfKey(record.wVirtualKeyCode);
      typed != 0 && (modifiers & (kAlt | kCtrl))) {
    return pcCodes(PcKeyPress::ofCharacter(typed, modifiers));
  }
  return pcCodes(PcKeyPress::unknownKey());
}

}  // namespace console
