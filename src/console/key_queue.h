// Key presses taken from the keyboard and not yet read, in the order typed.
#pragma once

#include <array>
#include <cstddef>

#include "console/pc_keys.h"

namespace console {

template <std::size_t Capacity>
class KeyQueue {
 public:
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == Capacity; }
  std::size_t size() const { return count_; }

  // The pauses the keys end, up to `limit`: a key without a character ends two.
  std::size_t pausesEnded(std::size_t limit) const {
    std::size_t pauses = 0;
    for (std::size_t i = 0; i < count_ && pauses < limit; ++i) {
      pauses += keys_[(first_ + i) % Capacity].hasSecond ? std::size_t{2} : std::size_t{1};
    }
    return pauses < limit ? pauses : limit;
  }

  // Does nothing when full: the caller checks first.
  void push(const KeyCodes& codes) {
    if (full()) return;
    keys_[(first_ + count_) % Capacity] = codes;
    ++count_;
  }
  bool pop(KeyCodes& codes) {
    if (empty()) return false;
    codes = keys_[first_];
    first_ = (first_ + 1) % Capacity;
    --count_;
    return true;
  }
  void clear() { first_ = count_ = 0; }

 private:
  std::array<KeyCodes, Capacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace console
