#include "console/dos_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/cp437.h"

namespace console {
namespace {

// One byte's glyph as UTF-8, with its length in the fourth byte, so that the
// whole entry is copied as one word and the output moves on by the length.
// The four console controls have no glyph: their length is 0.
struct Glyph {
  char utf8[3];
  std::uint8_t size;
};
static_assert(sizeof(Glyph) == 4);
// The word copy writes past a glyph: mostBytesFor keeps room for it.
static_assert(DosWriter::mostBytesFor(1) >= 3 + 2 + 2 + sizeof(Glyph) - 1);

std::array<Glyph, 256> makeGlyphs() {
  std::array<Glyph, 256> glyphs{};
  for (unsigned code = 0; code < 256; ++code) {
    auto byte = static_cast<unsigned char>(code);
    if (isDosControl(byte)) continue;
    std::string_view glyph = cp437Glyph(byte);
    std::memcpy(glyphs[code].utf8, glyph.data(), glyph.size());
    glyphs[code].size = static_cast<std::uint8_t>(glyph.size());
  }
  return glyphs;
}

const std::array<Glyph, 256> kGlyphs = makeGlyphs();

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The high bit of each byte of `word` that is not printable ASCII, 0x20 to
// 0x7E: the bytes whose code page 437 glyph is the byte itself. A byte of
// 0x80 or more shows in its own high bit, 0x7F in that of its sum with 1, a
// byte below 0x20 in that of a difference that borrows. Carries and borrows
// only run on from a byte that is marked itself, so the first mark is exact.
std::uint64_t notPrintableAscii(std::uint64_t word) {
  std::uint64_t aboveAscii = word | (word + kEveryByte);
  std::uint64_t belowSpace = (word - 0x20 * kEveryByte) & ~word;
  return (aboveAscii | belowSpace) & kHighBits;
}

// How many of the eight bytes the marks are taken from come before the first
// one marked, in the order the bytes stand in memory.
std::size_t bytesBeforeFirstMark(std::uint64_t marks) {
  int bits = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                        : std::countl_zero(marks);
  return static_cast<std::size_t>(bits) / 8;
}

// Puts the glyph of `byte` at `next` and returns the glyph's end.
char* putGlyph(char byte, char* next) {
  const Glyph& glyph = kGlyphs[static_cast<unsigned char>(byte)];
  std::memcpy(next, &glyph, sizeof glyph);
  return next + glyph.size;
}

// Copies the glyphs of [at, end) to `next` and moves both on, stopping
// before a console control. Printable ASCII is copied eight bytes at a time:
// a word is copied whole and kept up to its first other byte, which goes
// through the glyph table. The caller has made sure that every glyph of the
// range stays inside the row; the word copied past what is kept lands in the
// room the writer is given, five bytes for each byte of the text.
void copyGlyphs(const char*& at, const char* end, char*& next) {
  while (at < end) {
    if (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      std::size_t ascii = bytesBeforeFirstMark(notPrintableAscii(word));
      std::memcpy(next, at, 8);
      at += ascii;
      next += ascii;
      if (ascii == 8) continue;
    }
    if (kGlyphs[static_cast<unsigned char>(*at)].size == 0) return;
    next = putGlyph(*at++, next);
  }
}

}  // namespace

char* DosWriter::write(std::string_view text, char* next) {
  // A copy of our own: the bytes written through `next` could alias the
  // member, which would keep the column out of a register.
  DosCursor cursor = cursor_;
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    // The glyphs that stay inside the row need no rule of their own; the
    // cursor's rule is applied to the byte after them: a control, or the
    // glyph in the last column.
    auto inRow = static_cast<std::size_t>(cursor.glyphsBeforeRowEnd());
    const char* rowStop = static_cast<std::size_t>(end - at) > inRow ? at + inRow : end;
    const char* runStart = at;
    copyGlyphs(at, rowStop, next);
    cursor.advance(static_cast<int>(at - runStart));
    if (at == end) break;
    char byte = *at++;
    switch (cursor.take(static_cast<unsigned char>(byte))) {
      case DosByte::glyph: next = putGlyph(byte, next); break;
      case DosByte::glyphEndingRow:
        // Leave the terminal's pending-wrap state at once, as the PC would.
        next = putGlyph(byte, next);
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
