// The output the Windows console has built and not written yet: the
// characters, and the places in them that ask for more than a write.
//
// The console's own line feed keeps nothing of the PC's: it returns to the
// left edge, and on the buffer's last row it scrolls the whole buffer. So a
// line feed that keeps its column is followed by a move of the cursor, and
// one on the window's last row by a scroll of the window's rows instead;
// the scrolls of one batch are joined, so that one call scrolls them all.
// The batch keeps the characters and those places; the owner keeps the
// console, and the batch's flush writes out through the owner's calls.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console_status.h"

namespace console {

// Room for `Characters` characters and `MostFixups` places; the one who
// builds makes sure of the room first (hasRoomFor, fixupsFull).
template <std::size_t Characters, std::size_t MostFixups>
class OutputBatch {
 public:
  std::size_t size() const { return size_; }
  bool hasRoomFor(std::size_t characters) const { return size_ + characters <= Characters; }
  // A line feed may ask for a place: once this says so, there is no room.
  bool fixupsFull() const { return fixupCount_ == MostFixups; }

  void append(wchar_t character) { characters_[size_++] = character; }
  // A line feed the console makes itself; the cursor then goes back to
  // `column`.
  void lineFeed(SHORT column) {
    append(L'\n');
    if (column != 0) fixups_[fixupCount_++] = {size_, Fixup::Kind::keepColumn, column, 0};
  }
  // A line feed on the last of the window's `windowRows` rows: the window's
  // rows scroll up by one, and the cursor stands in `column`. It joins the
  // scroll of the line feeds on the last row before it, up to a whole
  // window of rows; the console's own line feed, which then stands on the
  // rows that scroll brought up, takes the cursor back down through them.
  void lastRowLineFeed(SHORT column, SHORT windowRows) {
    if (openScroll_ == MostFixups || fixups_[openScroll_].rows == windowRows) {
      openScroll_ = fixupCount_;
      fixups_[fixupCount_++] = {size_, Fixup::Kind::scrollRows, column, 1};
      append(L'\n');  // stands for the scroll; never written
      return;
    }
    ++fixups_[openScroll_].rows;
    lineFeed(column);
  }

  // Writes the batch out, handing it on in order: write(text, count) for
  // each run of characters, keepColumn(column) after a line feed that keeps
  // its column, scroll(rows, column) where the window's rows scroll. Each
  // returns a ConsoleStatus; the first that fails ends it. The batch is
  // empty afterwards, whatever became of it: nothing is written twice.
  template <class Write, class KeepColumn, class Scroll>
  ConsoleStatus flush(Write write, KeepColumn keepColumn, Scroll scroll) {
    std::size_t handed = 0;  // the characters handed on, or passed over
    ConsoleStatus status = ConsoleStatus::success();
    for (std::size_t i = 0; i < fixupCount_ && status.ok(); ++i) {
      const Fixup& fixup = fixups_[i];
      status = write(characters_.data() + handed, fixup.at - handed);
      handed = fixup.at;
      if (!status.ok()) break;
      if (fixup.kind == Fixup::Kind::keepColumn) {
        status = keepColumn(fixup.column);
      } else {
        status = scroll(fixup.rows, fixup.column);
        ++handed;  // the line feed the scroll stands for
      }
    }
    if (status.ok()) status = write(characters_.data() + handed, size_ - handed);
    size_ = 0;
    fixupCount_ = 0;
    openScroll_ = MostFixups;
    return status;
  }

 private:
  // What a place in the characters asks for besides writing them.
  struct Fixup {
    enum class Kind : std::uint8_t {
      // the characters up to `at` end in a line feed: the cursor then goes
      // back to `column` (the console's line feed also returns to the edge)
      keepColumn,
      // characters_[at] is a line feed on the window's last row, not
      // written: the window's rows scroll up by `rows` and the cursor
      // stands in `column`, rows - 1 rows above the last; the next rows - 1
      // line feeds on the last row are written as they are, and bring it
      // back there.
      scrollRows,
    };
    std::size_t at;
    Kind kind;
    SHORT column;
    SHORT rows;
  };

  std::array<wchar_t, Characters> characters_;
  std::size_t size_ = 0;
  std::array<Fixup, MostFixups> fixups_;
  std::size_t fixupCount_ = 0;
  // The scrollRows place whose rows the next line feed on the last row joins.
  std::size_t openScroll_ = MostFixups;
};

}  // namespace console
