#include "console/pc_terminal_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
static_assert(PcTerminalWriter::mostBytesFor(1) >= 3 + 2 + 2 + sizeof(Glyph) - 1);

std::array<Glyph, 256> makeGlyphs() {
  std::array<Glyph, 256> glyphs{};
  for (unsigned code = 0; code < 256; ++code) {
    auto byte = static_cast<unsigned char>(code);
    if (isPcControl(byte)) continue;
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

// The last `count` (1 to 7) bytes before `end` as the first bytes of a word,
// the rest 0: read as the word that ends at `end`, so nothing past the text
// is read, and moved so that they stand where a word read from them would.
std::uint64_t lastBytesAsWord(const char* end, std::size_t count) {
  std::uint64_t word;
  std::memcpy(&word, end - 8, 8);
  unsigned drop = 8 * static_cast<unsigned>(8 - count);
  return std::endian::native == std::endian::little ? word >> drop : word << drop;
}

#if defined(__SSE2__)
// How many of the 16 bytes at `at` are printable ASCII before the first that
// is not (16 when all are). As signed bytes, printable ASCII is 0x20 to 0x7E
// and the bytes of 0x80 and up are below 0.
std::size_t printableAsciiOf16(const char* at) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                    _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
  auto others = static_cast<unsigned>(~_mm_movemask_epi8(printable)) & 0xFFFFu;
  return others == 0 ? 16 : static_cast<std::size_t>(std::countr_zero(others));
}
#endif

// Copies one block of bytes from `at` to `next`, sixteen where the processor
// compares sixteen at once, else eight, and returns how many of them are
// printable ASCII before the first that is not; `whole` says whether all of
// the block was. The rest of a range shorter than two blocks is looked at as
// two blocks that overlap, its first and its last: when both are ASCII it is
// copied whole. The last bytes of a text of eight or more are taken as a
// block read as the word that ends with them; a text shorter than that has
// no block: 0.
std::size_t copyAsciiBlock(const char* text, const char* at, const char* end, char* next,
                           bool& whole) {
  auto left = static_cast<std::size_t>(end - at);
#if defined(__SSE2__)
  if (left >= 16) {
    std::size_t ascii = printableAsciiOf16(at);
    whole = ascii == 16;
    if (whole && left < 32 && printableAsciiOf16(end - 16) == 16) {
      std::memcpy(next, at, 16);
      std::memcpy(next + left - 16, end - 16, 16);
      return left;
    }
    std::memcpy(next, at, 16);
    return ascii;
  }
#endif
  std::uint64_t word;
  if (left >= 8) {
    std::memcpy(&word, at, 8);
  } else if (end - text >= 8) {
    word = lastBytesAsWord(end, left);
  } else {
    whole = false;
    return 0;
  }
  // The 0 bytes after the last ones are marked: no more than they are kept.
  std::size_t ascii = bytesBeforeFirstMark(notPrintableAscii(word));
  whole = ascii == 8;
  if (whole && left < 16) {
    std::uint64_t last;
    std::memcpy(&last, end - 8, 8);
    if (notPrintableAscii(last) == 0) {
      std::memcpy(next, &word, 8);
      std::memcpy(next + left - 8, &last, 8);
      return left;
    }
  }
  std::memcpy(next, &word, 8);
  return ascii;
}

// Copies the glyphs of [at, end) to `next` and moves both on, stopping
// before a console control. Printable ASCII is copied a block at a time: the
// block is copied whole and kept up to its first other byte. Bytes of 0x80
// and up, never a control, go through the glyph table in one run. The caller
// has made sure that every glyph of the range stays inside the row; the block
// copied past what is kept lands in the room the writer is given, five bytes
// for each byte of the text.
void copyGlyphs(const char* text, const char*& at, const char* end, char*& next) {
  while (at < end) {
    bool whole = false;
    std::size_t ascii = copyAsciiBlock(text, at, end, next, whole);
    at += ascii;
    next += ascii;
    if (whole || at == end) continue;
    if (kGlyphs[static_cast<unsigned char>(*at)].size == 0) return;
    next = putGlyph(*at++, next);
    while (at < end && static_cast<unsigned char>(*at) >= 0x80) next = putGlyph(*at++, next);
  }
}

}  // namespace

char* PcTerminalWriter::write(std::string_view text, char* next) {
  // A copy of our own: the bytes written through `next` could alias the
  // member, which would keep the column out of a register.
  PcCursor cursor = cursor_;
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    // The glyphs that stay inside the row need no rule of their own; the
    // cursor's rule is applied to the byte after them: a control, or the
    // glyph in the last column.
    auto inRow = static_cast<std::size_t>(cursor.glyphsBeforeRowEnd());
    const char* rowStop = static_cast<std::size_t>(end - at) > inRow ? at + inRow : end;
    const char* runStart = at;
    copyGlyphs(text.data(), at, rowStop, next);
    cursor.advance(static_cast<int>(at - runStart));
    if (at == end) break;
    char byte = *at++;
    switch (cursor.take(static_cast<unsigned char>(byte))) {
      case PcByte::glyph: next = putGlyph(byte, next); break;
      case PcByte::glyphEndingRow:
        // Leave the terminal's pending-wrap state at once, as the PC would.
        next = putGlyph(byte, next);
        *next++ = '\r';
        *next++ = '\n';
        break;
      case PcByte::control: *next++ = byte; break;
      case PcByte::nothing: break;
    }
  }
  cursor_ = cursor;
  return next;
}

}  // namespace console
