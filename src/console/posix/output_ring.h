// The output the POSIX console has built and the terminal has not taken yet.
//
// The ring keeps bytes and nothing else: where the next output is built,
// what was built there, what waits, and what the terminal took. Output is
// built at the ring's end, in place, and taken from its start, so no byte
// moves once built, but for the part of a build that ran past the ring's
// end: the room after the ring (`Overhang` bytes) takes it, and it is
// copied to the ring's start, where it belongs. When to write it out, and
// how, is the owner's: it keeps the terminal.
//
// The listing builds every line here, so building is inline and costs a few
// instructions.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace console {

// A ring of `Size` bytes, with `Overhang` bytes of room after it. The one who
// builds makes sure that what waits and what is built fit in `Size` bytes,
// and that one build takes no more than `Overhang`.
template <std::size_t Size, std::size_t Overhang>
class OutputRing {
 public:
  // Where the next output is built: it has room for `Overhang` bytes.
  char* buildPlace() {
    std::size_t place = start_ + waiting_;
    return bytes_.data() + (place < Size ? place : place - Size);
  }
  // Keeps what was built from `place`, a buildPlace(), to `end`; the part
  // built past the ring's end belongs at its start.
  void keepBuilt(const char* place, const char* end) {
    auto built = static_cast<std::size_t>(end - place);
    auto pastRing = static_cast<std::size_t>(place - bytes_.data()) + built;
    if (pastRing > Size) std::copy(bytes_.data() + Size, bytes_.data() + pastRing, bytes_.data());
    waiting_ += built;
  }
  // Builds `bytes`, no more than `Overhang`, as they are.
  void append(std::string_view bytes) {
    char* place = buildPlace();
    keepBuilt(place, std::copy(bytes.begin(), bytes.end(), place));
  }

  // How many bytes wait, round the ring.
  std::size_t waiting() const { return waiting_; }
  // The first of them, and how many follow it in one run: those up to the
  // ring's end. The rest, from the ring's start, come next.
  const char* nextPart() const { return bytes_.data() + start_; }
  std::size_t nextPartSize() const { return std::min(waiting_, Size - start_); }
  // The terminal took the first `count` bytes of the next part.
  void take(std::size_t count) {
    start_ += count;
    if (start_ == Size) start_ = 0;
    waiting_ -= count;
  }
  // Nothing waits from now on, and the next output is built at the start.
  void drop() {
    start_ = 0;
    waiting_ = 0;
  }

 private:
  std::array<char, Size + Overhang> bytes_;
  std::size_t start_ = 0;    // where in the ring the first byte not yet taken is
  std::size_t waiting_ = 0;  // how many bytes wait from there on, round the ring
};

}  // namespace console
