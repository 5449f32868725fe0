#include "console/dos/text_screen.h"

#include "console/dos/far_memory.h"

namespace console {
namespace {

constexpr std::uint16_t kMonochromeSegment = 0xB000;
constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint8_t kColourTextMode = 3;
// The most a text page can take: the 32 KiB of B800:0000 to B800:7FFF.
constexpr unsigned kMostPageBytes = 0x8000;
constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kBlank = ' ';

// The graphics modes of the CGA, PCjr, EGA and VGA; every other mode number
// (0 to 3, 7, and the adapters' own text modes above 13h) is taken as text.
bool isGraphicsMode(std::uint8_t mode) {
  return (mode >= 4 && mode <= 6) || (mode >= 8 && mode <= 0x13);
}

void setVideoMode(std::uint8_t mode) {
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(std::uint16_t{mode})
               : "cc", "memory");
}

std::uint8_t biosByte(std::uint16_t offset) { return peekFarByte(kBiosDataSegment, offset); }
std::uint16_t biosWord(std::uint16_t offset) { return peekFarWord(kBiosDataSegment, offset); }

}  // namespace

void TextScreen::begin() {
  if (isGraphicsMode(biosByte(kBiosVideoMode))) setVideoMode(kColourTextMode);
  segment_ = biosByte(kBiosVideoMode) == kMonochromeMode ? kMonochromeSegment : kColourSegment;
  page_ = biosByte(kBiosActivePage);
  pageStart_ = biosWord(kBiosPageOffset);

  std::uint16_t columns = biosWord(kBiosColumns);
  // Before the EGA the BIOS kept no row count: its text modes had 25 rows.
  std::uint8_t rowsLessOne = biosByte(kBiosRowsLessOne);
  std::uint16_t rows = rowsLessOne == 0 ? 25 : static_cast<std::uint16_t>(rowsLessOne + 1);
  // A data area that makes no sense is read as the usual 80 by 25.
  if (columns == 0 || columns > 255 || 2u * columns * rows > kMostPageBytes) {
    columns = 80;
    rows = 25;
  }
  if (pageStart_ > kMostPageBytes - 2u * columns * rows) pageStart_ = 0;
  columns_ = columns;
  rows_ = rows;
  cursor_.setColumns(columns_);
}

std::uint16_t TextScreen::cellOffset(unsigned row, unsigned column) const {
  return static_cast<std::uint16_t>(pageStart_ + 2 * (row * columns_ + column));
}

void TextScreen::clear() {
  std::uint16_t position = biosWord(static_cast<std::uint16_t>(kBiosCursorPositions + 2 * page_));
  unsigned column = position & 0xFFu;
  unsigned row = position >> 8;
  if (column >= columns_) column = columns_ - 1u;
  if (row >= rows_) row = rows_ - 1u;
  attribute_ = peekFarByte(segment_, static_cast<std::uint16_t>(cellOffset(row, column) + 1)) &
               static_cast<std::uint8_t>(~kBlink);

  auto blank = static_cast<std::uint16_t>(attribute_ << 8 | kBlank);
  std::uint16_t end = cellOffset(rows_, 0);
  for (std::uint16_t offset = pageStart_; offset != end; offset += 2) {
    pokeFarWord(segment_, offset, blank);
  }
  row_ = 0;
  cursor_.home();
  showCursor();
}

void TextScreen::write(std::string_view text) {
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    auto column = static_cast<unsigned>(cursor_.column());
    switch (cursor_.take(byte)) {
      case DosByte::glyph:
      case DosByte::glyphEndingRow:
        pokeFarWord(segment_, cellOffset(row_, column),
                    static_cast<std::uint16_t>(attribute_ << 8 | byte));
        // The cursor has gone back to the left edge: on to the next row.
        if (cursor_.column() == 0) lineFeed();
        break;
      case DosByte::control:
        if (byte == kLineFeed) lineFeed();
        if (byte == kBell) ringBell();
        break;
      case DosByte::nothing: break;
    }
  }
}

void TextScreen::newLine() {
  cursor_.home();
  lineFeed();
}

void TextScreen::lineFeed() {
  if (row_ + 1u < rows_) {
    ++row_;
  } else {
    scrollUp();
  }
}

void TextScreen::scrollUp() {
  std::uint16_t lastRow = cellOffset(rows_ - 1u, 0);
  std::uint16_t rowBytes = static_cast<std::uint16_t>(2 * columns_);
  for (std::uint16_t offset = pageStart_; offset != lastRow; offset += 2) {
    pokeFarWord(segment_, offset,
                peekFarWord(segment_, static_cast<std::uint16_t>(offset + rowBytes)));
  }
  auto blank = static_cast<std::uint16_t>(attribute_ << 8 | kBlank);
  for (std::uint16_t offset = lastRow; offset != lastRow + rowBytes; offset += 2) {
    pokeFarWord(segment_, offset, blank);
  }
}

void TextScreen::showCursor() const {
  auto position = static_cast<std::uint16_t>(row_ << 8 | cursor_.column());
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(0x0200), "b"(std::uint16_t{page_} << 8), "d"(position)
               : "cc", "memory");
}

void TextScreen::ringBell() const {
  // The BIOS's teletype output sounds the bell and moves nothing.
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(0x0E00 | kBell), "b"(std::uint16_t{page_} << 8)
               : "cc", "memory");
}

}  // namespace console
