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
  while (!text.empty()) {
    // The glyphs that stay inside the row go into video memory in one run;
    // the byte after them is a control or the glyph of the row's last
    // column, which the cursor's rule takes.
    auto room = static_cast<std::size_t>(cursor_.glyphsBeforeRowEnd());
    std::size_t drawn = drawGlyphs(text.substr(0, room));
    cursor_.advance(static_cast<int>(drawn));
    text.remove_prefix(drawn);
    if (text.empty()) break;

    auto byte = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    auto column = static_cast<unsigned>(cursor_.column());
    switch (cursor_.take(byte)) {
      case PcByte::glyph:
      case PcByte::glyphEndingRow:
        pokeFarWord(segment_, cellOffset(row_, column),
                    static_cast<std::uint16_t>(attribute_ << 8 | byte));
        // The cursor has gone back to the left edge: on to the next row.
        if (cursor_.column() == 0) lineFeed();
        break;
      case PcByte::control:
        if (byte == kLineFeed) lineFeed();
        if (byte == kBell) ringBell();
        break;
      case PcByte::nothing: break;
    }
  }
}

std::size_t TextScreen::drawGlyphs(std::string_view glyphs) const {
  if (glyphs.empty()) return 0;
  // From the text (DS:ESI) to the cursor's cell (ES:EDI, ES on video memory
  // for this loop only) with the attribute in AH, until a control byte or
  // the end; ECX counts what is left. Bytes above 13 are glyphs at once; the
  // four controls are among those below.
  const char* next = glyphs.data();
  std::uint32_t cell = cellOffset(row_, static_cast<unsigned>(cursor_.column()));
  std::uint32_t left = glyphs.size();
  asm volatile(R"(
    pushw %%es
    movw %w[segment], %%es
    movb %[attribute], %%ah
  1:
    addr32 lodsb
    cmpb $13, %%al
    jbe 3f
  2:
    addr32 stosw
    decl %[left]
    jnz 1b
    jmp 4f
  3:
    cmpb $7, %%al
    je 4f
    cmpb $8, %%al
    je 4f
    cmpb $10, %%al
    je 4f
    cmpb $13, %%al
    jne 2b
  4:
    popw %%es
  )"
               : "+S"(next), "+D"(cell), [left] "+c"(left)
               : [segment] "r"(segment_), [attribute] "q"(attribute_)
               : "eax", "cc", "memory");
  return glyphs.size() - left;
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
  // The BIOS's scroll (int 10h AH=06h) moves the page's rows up in one block
  // and blanks the new bottom row in the given colours. Its page is the one
  // shown, which begin() took as the one written, with the same columns and
  // rows from its data area.
  auto corner = static_cast<std::uint16_t>((rows_ - 1u) << 8 | (columns_ - 1u));
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(0x0601), "b"(std::uint16_t{attribute_} << 8), "c"(0), "d"(corner)
               : "cc", "memory");
}

void TextScreen::showCursor() const {
  auto position = static_cast<std::uint16_t>(row_ << 8 | cursor_.column());
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               :
               : "a"(0x0200), "b"(std::uint16_t{page_} << 8), "d"(position)
               : "cc", "memory");
}

void TextScreen::ringBell() const {
  // Sounded as the BIOS sounds its teletype's bell, but without the teletype
  // (int 10h AH=0Eh): a BIOS may take the call for a glyph to draw at its
  // own cursor, which stands where the line began, and move on, so no cell
  // could be trusted to keep what it holds. The PIT's channel 2 gives the
  // 896 Hz tone of the AT's BIOS, and the speaker's two bits in port 61h let
  // it through for about half a second, counted in the BIOS's clock ticks;
  // then port 61h gets back what it held, as the BIOS leaves it.
  constexpr std::uint8_t kChannel2SquareWave = 0xB6;  // low then high byte, mode 3
  constexpr std::uint16_t kDivisor = 1331;            // 1,193,182 Hz / 1331
  constexpr std::uint8_t kSpeakerOn = 0x03;           // channel 2's gate and the speaker
  constexpr int kTicks = 9;                           // of 55 ms each: the first may be short
  asm volatile("outb %%al, $0x43" : : "a"(kChannel2SquareWave));
  asm volatile("outb %%al, $0x42" : : "a"(static_cast<std::uint8_t>(kDivisor & 0xFF)));
  asm volatile("outb %%al, $0x42" : : "a"(static_cast<std::uint8_t>(kDivisor >> 8)));
  std::uint8_t portB = 0;
  asm volatile("inb $0x61, %%al" : "=a"(portB));
  asm volatile("outb %%al, $0x61" : : "a"(static_cast<std::uint8_t>(portB | kSpeakerOn)));
  std::uint16_t tick = biosWord(kBiosTickCount);
  for (int passed = 0; passed < kTicks;) {
    std::uint16_t now = biosWord(kBiosTickCount);
    if (now != tick) {
      tick = now;
      ++passed;
    }
  }
  asm volatile("outb %%al, $0x61" : : "a"(portB));
}

}  // namespace console
