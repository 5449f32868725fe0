#include "console/dos_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "console/cp437.h"

namespace console {
namespace {

// What one byte of text does: the four console controls act, every other
// byte is a glyph of one to three UTF-8 bytes.
struct ByteAction {
  char utf8[4];       // the glyph, padded, so it can be copied as one word
  std::uint8_t size;  // 0 for a control that acts
};

std::array<ByteAction, 256> makeActions() {
  std::array<ByteAction, 256> actions{};
  for (unsigned code = 0; code < 256; ++code) {
    auto byte = static_cast<unsigned char>(code);
    if (isDosControl(byte)) continue;
    std::string_view glyph = cp437Glyph(byte);
    std::memcpy(actions[code].utf8, glyph.data(), glyph.size());
    actions[code].size = static_cast<std::uint8_t>(glyph.size());
  }
  return actions;
}

const std::array<ByteAction, 256> kActions = makeActions();

static_assert(DosWriter::mostBytesFor(1) >= 3 + 2 + 2 + sizeof(ByteAction::utf8) - 1);

// Copies the glyph of `byte` to `next` as one word; returns the end of the glyph.
char* copyGlyph(char byte, char* next) {
  const ByteAction& action = kActions[static_cast<unsigned char>(byte)];
  std::memcpy(next, action.utf8, sizeof action.utf8);
  return next + action.size;
}

}  // namespace

char* DosWriter::write(std::string_view text, char* next) {
  // A copy of our own: the bytes written through `next` could alias the
  // member, which would keep the column out of a register.
  DosCursor cursor = cursor_;
  for (char byte : text) {
    switch (cursor.take(static_cast<unsigned char>(byte))) {
      case DosByte::glyph: next = copyGlyph(byte, next); break;
      case DosByte::glyphEndingRow:
        // Leave the terminal's pending-wrap state at once, as the PC would.
        next = copyGlyph(byte, next);
        *next++ = '\r';
        *next++ = '\n';
        break;
      case DosByte::control: *next++ = byte; break;
      case DosByte::nothing: break;
    }
  }
  cursor_ = cursor;
  return next;
}

char* DosWriter::writeLine(std::string_view text, char* next) {
  next = write(text, next);
  cursor_.home();
  *next++ = '\r';
  *next++ = '\n';
  return next;
}

}  // namespace console
