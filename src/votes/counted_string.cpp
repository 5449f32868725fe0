#include "votes/counted_string.h"

#include <algorithm>

namespace votes {

void decodeCountedString(std::span<const std::uint8_t> bytes, std::size_t offset,
                         std::string& text) {
  text.clear();
  if (offset >= bytes.size()) return;
  std::size_t length = bytes[offset];
  std::size_t available = bytes.size() - offset - 1;
  // Assigned from a pointer and a size, so that a reused string keeps its
  // storage and nothing is allocated per record.
  auto first = bytes.subspan(offset + 1, std::min(length, available));
  text.assign(reinterpret_cast<const char*>(first.data()), first.size());
}

}  // namespace votes
