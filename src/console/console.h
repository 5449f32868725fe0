// The console the run lists on: the PC's text screen and keyboard.
//
// `Console` is what the run uses. Its operations, and what each platform's
// console owner must give it, are written here once. Each platform's owner
// is in posix/, windows/ or dos/; platform_console.h picks the one this is
// built for and names the console of the build `Console`.
//
// The run's operations:
//   start           takes the console: opens it, saves its modes, takes the
//                   break key, sets the modes the listing needs;
//   clearScreen     blanks the screen in the colours found at the cursor,
//                   without blinking, and puts the cursor top left;
//   setPausesToCome how many keys the listing will wait for: the console
//                   takes no more from the keyboard than those pauses use,
//                   and leaves the keys typed past the last one for whoever
//                   reads the keyboard next (until told, it takes as many
//                   as come);
//   writeLine       writes a text at the cursor by the PC's rules, then a
//                   carriage return and a line feed;
//   readKey         waits for a key and yields one code; a key without a
//                   character yields 0, and its scan code at the next call
//                   without waiting;
//   keysAtHand      how many of the next pauses will end at once, from keys
//                   already typed and taken;
//   flush           writes out everything written so far;
//   takeNoted       acts on what was noted (a resize, a suspend, the break key)
//                   while the program waited outside the console: in an open
//                   of the vote file that a signal cut short;
//   release         the run's end is chosen: writes out what is still kept,
//                   for a short while at most, and puts the console back as
//                   start found it; on every way out.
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
// - start, clearScreen, setPausesToCome, writeLine, flush, release: as above;
//   writeLine may keep the output until flush, or write some of it out on
//   its own.
// - takeNoted(): the one place where the owner acts on what was noted since
//   the last call: a resize, a suspend, and the break key, wherever it came
//   from (a signal, a control event, a key the keyboard reported as the
//   break key, told from what the keyboard reported, never from its code).
//   After the break key it has discarded the keys typed ahead, written out
//   what the listing wrote and then "^C" and a line end, and returns
//   breakPressed.
// - takeKey(codes): the next key press already taken from the keyboard, at
//   once, taking what more the keyboard has at hand without waiting; false
//   when none is at hand, or when something waits for takeNoted (the break
//   key is never yielded). Reports that are no key press on the PC (a key
//   let go, a modifier alone) are never yielded.
// - waitForInput(): writes out what is kept unless more input is at hand,
//   then waits until input comes or something is noted, and takes the input;
//   it may return with no key taken, and returns at once when something
//   waits for takeNoted.
// - keysAtHand(limit): of the key presses already taken, how many pauses
//   they end, up to `limit`; asks the system nothing.
// A wait for a key (readKey) calls takeNoted, then takeKey, and when no key
// was at hand waitForInput, and again from takeNoted.
// After an operation fails, the owner keeps none of its output: nothing is
// ever written twice.
template <class Owner>
concept ConsoleOwner = requires(Owner& owner, const Owner& seen, std::string_view text,
                                KeyCodes& codes, std::uint64_t count, std::size_t limit) {
  { owner.start() } -> std::same_as<ConsoleStatus>;
  { owner.clearScreen() } -> std::same_as<ConsoleStatus>;
  { owner.setPausesToCome(count) } -> std::same_as<void>;
  { owner.writeLine(text) } -> std::same_as<ConsoleStatus>;
  { owner.flush() } -> std::same_as<ConsoleStatus>;
  { owner.takeNoted() } -> std::same_as<ConsoleStatus>;
  { owner.takeKey(codes) } -> std::same_as<bool>;
  { owner.waitForInput() } -> std::same_as<ConsoleStatus>;
  { seen.keysAtHand(limit) } -> std::same_as<std::size_t>;
  { owner.release() } -> std::same_as<ConsoleStatus>;
};

// What every platform shares: the held second code of a two-code key, and
// the order of a wait for a key.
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

  void setPausesToCome(std::uint64_t count) { owner_.setPausesToCome(count); }

  ConsoleStatus readKey(std::uint8_t& code) {
    for (;;) {
      if (ConsoleStatus noted = owner_.takeNoted(); !noted.ok()) return noted;
      if (heldCode_) {
        code = *heldCode_;
        heldCode_.reset();
        return ConsoleStatus::success();
      }
      KeyCodes codes;
      if (owner_.takeKey(codes)) {
        code = codes.first;
        if (codes.hasSecond) heldCode_ = codes.second;
        return ConsoleStatus::success();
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
