// The console the run lists on: the PC's text screen and keyboard.
//
// `Console` is what the run uses. Its operations, and what each platform's
// console owner must give it, are written here once. Each platform's owner
// is in posix/, windows/ or dos/; platform_console.h picks the one this is
// built for and names the console of the build `Console`.
//
// The run's operations:
//   start        takes the console: opens it, saves its modes, takes the
//                break key, sets the modes the listing needs;
//   clearScreen  blanks the screen in the colours found at the cursor,
//                without blinking, and puts the cursor top left;
//   writeLine    writes a text at the cursor by the PC's rules, then a
//                carriage return and a line feed;
//   readKey      waits for a key and yields one code; a key without a
//                character yields 0, and its scan code at the next call
//                without waiting;
//   keysAtHand   how many of the next pauses will end at once, from keys
//                already typed and taken;
//   flush        writes out everything written so far;
//   takeNoted    acts on what was noted (a resize, a suspend, the break key)
//                while the program waited outside the console: in an open
//                of the vote file that a signal cut short;
//   release      puts the console back as start found it; on every way out.
// Each ends with a ConsoleStatus: success, a failure with the platform's
// error number, or the break key, which has then been acted on: the keys
// typed ahead are gone and "^C" is on the screen. The break key is noted
// whenever it is pressed and acted on at the next writeLine or readKey.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_status.h"
#include "console/pc_keys.h"

namespace console {

// What a platform's console owner gives the shared part below.
//
// - start, clearScreen, release: as above.
// - writeLine(text): as above; the owner may keep the output until
//   flush, or write some of it out on its own.
// - flush(): as above: writes out everything kept.
// - takeNoted(): acts on what was noted since the last call (a resize, a
//   suspend, the break key); after the break key it returns breakPressed,
//   having ended with it as endWithBreak does.
// - takeKey(key): the next key press already taken from the keyboard, at
//   once; false when none is at hand. Reports that are no key press on the
//   PC (a key let go, a modifier alone) are never yielded. The owner tells
//   the break key from what the keyboard reported, where it reads it: a key
//   whose code only happens to be Ctrl-C's is an ordinary key.
// - inputAtHand(): whether more input can be taken from the keyboard right
//   now, without waiting. An owner may say false when it only thinks so (its
//   last read emptied the keyboard): the output then goes out before the
//   input is taken, which is never wrong.
// - waitForInput(): waits until input comes or something is noted, and takes
//   the input; it may return with no key taken.
// - endWithBreak(): discards the keys typed ahead, writes out what the
//   listing wrote and then "^C" and a line end, and returns breakPressed.
// - keysAtHand(limit): of the key presses already taken, how many pauses
//   they end, up to `limit`; asks the system nothing.
// After an operation fails, the owner keeps none of its output: nothing is
// ever written twice.
template <class Owner>
concept ConsoleOwner = requires(Owner& owner, const Owner& seen, std::string_view text,
                                TakenKey& key, std::size_t limit) {
  { owner.start() } -> std::same_as<ConsoleStatus>;
  { owner.clearScreen() } -> std::same_as<ConsoleStatus>;
  { owner.writeLine(text) } -> std::same_as<ConsoleStatus>;
  { owner.flush() } -> std::same_as<ConsoleStatus>;
  { owner.takeNoted() } -> std::same_as<ConsoleStatus>;
  { owner.takeKey(key) } -> std::same_as<bool>;
  { owner.inputAtHand() } -> std::same_as<bool>;
  { owner.waitForInput() } -> std::same_as<ConsoleStatus>;
  { owner.endWithBreak() } -> std::same_as<ConsoleStatus>;
  { seen.keysAtHand(limit) } -> std::same_as<std::size_t>;
  { owner.release() } -> std::same_as<ConsoleStatus>;
};

// What every platform shares: the held second code of a two-code key, the
// break key taken as a key, and the output shown before the program waits.
template <ConsoleOwner Owner>
class BasicConsole {
 public:
  BasicConsole() = default;
  BasicConsole(const BasicConsole&) = delete;
  BasicConsole& operator=(const BasicConsole&) = delete;
  // A last resort, for a way out that did not release: its result is ignored.
  // The only one: every owner lives in a BasicConsole, and its release puts
  // back all it took (on POSIX the signals as well as the terminal, which a
  // close of the terminal alone would leave pointing at a closed
  // descriptor; on DOS the vectors), so neither the owners nor the terminal
  // have one of their own.
  ~BasicConsole() { static_cast<void>(owner_.release()); }

  ConsoleStatus start() { return owner_.start(); }
  ConsoleStatus clearScreen() { return owner_.clearScreen(); }

  ConsoleStatus writeLine(std::string_view text) {
    if (ConsoleStatus noted = owner_.takeNoted(); !noted.ok()) return noted;
    return owner_.writeLine(text);
  }

  ConsoleStatus readKey(std::uint8_t& code) {
    for (;;) {
      if (ConsoleStatus noted = owner_.takeNoted(); !noted.ok()) return noted;
      if (heldCode_) {
        code = *heldCode_;
        heldCode_.reset();
        return ConsoleStatus::success();
      }
      TakenKey key;
      if (owner_.takeKey(key)) {
        if (key.breakKey) return owner_.endWithBreak();
        code = key.codes.first;
        if (key.codes.hasSecond) heldCode_ = key.codes.second;
        return ConsoleStatus::success();
      }
      // What was written must be on the screen before the program waits.
      // While keys typed ahead are still coming nothing waits, and the blocks
      // they pass go out together.
      if (!owner_.inputAtHand()) {
        if (ConsoleStatus flushed = owner_.flush(); !flushed.ok()) return flushed;
      }
      if (ConsoleStatus waited = owner_.waitForInput(); !waited.ok()) return waited;
    }
  }

  std::size_t keysAtHand(std::size_t limit) const {
    std::size_t held = heldCode_ ? 1 : 0;
    if (held >= limit) return limit;
    return held + owner_.keysAtHand(limit - held);
  }

  ConsoleStatus flush() { return owner_.flush(); }

  ConsoleStatus takeNoted() { return owner_.takeNoted(); }

  ConsoleStatus release() {
    heldCode_.reset();
    return owner_.release();
  }

  // Test seams, never used by the run: a start on a console the test made
  // itself (on POSIX, a pseudo-terminal's name or descriptor), and the owner,
  // for a test's own owner to be scripted and looked at.
  template <class... Where>
  ConsoleStatus startForTesting(Where... where) {
    return owner_.startForTesting(where...);
  }
  Owner& ownerForTesting() { return owner_; }

 private:
  Owner owner_;
  std::optional<std::uint8_t> heldCode_;
};

}  // namespace console
