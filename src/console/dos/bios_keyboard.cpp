#include "console/dos/bios_keyboard.h"

#include "console/dos/far_memory.h"

namespace console {
namespace {

constexpr std::uint8_t kEnhancedKeyboard = 0x10;
constexpr std::uint8_t kReadKey = 0x00;
constexpr std::uint8_t kReadEnhancedKey = 0x10;
// More than the BIOS's buffer holds (15 keys): a source of keys that never
// runs dry cannot keep the discarding going for ever.
constexpr int kMostKeysDiscarded = 256;

}  // namespace

bool keyWordCodes(KeyWord word, KeyCodes& codes) {
  if (word == 0) return false;
  auto character = static_cast<std::uint8_t>(word & 0xFFu);
  auto scanCode = static_cast<std::uint8_t>(word >> 8);
  // 00h, and E0h for the grey keys of the enhanced keyboard, mark a key
  // without a character; the character E0h typed with Alt and the keypad
  // has no scan code.
  if (scanCode != 0 && (character == 0x00 || character == 0xE0)) {
    codes = {0, scanCode, true};
  } else {
    codes = {character, 0, false};
  }
  return true;
}

void BiosKeyboard::begin() {
  bool enhanced = (peekFarByte(kBiosDataSegment, kBiosKeyboardFlags3) & kEnhancedKeyboard) != 0;
  readFunction_ = enhanced ? kReadEnhancedKey : kReadKey;
}

bool BiosKeyboard::peek(KeyWord& word) const {
  bool empty = false;
  KeyWord head = 0;
  asm volatile("int $0x16"
               : "=a"(head), "=@ccz"(empty)
               : "a"(std::uint16_t((readFunction_ + 1) << 8)));
  if (empty) return false;
  word = head;
  return true;
}

KeyWord BiosKeyboard::take() const {
  KeyWord word = 0;
  asm volatile("int $0x16" : "=a"(word) : "a"(std::uint16_t(readFunction_ << 8)) : "cc");
  return word;
}

void BiosKeyboard::discardAll() const {
  KeyWord word = 0;
  for (int discarded = 0; discarded < kMostKeysDiscarded && peek(word); ++discarded) take();
}

}  // namespace console
