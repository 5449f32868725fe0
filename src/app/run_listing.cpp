#include "app/run_listing.h"

#include <algorithm>
#include <unistd.h>

#include "app/failure_report.h"
#include "console/console.h"
#include "votes/render_vote_record.h"
#include "votes/vote_file.h"

namespace app {
namespace {

using console::Console;
using console::ConsoleStatus;

// Blocks that keys typed ahead carried the listing past may still wait in the
// console's buffer: they go out first, then the terminal is put back, so that
// the report lands where the listing's cursor stands. After a failed write the
// buffer is empty and nothing is tried again.
ExitStatus fail(Console& screen, int errorNumber, FailureLocation location) {
  screen.flush();
  screen.release();
  writeFailureReport(STDOUT_FILENO, errorNumber, location);
  return errorNumber;
}

ExitStatus end(Console& screen, ConsoleStatus status, FailureLocation location) {
  if (status.kind == ConsoleStatus::Kind::breakKey) {
    screen.release();
    return kBreakKey;
  }
  return fail(screen, status.errorNumber, location);
}

// The records after this one that will be read with no pause waiting before
// them, because their keys are already typed: only those may be fetched now
// together with this one.
std::size_t recordsSureToFollow(const votes::VoteFile& file, const Console& screen,
                                std::uint64_t recordsLeft) {
  if (file.nextRecordFetched() || recordsLeft == 0) return 0;
  std::size_t limit = static_cast<std::size_t>(
      std::min<std::uint64_t>(recordsLeft, votes::kMostRecordsPerRead - 1));
  return screen.pausesReady(limit);
}

}  // namespace

ExitStatus runListing() {
  Console screen;
  if (ConsoleStatus status = screen.start(); !status.ok()) {
    return end(screen, status, kAtConsoleSetup);
  }
  if (ConsoleStatus status = screen.clearScreen(); !status.ok()) {
    return end(screen, status, kAtClearScreen);
  }

  votes::VoteFile file;
  if (file.open() != 0) return kCannotOpenVoteFile;

  // The count is taken once: records the board adds during the listing wait
  // for the next run. It is not cut to 16 bits, so a file of more than
  // 32,767 records is listed whole.
  std::uint64_t count = 0;
  if (int error = file.recordCount(count); error != 0) {
    return fail(screen, error, kAtRecordCount);
  }

  votes::VoteRecord record;
  votes::VoteLines lines;
  for (std::uint64_t number = 1; number <= count; ++number) {
    if (int error = file.readNext(record, recordsSureToFollow(file, screen, count - number));
        error != 0) {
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
  screen.release();
  return kListingComplete;
}

}  // namespace app
