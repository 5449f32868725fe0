// The POSIX console's output ring, small enough that every build and take
// meets its end: what goes in comes out once, in order, whatever the sizes.
#include "console/posix/output_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kSize = 16;
constexpr std::size_t kOverhang = 6;
using Ring = console::OutputRing<kSize, kOverhang>;

// Builds `bytes` in place, as the console's writer does.
void build(Ring& ring, std::string_view bytes) {
  char* place = ring.buildPlace();
  ring.keepBuilt(place, std::copy(bytes.begin(), bytes.end(), place));
}

// Takes up to `most` bytes of the next part, as a terminal would.
std::string take(Ring& ring, std::size_t most) {
  std::size_t count = std::min(most, ring.nextPartSize());
  std::string taken(ring.nextPart(), count);
  ring.take(count);
  return taken;
}

// What waits, taken whole: one part up to the ring's end, and one from its
// start, at most.
std::string takeAll(Ring& ring) {
  std::string taken;
  for (int part = 0; part < 2; ++part) taken += take(ring, kSize);
  EXPECT_EQ(ring.waiting(), 0u) << "more than two parts waited";
  return taken;
}

TEST(OutputRing, ABuildPastTheEndComesOutAfterWhatWaitsBeforeIt) {
  Ring ring;
  build(ring, "012345");
  build(ring, "6789ab");
  build(ring, "c");
  EXPECT_EQ(take(ring, 10), "0123456789");
  // From offset 13: three bytes fit before the ring's end, three run past it.
  build(ring, "DEFGHI");
  EXPECT_EQ(ring.waiting(), 9u);
  EXPECT_EQ(ring.nextPartSize(), 6u) << "the next part stops at the ring's end";
  EXPECT_EQ(take(ring, kSize), "abcDEF");
  EXPECT_EQ(ring.nextPartSize(), 3u);
  EXPECT_EQ(take(ring, kSize), "GHI") << "the part past the end was moved to the start";
  build(ring, "jk");
  EXPECT_EQ(takeAll(ring), "jk");
}

TEST(OutputRing, ABuildThatEndsAtTheRingsEndLeavesTheNextAtItsStart) {
  Ring ring;
  build(ring, "01234");
  build(ring, "56789");
  take(ring, 10);
  build(ring, "abcdef");  // offsets 10 to 15: the last byte is the ring's last
  EXPECT_EQ(take(ring, kSize), "abcdef");
  EXPECT_EQ(ring.nextPart(), ring.buildPlace()) << "taken to the end, it starts over";
  ring.append("gh");
  EXPECT_EQ(takeAll(ring), "gh");
}

TEST(OutputRing, DroppedOutputIsNeverTakenAndTheNextIsBuiltAtTheStart) {
  Ring ring;
  build(ring, "01234");
  build(ring, "56789");
  take(ring, 7);
  ring.drop();
  EXPECT_EQ(ring.waiting(), 0u);
  EXPECT_EQ(ring.nextPartSize(), 0u);
  ring.append("new");
  EXPECT_EQ(takeAll(ring), "new");
}

// Random builds of up to the overhang, and takes of any size, with no more
// waiting than the ring holds: everything comes out once and in order.
TEST(OutputRing, EveryByteBuiltComesOutOnceInOrder) {
  std::mt19937 random(26);
  Ring ring;
  std::string built;
  std::string taken;
  char next = 'a';
  for (int step = 0; step < 20000; ++step) {
    std::size_t size = random() % (kOverhang + 1);
    if (random() % 2 == 0 && ring.waiting() + size <= kSize) {
      std::string bytes;
      for (std::size_t i = 0; i < size; ++i) {
        next = next == 'z' ? 'a' : static_cast<char>(next + 1);
        bytes += next;
      }
      build(ring, bytes);
      built += bytes;
    } else {
      taken += take(ring, random() % (kSize + 1));
    }
    ASSERT_EQ(ring.waiting(), built.size() - taken.size()) << "step " << step;
  }
  taken += takeAll(ring);
  EXPECT_TRUE(taken == built) << "the output was reordered, lost or doubled";
}

}  // namespace
