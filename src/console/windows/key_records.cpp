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

constexpr DWORD kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
// AltGr, as the console reports it.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

Modifiers modifiersOf(DWORD state) {
  Modifiers modifiers = 0;
  if (state & SHIFT_PRESSED) modifiers |= kShift;
  if (state & kCtrlKeys) modifiers |= kCtrl;
  if (state & kAltKeys) modifiers |= kAlt;
  return modifiers;
}

// A letter or digit key as the US layout names it, for a record whose Ctrl
// or Alt left it no character.
char32_t characterOfKey(WORD virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return char32_t{virtualKey} - 'A' + 'a';
  if (virtualKey >= '0' && virtualKey <= '9') return char32_t{virtualKey};
  return 0;
}

// The keypad's digit keys: VK_NUMPAD0 to 9 with Num Lock on, its (not
// enhanced) cursor keys, Insert and the centre key with Num Lock off.
bool isKeypadDigit(WORD virtualKey, bool enhanced) {
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return true;
  if (enhanced) return false;  // the grey keys beside the keypad
  switch (virtualKey) {
    case VK_INSERT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_LEFT:
    case VK_CLEAR:
    case VK_RIGHT:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR: return true;
    default: return false;
  }
}

// The punctuation keys, whose characters the layout decides.
bool isOemKey(WORD virtualKey) {
  return (virtualKey >= VK_OEM_1 && virtualKey <= VK_OEM_3) ||
         (virtualKey >= VK_OEM_4 && virtualKey <= VK_OEM_8) || virtualKey == VK_OEM_102;
}

bool isPrintable(char32_t unit) { return unit >= 0x20 && unit != 0x7F; }

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The replacement the PC set's lookup gives for any character it lacks.
constexpr char32_t kOutsideTheBmp = 0x10FFFF;

// The character Ctrl-C's record carries, on every layout: the key that makes
// it with Ctrl is the layout's C.
constexpr char32_t kControlC = 3;

TakenKey keyOf(const PcKeyPress& press) {
  return isBreakPress(press) ? TakenKey::breakPress() : TakenKey::ofCodes(pcCodes(press));
}

// The press of a character a record carries. One beyond the Basic
// Multilingual Plane comes as two records: the first gives nothing, the
// second the one press. Ctrl-C is the character 3 with Ctrl held, and Alt
// not: a 3 that comes otherwise (pasted) is an ordinary key.
std::optional<TakenKey> characterPress(char32_t unit, Modifiers modifiers) {
  if (isHighSurrogate(unit)) return std::nullopt;
  if (isLowSurrogate(unit)) return keyOf(PcKeyPress::ofCharacter(kOutsideTheBmp, modifiers));
  if (unit == kControlC && (modifiers & kCtrl) && !(modifiers & kAlt)) {
    return TakenKey::breakPress();
  }
  return keyOf(PcKeyPress::ofCharacter(unit, modifiers));
}

// A record of a punctuation key with no character is a dead key's: on the
// layouts in use those keys type a character unless they are dead. The
// layout's own answer comes from the layout the console started with, not
// from one the user switched to since (microsoft/terminal#83, #8871), so it
// is asked only where Ctrl or Alt is held, where such a key may also give
// nothing.
bool isDeadKeyRecord(WORD virtualKey, char32_t unit, DWORD state, DeadKeyTest isDeadKey) {
  if (unit != 0 || !isOemKey(virtualKey)) return false;
  DWORD held = state & (kCtrlKeys | kAltKeys);
  if ((held & kAltGr) == kAltGr) held &= ~kAltGr;
  return held == 0 || isDeadKey(virtualKey);
}

using MapVirtualKeyCall = UINT(WINAPI*)(UINT code, UINT mapType);

// MapVirtualKeyW, from user32, loaded the first time a key may be dead: the
// console needs nothing else of it.
MapVirtualKeyCall mapVirtualKey() {
  static const MapVirtualKeyCall call = [] {
    HMODULE user32 = ::LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (user32 == nullptr) return MapVirtualKeyCall{nullptr};
    // Through void(*)(): GetProcAddress's type says nothing of the function's.
    return reinterpret_cast<MapVirtualKeyCall>(
        reinterpret_cast<void (*)()>(::GetProcAddress(user32, "MapVirtualKeyW")));
  }();
  return call;
}

}  // namespace

bool isDeadKeyOnLayout(WORD virtualKey) {
  MapVirtualKeyCall call = mapVirtualKey();
  return call != nullptr && (call(virtualKey, MAPVK_VK_TO_CHAR) & 0x80000000u) != 0;
}

std::optional<TakenKey> keyRecordPress(const KEY_EVENT_RECORD& record, DeadKeyTest isDeadKey) {
  const WORD virtualKey = record.wVirtualKeyCode;
  const char32_t unit = static_cast<char16_t>(record.uChar.UnicodeChar);
  if (!record.bKeyDown) {
    // Alt's release carries the character made with Alt and the keypad's
    // digits; the console pastes a character the layout lacks the same way.
    if (virtualKey == VK_MENU && unit != 0) return characterPress(unit, 0);
    return std::nullopt;
  }
  if (isModifierOrLock(virtualKey)) return std::nullopt;
  // Ctrl-Break's own key: the console may put its records in the input
  // buffer beside the control event, or (wine's) instead of it.
  if (virtualKey == VK_CANCEL) return TakenKey::breakPress();
  const DWORD state = record.dwControlKeyState;
  Modifiers modifiers = modifiersOf(state);
  // With Alt held, the keypad's digits make up that character: on their own
  // they give nothing, as on the PC.
  if ((modifiers & kAlt) && isKeypadDigit(virtualKey, state & ENHANCED_KEY)) return std::nullopt;
  // A dead key gives nothing; the character it makes comes with the next key.
  if (isDeadKeyRecord(virtualKey, unit, state, isDeadKey)) return std::nullopt;
  // AltGr is reported as right Alt with left Ctrl, and Windows takes left
  // Ctrl+Alt for it too: the character either makes is typed as it is.
  const bool altGr = (state & kAltGr) == kAltGr && unit != 0;
  const bool ctrlAltCharacter = (modifiers & kCtrl) && (modifiers & kAlt) && isPrintable(unit);
  if (altGr || ctrlAltCharacter) modifiers &= ~(kAlt | kCtrl);

  if (std::optional<PcKey> key = pcKeyOf(virtualKey, state & ENHANCED_KEY)) {
    return keyOf(PcKeyPress::ofKey(*key, modifiers));
  }
  if (unit != 0) return characterPress(unit, modifiers);
  if (char32_t typed = characterOfKey(virtualKey); typed != 0 && (modifiers & (kAlt | kCtrl))) {
    return keyOf(PcKeyPress::ofCharacter(typed, modifiers));
  }
  return keyOf(PcKeyPress::unknownKey());
}

}  // namespace console
