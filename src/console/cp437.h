// Code page 437, the PC's 8-bit character set, as shown on a UTF-8 terminal.
#pragma once

#include <optional>
#include <string_view>

namespace console {

// The UTF-8 bytes of the glyph that the PC's screen shows for byte value `code`.
// Every value has a visible glyph: 0x00 is a blank, 0x01-0x1F and 0x7F are the
// PC's pictographs, 0xFF is a no-break space. The result never holds a C0 or
// C1 control character, so no byte of a text can act on the terminal.
std::string_view cp437Glyph(unsigned char code);
// The same glyph as a Unicode code point, always in the Basic Multilingual
// Plane (one UTF-16 unit), for consoles that take Unicode.
char32_t cp437CodePoint(unsigned char code);

// The code page 437 byte for a Unicode code point typed on the keyboard, or
// nothing when the PC character set has no such character. Code points below
// 0x80 map to themselves.
std::optional<unsigned char> cp437FromCodePoint(char32_t codePoint);

}  // namespace console
