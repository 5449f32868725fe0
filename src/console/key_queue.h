// Key presses taken from the keyboard and not yet read, in the order typed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/pc_keys.h"

namespace console {

template <std::size_t Capacity>
class KeyQueue {
 public:
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == Capacity; }
  std::size_t size() const { return count_; }

  // The pauses the keys end, up to `limit`: a key without a character ends
  // two. Kept as the keys come and go: the listing asks before every record.
  std::size_t pausesEnded(std::size_t limit) const { return pauses_ < limit ? pauses_ : limit; }

  // Does nothing when full: the caller checks first.
  void push(const KeyCodes& codes) {
    if (full()) return;
    keys_[(first_ + count_) % Capacity] = {codes.first, codes.second, codes.hasSecond};
    ++count_;
    pauses_ += pausesOf(codes);
  }
  bool pop(KeyCodes& codes) {
    if (empty()) return false;
    const Kept& kept = keys_[first_];
    codes = {kept.first, kept.second, kept.hasSecond};
    first_ = (first_ + 1) % Capacity;
    --count_;
    pauses_ -= pausesOf(codes);
    return true;
  }
  void clear() { first_ = count_ = pauses_ = 0; }

 private:
  static std::size_t pausesOf(const KeyCodes& codes) { return codes.hasSecond ? 2 : 1; }

  // A key as kept: left unset until a key is put there, so that a large
  // queue costs no memory until keys come (it lives on the run's stack).
  struct Kept {
    std::uint8_t first;
    std::uint8_t second;
    bool hasSecond;
  };
  std::array<Kept, Capacity> keys_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::size_t pauses_ = 0;  // the pauses the queued keys end
};

}  // namespace console
