// PLAIN.COM: the plain writer the DOS benchmark times votelist.com against
// (bench/dos.sh). It shows the same screens with the least a DOS program
// can do: each record's ten lines, from the same reader and rendering,
// drawn into video memory a glyph at a time with the PC's wrap at the last
// column, the screen scrolled by the BIOS (int 10h AH=06h) at the bottom
// row, the BIOS cursor put where a line ends, and one key read through int
// 16h after each block. It knows no control byte, no break key and no mode
// but the colour text modes; the benchmark's vote files need none.
#include <cstdint>

#include "console/dos/far_memory.h"
#include "system/dos/dos_calls.h"
#include "votes/render_vote_record.h"
#include "votes/vote_file.h"

namespace {

using console::kBiosDataSegment;
using console::peekFarByte;
using console::peekFarWord;

constexpr std::uint16_t kVideoSegment = 0xB800;

struct PlainScreen {
  std::uint16_t columns = 80;
  std::uint16_t rows = 25;
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  std::uint16_t attribute = 0x07;

  static void video(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 :
                 : "esi", "edi", "cc", "memory");
  }

  // The whole screen blanked, in the colours at the cursor (int 10h AH=08h).
  void clear() {
    columns = peekFarWord(kBiosDataSegment, console::kBiosColumns);
    rows = static_cast<std::uint16_t>(peekFarByte(kBiosDataSegment, console::kBiosRowsLessOne) + 1);
    std::uint16_t ax = 0x0800;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 : "b"(0)
                 : "ecx", "edx", "esi", "edi", "cc", "memory");
    attribute = (ax >> 8) & 0x7F;
    scroll(0);
    row = 0;
    column = 0;
    showCursor();
  }

  // int 10h AH=06h: `lines` rows up (0: all of them), blanked in `attribute`.
  void scroll(std::uint8_t lines) const {
    video(static_cast<std::uint16_t>(0x0600 | lines), static_cast<std::uint16_t>(attribute << 8), 0,
          static_cast<std::uint16_t>((rows - 1) << 8 | (columns - 1)));
  }

  void lineFeed() {
    if (row + 1 < rows) {
      ++row;
    } else {
      scroll(1);
    }
  }

  void writeLine(std::string_view text) {
    for (char glyph : text) {
      console::pokeFarWord(
          kVideoSegment, static_cast<std::uint16_t>(2 * (row * columns + column)),
          static_cast<std::uint16_t>(attribute << 8 | static_cast<std::uint8_t>(glyph)));
      if (++column == columns) {
        column = 0;
        lineFeed();
      }
    }
    column = 0;
    lineFeed();
    showCursor();
  }

  void showCursor() const { video(0x0200, 0, 0, static_cast<std::uint16_t>(row << 8 | column)); }
};

void readKey() {
  std::uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc");
}

int list() {
  PlainScreen screen;
  votes::VoteFile file;
  votes::VoteRecord record;
  votes::VoteLines lines;
  screen.clear();
  if (file.open() != 0) return 8;
  std::uint64_t count = 0;
  if (int error = file.recordCount(count); error != 0) return error;
  for (std::uint64_t number = 1; number <= count; ++number) {
    if (int error = file.readNext(record); error != 0) return error;
    votes::renderVoteRecord(record, lines);
    for (const votes::CountedString& line : lines) screen.writeLine(line.view());
    readKey();
  }
  return file.close();
}

}  // namespace

int main() {
  int status = list();
  sys::dos::exitProcess(static_cast<std::uint8_t>(status & 0xFF));
}
