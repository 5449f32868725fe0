#include "votes/counted_string.h"

namespace votes {

void decodeCountedString(std::span<const std::uint8_t> bytes, std::size_t offset,
                         CountedString& text) {
  text.clear();
  if (offset >= bytes.size()) return;
  std::size_t length = bytes[offset];
  std::size_t available = bytes.size() - offset - 1;
  std::span<const std::uint8_t> first =
      bytes.subspan(offset + 1, length < available ? length : available);
  text.assign({reinterpret_cast<const char*>(first.data()), first.size()});
}

}  // namespace votes
