// Text stored as one length byte followed by the bytes of the text: the form
// the vote file keeps its texts in, and the form they are held in here, in
// fixed storage of the most a length byte can count.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace votes {

class CountedString {
 public:
  static constexpr std::size_t kMostBytes = 255;

  constexpr CountedString() = default;
  // From any text; texts longer than kMostBytes are cut to it.
  template <class Text>
  requires std::convertible_to<const Text&, std::string_view>
  constexpr CountedString(const Text& text) { assign(text); }

  constexpr void assign(std::string_view text) {
    length_ = 0;
    append(text);
  }
  // Appends as much of `text` as there is room for.
  constexpr void append(std::string_view text) {
    std::size_t room = kMostBytes - length_;
    std::size_t count = text.size() < room ? text.size() : room;
    std::copy_n(text.data(), count, bytes_.data() + length_);
    length_ = static_cast<std::uint8_t>(length_ + count);
  }
  constexpr void clear() { length_ = 0; }

  constexpr std::string_view view() const { return {bytes_.data(), length_}; }
  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }

  friend constexpr bool operator==(const CountedString& one, const CountedString& other) {
    return one.view() == other.view();
  }
  // Compared with the whole of another text, never with a cut copy of it.
  template <class Text>
  requires std::convertible_to<const Text&, std::string_view>
  friend constexpr bool operator==(const CountedString& text, const Text& other) {
    return text.view() == std::string_view(other);
  }

 private:
  std::uint8_t length_ = 0;
  std::array<char, kMostBytes> bytes_{};
};

// Decodes the counted string whose length byte stands at `offset` of `bytes`
// into `text`. The text is the L bytes after the length byte, whatever they
// hold; where L runs past the end of `bytes`, only the bytes inside are taken.
void decodeCountedString(std::span<const std::uint8_t> bytes, std::size_t offset,
                         CountedString& text);

}  // namespace votes
