#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "utf8.h"

namespace console {
namespace {

// The one UTF-8 character `text` holds, read with the tests' own strict
// codec, so that the table is checked against something other than its own
// encoder.
std::optional<char32_t> singleCodePoint(std::string_view text) {
  std::optional<std::u32string> codePoints = test_support::decodeUtf8(text);
  if (!codePoints || codePoints->size() != 1) return std::nullopt;
  return codePoints->front();
}

struct GlyphCase {
  unsigned char code;
  std::string_view utf8;
};

TEST(Cp437Glyph, ShowsThePcGlyphInEveryRegion) {
  // clang-format off
  const GlyphCase cases[] = {
      {0x00, " "},
      // pictographs, including the bytes the writer normally acts on
      {0x01, "\u263A"}, {0x02, "\u263B"}, {0x03, "\u2665"}, {0x07, "\u2022"}, {0x08, "\u25D8"},
      {0x0A, "\u25D9"}, {0x0D, "\u266A"}, {0x14, "\u00B6"}, {0x15, "\u00A7"}, {0x1A, "\u2192"},
      {0x1B, "\u2190"}, {0x1C, "\u221F"}, {0x1D, "\u2194"}, {0x1E, "\u25B2"}, {0x1F, "\u25BC"},
      // ASCII and the house
      {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "\u2302"},
      // letters and currency
      {0x80, "\u00C7"}, {0x81, "\u00FC"}, {0x9A, "\u00DC"}, {0x9B, "\u00A2"}, {0x9E, "\u20A7"},
      {0x9F, "\u0192"}, {0xA5, "\u00D1"}, {0xA8, "\u00BF"}, {0xA9, "\u2310"}, {0xAA, "\u00AC"},
      {0xAF, "\u00BB"},
      // shades, box drawing, blocks
      {0xB0, "\u2591"}, {0xB2, "\u2593"}, {0xB3, "\u2502"}, {0xBA, "\u2551"}, {0xC4, "\u2500"},
      {0xC5, "\u253C"}, {0xC9, "\u2554"}, {0xCE, "\u256C"}, {0xD9, "\u2518"}, {0xDA, "\u250C"},
      {0xDB, "\u2588"}, {0xDC, "\u2584"}, {0xDF, "\u2580"},
      // Greek and mathematics
      {0xE0, "\u03B1"}, {0xE1, "\u00DF"}, {0xE3, "\u03C0"}, {0xE6, "\u00B5"}, {0xEA, "\u03A9"},
      {0xEC, "\u221E"}, {0xED, "\u03C6"}, {0xEE, "\u03B5"}, {0xF0, "\u2261"}, {0xF6, "\u00F7"},
      {0xF8, "\u00B0"}, {0xF9, "\u2219"}, {0xFA, "\u00B7"}, {0xFB, "\u221A"}, {0xFC, "\u207F"},
      {0xFD, "\u00B2"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  // clang-format on
  for (const GlyphCase& c : cases)
    EXPECT_EQ(cp437Glyph(c.code), c.utf8) << "byte 0x" << std::hex << int{c.code};
}

// Every byte must show as exactly one printable character, so that no byte
// of a record can move the cursor or start a terminal sequence.
TEST(Cp437Glyph, EveryByteIsOneVisibleCodePoint) {
  for (unsigned code = 0; code <= 0xFF; ++code) {
    SCOPED_TRACE("byte " + std::to_string(code));
    const std::optional<char32_t> codePoint =
        singleCodePoint(cp437Glyph(static_cast<unsigned char>(code)));
    ASSERT_TRUE(codePoint.has_value()) << "not exactly one valid UTF-8 character";
    EXPECT_GE(*codePoint, 0x20u) << "C0 control";
    EXPECT_FALSE(*codePoint >= 0x7F && *codePoint <= 0x9F) << "DEL or C1 control";
  }
}

// 0x00 is the one byte whose glyph is shared: it shows as the blank of 0x20,
// and a typed blank is 0x20. Every other glyph leads back to its own byte.
TEST(Cp437Glyph, EveryGlyphOtherThanTheBlankOfNulMapsBackToItsByte) {
  EXPECT_EQ(cp437Glyph(0x00), cp437Glyph(0x20));
  for (unsigned code = 0x01; code <= 0xFF; ++code) {
    const std::optional<char32_t> codePoint =
        singleCodePoint(cp437Glyph(static_cast<unsigned char>(code)));
    ASSERT_TRUE(codePoint.has_value());
    EXPECT_EQ(cp437FromCodePoint(*codePoint),
              std::optional<unsigned char>(static_cast<unsigned char>(code)))
        << "byte " << code << ", U+" << std::hex << static_cast<std::uint32_t>(*codePoint);
  }
}

TEST(Cp437FromCodePoint, MapsTypedCharactersToPcBytes) {
  struct Case {
    char32_t codePoint;
    std::optional<unsigned char> code;
  };
  // clang-format off
  const Case cases[] = {
      {U'\0', 0x00},     {U'A', 0x41},      {U'\x7F', 0x7F},  {U'\u00C7', 0x80}, {U'\u00E9', 0x82},
      {U'\u2588', 0xDB}, {U'\u00A0', 0xFF}, {U'\u263A', 0x01}, {U'\u25BC', 0x1F}, {U'\u2302', 0x7F},
      {U'\u03B2', std::nullopt},      // Greek beta: the PC has only the German sharp s at 0xE1
      {U'\u00C0', std::nullopt},      // A grave is not in the set
      {U'\u20AC', std::nullopt},      // euro sign
      {char32_t{0x80}, std::nullopt},   // C1 control
      {U'\uFFFD', std::nullopt},
      {U'\U0010FFFF', std::nullopt},
      {char32_t{0x110000}, std::nullopt},  // beyond Unicode
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(cp437FromCodePoint(c.codePoint), c.code)
        << "U+" << std::hex << static_cast<std::uint32_t>(c.codePoint);
}

}  // namespace
}  // namespace console
