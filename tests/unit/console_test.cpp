// What every platform's console shares, over an owner of the test's own
// that records what is asked of it.
#include "console/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using console::ConsoleStatus;
using console::KeyCodes;

// One key press the scripted keyboard holds: its codes, or the break key.
struct Press {
  KeyCodes codes;
  bool breakKey = false;
};

// Keys come from `keys`; `arriving` are keys that waitForInput takes, one
// at a time. The break key at the head of the keys, or `breakNoted`, is
// acted on by takeNoted alone, as every owner does. Each operation is
// logged by name.
struct ScriptedOwner {
  std::deque<Press> keys;
  std::deque<Press> arriving;
  bool breakNoted = false;
  std::uint64_t pausesToCome = 0;
  std::vector<std::string> log;

  ConsoleStatus start() { return note("start"); }
  ConsoleStatus clearScreen() { return note("clear"); }
  void setPausesToCome(std::uint64_t count) { pausesToCome = count; }
  ConsoleStatus writeLine(std::string_view text) { return note("line " + std::string(text)); }
  ConsoleStatus flush() { return note("flush"); }
  ConsoleStatus takeNoted() {
    if (!breakNoted && (keys.empty() || !keys.front().breakKey)) return ConsoleStatus::success();
    breakNoted = false;
    keys.clear();
    log.push_back("break");
    return ConsoleStatus::breakPressed();
  }
  bool takeKey(KeyCodes& codes) {
    if (keys.empty() || keys.front().breakKey) return false;
    codes = keys.front().codes;
    keys.pop_front();
    return true;
  }
  ConsoleStatus waitForInput() {
    log.push_back("wait");
    if (arriving.empty()) return ConsoleStatus::failure(99);  // would wait for ever
    keys.push_back(arriving.front());
    arriving.pop_front();
    return ConsoleStatus::success();
  }
  std::size_t keysAtHand(std::size_t limit) const {
    std::size_t pauses = 0;
    for (const Press& key : keys) pauses += key.codes.hasSecond ? 2 : 1;
    return std::min(pauses, limit);
  }
  ConsoleStatus release() { return ConsoleStatus::success(); }

  ConsoleStatus note(std::string what) {
    log.push_back(std::move(what));
    return ConsoleStatus::success();
  }
};

static_assert(console::ConsoleOwner<ScriptedOwner>);

constexpr Press kLetter{{'a', 0, false}};
constexpr Press kUp{{0, 72, true}};
// Ctrl-@: its second code is 3, and no break key
constexpr Press kCtrlAt{{0, 3, true}};
constexpr Press kHeart{{3, 0, false}};  // U+2665, the PC's code 3
constexpr Press kBreakKey{{}, true};

using Console = console::BasicConsole<ScriptedOwner>;

std::vector<int> readCodes(Console& screen, int count) {
  std::vector<int> codes;
  for (int i = 0; i < count; ++i) {
    std::uint8_t code = 0;
    EXPECT_TRUE(screen.readKey(code).ok());
    codes.push_back(code);
  }
  return codes;
}

TEST(Console, AKeyWithoutACharacterGivesTwoCodesTheSecondHeld) {
  Console screen;
  screen.ownerForTesting().keys = {kUp, kLetter, kCtrlAt};
  EXPECT_EQ(screen.keysAtHand(10), 5u);
  EXPECT_EQ(readCodes(screen, 1), std::vector<int>({0}));
  EXPECT_EQ(screen.keysAtHand(10), 4u) << "the held code counts";
  EXPECT_EQ(screen.keysAtHand(1), 1u);
  EXPECT_EQ(readCodes(screen, 4), std::vector<int>({72, 'a', 0, 3}));
  EXPECT_EQ(screen.ownerForTesting().log, std::vector<std::string>()) << "nothing waited";
}

// Only with no key at hand does a read wait, and after the wait it looks at
// what was noted first again.
TEST(Console, AKeyIsWaitedForOnlyWhenNoneIsAtHand) {
  Console screen;
  ScriptedOwner& owner = screen.ownerForTesting();
  owner.arriving = {kLetter, kBreakKey};
  EXPECT_EQ(readCodes(screen, 1), std::vector<int>({'a'}));
  EXPECT_EQ(owner.log, std::vector<std::string>({"wait"}));
  owner.log.clear();
  std::uint8_t code = 0;
  EXPECT_EQ(screen.readKey(code).kind, ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(owner.log, std::vector<std::string>({"wait", "break"}))
      << "the break key that came in the wait ends it at once";
}

TEST(Console, ThePausesToComeReachTheOwner) {
  Console screen;
  screen.setPausesToCome(32768);
  EXPECT_EQ(screen.ownerForTesting().pausesToCome, 32768u);
}

// The owner says which press is the break key; the codes never do.
TEST(Console, CodesOf3AreAnOrdinaryKeyAndOnlyTheBreakKeyBreaks) {
  Console screen;
  screen.ownerForTesting().keys = {kHeart, kCtrlAt, kHeart};
  EXPECT_EQ(readCodes(screen, 4), std::vector<int>({3, 0, 3, 3}));
  EXPECT_EQ(screen.ownerForTesting().log, std::vector<std::string>());
}

TEST(Console, TheBreakKeyBehindAKeyEndsTheNextRead) {
  Console screen;
  screen.ownerForTesting().keys = {kLetter, kBreakKey, kLetter};
  std::uint8_t code = 0;
  ASSERT_TRUE(screen.readKey(code).ok());
  ConsoleStatus status = screen.readKey(code);
  EXPECT_EQ(status.kind, ConsoleStatus::Kind::breakKey);
  EXPECT_TRUE(screen.ownerForTesting().keys.empty()) << "the keys typed after it are discarded";
  EXPECT_EQ(screen.ownerForTesting().log, std::vector<std::string>({"break"}));
}

TEST(Console, ANotedBreakKeyIsActedOnAtTheNextLineOrKeyBeforeAHeldCode) {
  Console screen;
  screen.ownerForTesting().breakNoted = true;
  EXPECT_EQ(screen.writeLine("never written").kind, ConsoleStatus::Kind::breakKey);
  EXPECT_EQ(screen.ownerForTesting().log, std::vector<std::string>({"break"}));

  screen.ownerForTesting().keys = {kUp};
  std::uint8_t code = 0;
  ASSERT_TRUE(screen.readKey(code).ok());
  screen.ownerForTesting().breakNoted = true;
  EXPECT_EQ(screen.readKey(code).kind, ConsoleStatus::Kind::breakKey)
      << "the held scan code does not outrun the break key";
}

}  // namespace
