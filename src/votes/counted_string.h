// Text stored in a field of fixed room: one length byte, then the bytes of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace votes {

// Decodes the counted string whose length byte stands at `offset` of `bytes`
// into `text` (reusing its storage). The text is the L bytes after the length
// byte, whatever they hold; where L runs past the end of `bytes`, only the
// bytes inside are taken.
void decodeCountedString(std::span<const std::uint8_t> bytes, std::size_t offset,
                         std::string& text);

}  // namespace votes
