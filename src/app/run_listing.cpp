#include "app/run_listing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "app/failure_report.h"
#include "console/console.h"
#include "votes/render_vote_record.h"
#include "votes/vote_file.h"

namespace app {
namespace {

using console::Console;
using console::ConsoleStatus;

// A record is fetched together with the ones whose pauses will end at once
// because their keys are already typed: the file is read in fewer calls, and
// none of it sooner than a user could tell.
class TypedAheadKeys final : public votes::ReadAhead {
 public:
  explicit TypedAheadKeys(const Console& screen) : screen_(screen) {}
  std::size_t recordsSureToFollow(std::size_t limit) const override {
    return screen_.pausesReady(limit);
  }

 private:
  const Console& screen_;
};

// Room for the longest texts a record can hold and the lines they make,
// taken before the terminal is raw: nothing in the listing's loop needs
// memory then.
constexpr std::size_t kLongestText = 255;

void takeRecordStorage(votes::VoteRecord& record, votes::VoteLines& lines) {
  for (std::string* text : {&record.name, &record.age, &record.groupAffiliation,
                            &record.yearsBbsing, &record.generalComment}) {
    text->reserve(kLongestText);
  }
  // A labelled line is cut to kMaxLabelledLine; the comment's line is its text.
  for (std::string& line : lines) line.reserve(std::max(votes::kMaxLabelledLine, kLongestText));
}

// The terminal goes back as the run ends; a failure to put it back is the
// run's failure, reported as any other.
ExitStatus finish(Console& screen, ExitStatus status) {
  if (ConsoleStatus released = screen.release(); !released.ok()) {
    writeFailureReport(STDOUT_FILENO, released.errorNumber, kAtRestoreTerminal);
    return released.errorNumber;
  }
  return status;
}

// Blocks that keys typed ahead carried the listing past may still wait in the
// console's buffer: they go out first, then the terminal is put back, so that
// the report lands where the listing's cursor stands. After a failed write the
// buffer is empty and nothing is tried again. The first failure is the one
// reported: what fails after it is not looked at.
ExitStatus fail(Console& screen, int errorNumber, FailureLocation location) {
  static_cast<void>(screen.flush());
  static_cast<void>(screen.release());
  writeFailureReport(STDOUT_FILENO, errorNumber, location);
  return errorNumber;
}

ExitStatus end(Console& screen, ConsoleStatus status, FailureLocation location) {
  if (status.kind == ConsoleStatus::Kind::breakKey) return finish(screen, kBreakKey);
  return fail(screen, status.errorNumber, location);
}

}  // namespace

ExitStatus runListing() {
  try {
    Console screen;
    TypedAheadKeys keysAhead(screen);
    votes::VoteFile file(&keysAhead);
    votes::VoteRecord record;
    votes::VoteLines lines;
    takeRecordStorage(record, lines);

    if (ConsoleStatus status = screen.start(); !status.ok()) {
      return end(screen, status, kAtConsoleSetup);
    }
    if (ConsoleStatus status = screen.clearScreen(); !status.ok()) {
      return end(screen, status, kAtClearScreen);
    }

    if (file.open() != 0) return finish(screen, kCannotOpenVoteFile);

    // The count is taken once: records the board adds during the listing wait
    // for the next run. It is not cut to 16 bits, so a file of more than
    // 32,767 records is listed whole.
    std::uint64_t count = 0;
    if (int error = file.recordCount(count); error != 0) {
      return fail(screen, error, kAtRecordCount);
    }

    for (std::uint64_t number = 1; number <= count; ++number) {
      if (int error = file.readNext(record); error != 0) {
        return fail(screen, error, kAtReadRecord);
      }
      votes::renderVoteRecord(record, lines);
      for (const std::string& line : lines) {
        if (ConsoleStatus status = screen.writeLine(line); !status.ok()) {
          return end(screen, status, kAtWriteLine);
        }
      }
      std::uint8_t key = 0;
      if (ConsoleStatus status = screen.readKey(key); !status.ok()) {
        return end(screen, status, kAtReadKey);
      }
    }

    if (int error = file.close(); error != 0) return fail(screen, error, kAtCloseVoteFile);
    if (ConsoleStatus status = screen.flush(); !status.ok()) {
      return end(screen, status, kAtFinalOutput);
    }
    return finish(screen, kListingComplete);
  } catch (const std::bad_alloc&) {
    // All the memory is taken before the terminal is raw, and the console
    // has put the terminal back by the time the exception lands here.
    writeFailureReport(STDOUT_FILENO, ENOMEM, kAtOutOfMemory);
    return ENOMEM;
  }
}

}  // namespace app
