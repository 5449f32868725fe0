#include "console/dos_writer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "console/cp437.h"

namespace console {
namespace {

constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;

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
    if (byte == kBell || byte == kBackspace || byte == kLineFeed || byte == kCarriageReturn) {
      continue;
    }
    std::string_view glyph = cp437Glyph(byte);
    std::memcpy(actions[code].utf8, glyph.data(), glyph.size());
    actions[code].size = static_cast<std::uint8_t>(glyph.size());
  }
  return actions;
}

const std::array<ByteAction, 256> kActions = makeActions();

// The most bytes one text byte can become: a three-byte glyph, then the
// carriage return and line feed of a full row.
constexpr std::size_t kMostBytesPerByte = 5;
// The line end, and the padding a whole-word glyph copy may write past the end.
constexpr std::size_t kSlack = 2 + sizeof(ByteAction::utf8);

}  // namespace

void DosWriter::setColumns(int columns) {
  columns_ = columns < 1 ? 1 : columns;
  // A narrower screen: the cursor stands in its last column at most.
  if (column_ >= columns_) column_ = columns_ - 1;
}

void DosWriter::write(std::string_view text, std::string& out) {
  // Room for the worst case first, then one pass with a plain pointer: this is
  // the listing's inner loop.
  std::size_t start = out.size();
  out.resize(start + text.size() * kMostBytesPerByte + kSlack);
  char* next = out.data() + start;
  int column = column_;
  for (char byte : text) {
    const ByteAction& action = kActions[static_cast<unsigned char>(byte)];
    if (action.size != 0) {
      std::memcpy(next, action.utf8, sizeof action.utf8);
      next += action.size;
      if (++column == columns_) {
        // Leave the terminal's pending-wrap state at once, as the PC would.
        column = 0;
        *next++ = '\r';
        *next++ = '\n';
      }
      continue;
    }
    switch (static_cast<unsigned char>(byte)) {
      case kBackspace:
        if (column == 0) continue;  // never past the left edge
        --column;
        break;
      case kCarriageReturn:
        column = 0;
        break;
      default:  // the bell, and a line feed that keeps the column
        break;
    }
    *next++ = byte;
  }
  column_ = column;
  out.resize(static_cast<std::size_t>(next - out.data()));
}

void DosWriter::writeLine(std::string_view text, std::string& out) {
  write(text, out);
  column_ = 0;
  out.append("\r\n");
}

}  // namespace console
